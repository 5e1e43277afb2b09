/*
 * Runs a grid export: it checks the user's export access, asks for a file, takes the format from
 * the file name and the chosen filter, and then writes the file with a message-box UI port as the
 * progress.
 */
#include "ui/common/ExportaDatos.h"

#include "core/data/GridExport.h"
#include "core/data/AppContext.h"
#include "core/data/RegUsuario.h"
#include "core/session/Accesos.h"
#include "ui/common/DialogoArchivo.h"
#include "ui/common/MessageBoxUiPort.h"

namespace krv3 {

void exportaDatos(QWidget* parent, AppContext& ctx, const QAbstractItemModel& model, const QString& titulo,
                  const std::vector<int>& columnas) {
    if (!VerificaAcceso(ctx.usuario, Acceso::ExportarDatos, ctx.ui)) return;
    QString filter;
    const QString path = eligeArchivoGuardar(parent, QStringLiteral("Exportación de Datos"), QString(),
                                             exportFileFilters().join(QStringLiteral(";;")), &filter);
    if (path.isEmpty()) return;
    const ExportFormat format = formatForFileName(path, filter);
    MessageBoxUiPort progress(parent);
    const ExportResult r = exportModel(model, format, fileNameWithSuffix(path, format), progress, titulo, columnas);
    // A cancel by the user is silent; only a real failure shows its error.
    if (!r.ok && !r.cancelled) ctx.ui.error(r.error);
}

} // namespace krv3
