/*
 * Shows a modal list of the CONSTRUCCION contracts for one survey analysis, picked by the
 * selection number given at construction. The constructor builds the menu bar, the order and range
 * labels and the grid, then loads the data through abre. The SQL and report items both work over
 * that grid's query and model.
 */
#include "ui/contracts/TfmContratoAC.h"

#include "core/contracts/ListaContratos.h"
#include "core/data/AppContext.h"
#include "core/data/ReporteModulo.h"
#include "ui/common/ListGrid.h"
#include "ui/reports/AbreReportes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace krv3 {

TfmContratoAC::TfmContratoAC(AppContext& ctx, int seleccion, QWidget* parent)
    : QDialog(parent), ctx_(ctx), seleccion_(seleccion) {
    setObjectName(QStringLiteral("TfmContratoAC"));
    setWindowTitle(QStringLiteral("Análisis de Contratos CONSTRUCCION para aplicar Encuestas"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QMenuBar(this);
    layout->setMenuBar(barra);
    QMenu* consultas = barra->addMenu(QStringLiteral("C&onsultas"));
    QAction* sql = consultas->addAction(QStringLiteral("Análisis de SQL Usado"), this, &TfmContratoAC::muestraSql);
    sql->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // The action is also added to the dialog itself, so Shift+F8 fires while the focus is anywhere
    // in the dialog.
    addAction(sql);
    QMenu* reportes = barra->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, &TfmContratoAC::reportesEspeciales)
        ->setObjectName(QStringLiteral("miReportesEspeciales"));

    auto* etiquetas = new QHBoxLayout;
    const auto etiqueta = [&](const QString& caption, const char* name) {
        etiquetas->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(caption);
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        etiquetas->addWidget(l);
        etiquetas->addSpacing(12);
        return l;
    };
    lbOrden_ = etiqueta(QStringLiteral("Ordenado por:"), "lbOrden");
    lbRango_ = etiqueta(QStringLiteral("Rango:"), "lbRango");
    etiquetas->addStretch(1);
    layout->addLayout(etiquetas);

    grid_ = new ListGrid(ctx_, Navigator::Movement | Navigator::Filter | Navigator::Search, this);
    grid_->setDefinicion(AnalisisEncuestas::definicion());
    grid_->setCamposClave(AnalisisEncuestas::definicion().claves);
    layout->addWidget(grid_, 1);
    // The order label shows the first order of the definition. The range label text is derived
    // from the selection number.
    lbOrden_->setText(AnalisisEncuestas::definicion().ordenes.front().etiqueta);
    lbRango_->setText(AnalisisEncuestas::etiquetaRango(seleccion_));
    resize(1100, 560);
    // The data is loaded during construction, and the result of the load is not checked here.
    abre();
}

bool TfmContratoAC::abre() {
    // Builds the query for the selection, reloads and puts the cursor on the first row. It returns
    // whether the reload succeeded.
    AnalisisEncuestas::construye(grid_->query(), seleccion_);
    const bool ok = grid_->reload();
    grid_->setCurrentRow(0);
    return ok;
}

void TfmContratoAC::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

void TfmContratoAC::reportesEspeciales() {
    // Opens the contract-survey report set over the rows of this analysis. No access is checked
    // here.
    abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::ContratosEncuestas,
                        *grid_->model());
}

} // namespace krv3
