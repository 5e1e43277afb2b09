#include "ui/session/TfmSeleccion.h"

#include "core/data/AppContext.h"
#include "ui/common/ListGrid.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

TfmSeleccion::TfmSeleccion(AppContext& ctx, const QString& caption, const QString& sql,
                           const QString& devuelve, const std::vector<Columna>& columnas, QWidget* parent)
    : QDialog(parent), ctx_(ctx), devuelve_(devuelve) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    grid_ = new ListGrid(ctx_, Navigator::Movement, this);
    // The statement's own order becomes the list's order, so searches number rows the same way.
    const qsizetype at = sql.indexOf(QLatin1String(" ORDER BY "));
    grid_->query().setHead(at < 0 ? sql : sql.left(at));
    if (at >= 0) grid_->query().setOrdenes({{sql.mid(at + 10), sql.mid(at + 10)}});
    QStringList fields;
    for (const Columna& c : columnas)
        fields << QLatin1String(c.campo);
    grid_->reload();
    grid_->setVisibleColumns(fields);
    int width = 40;
    for (int i = 0; i < grid_->model()->columnCount(); ++i)
        for (const Columna& c : columnas)
            if (grid_->model()->fieldNames().at(i).compare(QLatin1String(c.campo), Qt::CaseInsensitive) ==
                0) {
                grid_->view()->setColumnWidth(i, c.ancho);
                width += c.ancho;
            }
    grid_->view()->viewport()->installEventFilter(this);
    layout->addWidget(grid_, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Acepta"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbAcepta"));
    ok->setAccessibleName(QStringLiteral("Acepta"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancelar"));
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    connect(ok, &QPushButton::clicked, this, &TfmSeleccion::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &ListGrid::activated, this, [this] { QDialog::accept(); });
    layout->addWidget(buttons);
    resize(std::max(width + 40, 320), 380);
}

void TfmSeleccion::posiciona(const QVariant& value) {
    grid_->locate(devuelve_, value);
}

QVariant TfmSeleccion::valor() const {
    return grid_->rowCount() == 0 ? QVariant() : grid_->value(devuelve_);
}

void TfmSeleccion::accept() {
    if (grid_->rowCount() == 0 && !aceptaVacio()) return;
    QDialog::accept();
}

bool TfmSeleccion::eventFilter(QObject* watched, QEvent* event) {
    // A double click anywhere on the list chooses, even on an empty one.
    if (watched == grid_->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QDialog::accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfmSeleccCia::TfmSeleccCia(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Compañía"),
                   QStringLiteral("SELECT * FROM KRVCia ORDER BY Clave"), QStringLiteral("Clave"),
                   {{"Clave", 6 * 9}, {"Nombre", 30 * 9}}, parent) {
    setObjectName(QStringLiteral("TfmSeleccCia"));
}

TfmSeleccOficina::TfmSeleccOficina(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Oficina"),
                   QStringLiteral("SELECT * FROM KRVOficina ORDER BY Clave"), QStringLiteral("Clave"),
                   {{"Clave", 6 * 9}, {"Nombre", 60 * 7}}, parent) {
    setObjectName(QStringLiteral("TfmSeleccOficina"));
}

TfmSeleccTipoObra::TfmSeleccTipoObra(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Selecciona Tipo de Obra"),
                   QStringLiteral("SELECT * FROM KRVObraTipo ORDER BY Nombre"), QStringLiteral("Nombre"),
                   {{"Nombre", 60 * 7}}, parent) {
    setObjectName(QStringLiteral("TfmSeleccTipoObra"));
}

bool TfmSeleccTipoObra::permitido(AppContext& ctx) {
    const QString tipo = ctx.usuario.Tipo;
    const bool bound = (tipo == QLatin1String("OPERADOR") || tipo == QLatin1String("SUPERVISOR")) &&
                       !ctx.usuario.TipoObra.trimmed().isEmpty();
    if (bound) {
        ctx.ui.beep();
        ctx.ui.message(QStringLiteral("No Factible Seleccionar Tipo de Obra"));
    }
    return !bound;
}

TfmSelecMotivoC::TfmSelecMotivoC(AppContext& ctx, QWidget* parent)
    : TfmSeleccion(ctx, QStringLiteral("Motivo de Cancelación"),
                   QStringLiteral("SELECT * FROM KRVMotivoC ORDER BY Motivo"), QStringLiteral("Motivo"),
                   {{"Motivo", 180}}, parent) {
    setObjectName(QStringLiteral("TfmSelecMotivoC"));
}

bool TfmSelecMotivoC::aceptaVacio() {
    ctx_.ui.beep();
    ctx_.ui.message(QStringLiteral(
        "No Existen Motivos Capturados. En Configuración se alimentan Motivos de Cancelación..."));
    return false;
}

} // namespace krv3
