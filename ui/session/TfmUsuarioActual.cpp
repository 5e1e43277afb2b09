/*
 * Shows a read-only summary of the session in a form of labels with an OK button: user, type,
 * access number, company name, database, database revision date, company, office and work type.
 */
#include "ui/session/TfmUsuarioActual.h"

#include "core/common/Fechas.h"
#include "core/data/AppContext.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>

namespace krv3 {

// Builds "server..name". SQLite gives "SQLite.." followed by the bare file name; other engines
// give the host, or "NA" when the host is empty, so host "srv" with database "krv" gives
// "srv..krv".
QString TfmUsuarioActual::lineaBaseDatos(const AppContext& ctx) {
    const ConnectionSettings& s = ctx.db.settings();
    const QString server = s.engine == Engine::SQLite ? QStringLiteral("SQLite")
                                                      : (s.host.isEmpty() ? QStringLiteral("NA") : s.host);
    const QString name = s.engine == Engine::SQLite ? QFileInfo(s.database).fileName() : s.database;
    return server + QStringLiteral("..") + name;
}

TfmUsuarioActual::TfmUsuarioActual(AppContext& ctx, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmUsuarioActual"));
    setWindowTitle(QStringLiteral("Usuario Actual KRV3"));
    auto* form = new QFormLayout(this);
    // Names come from the caption: "# Acceso :" gives the accessible name "# Acceso" and the
    // object name "lbAcceso", and "Cía. :" gives "Cía." and "lbCía".
    const auto row = [&](const char* caption, const QString& value) {
        auto* l = new QLabel(value, this);
        QString name = QString::fromUtf8(caption);
        name.remove(QLatin1Char(':'));
        l->setAccessibleName(name.trimmed());
        l->setObjectName(QStringLiteral("lb") +
                         name.remove(QLatin1Char(' ')).remove(QLatin1Char('.')).remove(QLatin1Char('#')));
        form->addRow(QString::fromUtf8(caption), l);
    };
    const RegUsuario& u = ctx.usuario;
    row("Usuario :", u.Usuario);
    row("Tipo :", u.Tipo);
    row("# Acceso :", QString::number(u.NumAcceso));
    row("Empresa :", ctx.parametros.EmpresaNombre);
    row("BD :", lineaBaseDatos(ctx));
    row("Ver.BD :", FechaTexto(true, ctx.programa.FechaRevision.date()));
    row("Cía. :", u.Cia);
    row("Oficina :", u.Oficina);
    row("Tipo Obra:", u.TipoObra);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);
}

} // namespace krv3
