/*
 * Builds and runs the free filter window for the reception list. Each criterion group has a check
 * box and its controls, and any change rebuilds the filter expression and the SQL text from a
 * FiltroLibreRec that filtro() assembles from the controls. When opened, the window loads the
 * list's current FiltroLibreRec, if it has one, into the controls. "Aplicar" hands that value back
 * to the list through setFiltroLibre. "Query" runs whatever is in the SQL box, possibly edited, as
 * a read-only query. Its rows go into a standard item model on the "Datos de Query" tab, and that
 * model is also the report source "quRecC".
 */
#include "ui/receptions/TfmFiltroRecC.h"

#include "core/data/AppContext.h"
#include "core/data/DbError.h"
#include "core/data/ReportSource.h"
#include "core/data/ReporteModulo.h"
#include "ui/receptions/TfmRecC.h"
#include "ui/reports/AbreReportes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Converts a UTF-8 C string, so the accented literals (Recepción, sólo) reach Qt intact.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TfmFiltroRecC::TfmFiltroRecC(AppContext& ctx, TfmRecC* lista, QWidget* parent)
    : TfmFiltroDocumentos(ctx, parent), lista_(lista) {
    setObjectName(QStringLiteral("TfmFiltroRecC"));
    setWindowTitle(QStringLiteral("Filtro de Recepciones de O.C."));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    // The labels are given in Grupo enum order, one per value from Cia to Orden, and the check box
    // for each ends up in checks_[g].
    construyeGrupos(grid, page,
                    {"Cía.", "Oficina", "Recepción", "Proveedor", "Factura", "Fecha", "Estatus", "Comprador",
                     "Moneda", "Tipo Cambio", "Referencia", "Tipo Doc.", "Contrato", "Revisada", "Ordenado por"});
    cia_ = combo(Cia, "cbCia", columna(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    agrega(Cia, cia_);
    oficina_ = combo(Oficina, "cbOficina", columna(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    agrega(Oficina, oficina_);
    // Only these four groups get a desde/hasta pair of line edits. The other entries of desde_ and
    // hasta_ stay nullptr, so desde() and hasta() return null for any other group.
    const struct {
        Grupo g;
        const char* nombre;
        int max;
    } rangos[] = {{Numero, "NumRec", 10},
                  {Proveedor, "Prov", 6},
                  {Factura, "Factura", 30},
                  {TipoCambio, "Paridad", 14}};
    for (const auto& r : rangos)
        construyeRango(r.g, L(r.nombre), r.max, &desde_[r.g], &hasta_[r.g]);
    fechaDesde_ = fecha(Fecha);
    fechaHasta_ = fecha(Fecha);
    agrega(Fecha, fechaDesde_, "Desde");
    agrega(Fecha, fechaHasta_, "Hasta");
    // "Proc" and "Tipo" share the Estatus group, so a single check box governs both combos.
    procesada_ = combo(Estatus, "cbProc", {QStringLiteral("SI"), QStringLiteral("NO")}, false);
    estatus_ = combo(Estatus, "cbTipo", FiltroLibreRec::estatusOfrecidos(), false);
    agrega(Estatus, procesada_, "Proc");
    agrega(Estatus, estatus_, "Tipo");
    comprador_ = combo(Comprador, "cbComprador",
                       columna(L("SELECT DISTINCT Persona FROM KRVPersona ORDER BY Persona")));
    agrega(Comprador, comprador_);
    moneda_ = combo(Moneda, "cbMoneda", FiltroLibreRec::monedasOfrecidas(), false);
    agrega(Moneda, moneda_);
    referencia_ = linea(Referencia, QStringLiteral("edReferencia"), 20);
    agrega(Referencia, referencia_);
    tipoDoc_ = combo(TipoDoc, "cbTipoDoc", columna(L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    agrega(TipoDoc, tipoDoc_);
    contrato_ = linea(Contrato, QStringLiteral("edContrato"), 15);
    agrega(Contrato, contrato_);
    revisada_ = combo(Revisada, "cbRevisada", {QStringLiteral("SI"), QStringLiteral("NO")}, false);
    agrega(Revisada, revisada_);
    QStringList ordenes;
    for (const auto& o : FiltroLibreRec::ordenes())
        ordenes << o.etiqueta;
    orden_ = combo(Orden, "cbOrden", ordenes, false);
    agrega(Orden, orden_);

    // The filter memo is read-only, while the SQL memo can be edited by the user. Any later
    // criterion change overwrites those edits, because actualiza rewrites both texts.
    memoFiltro_ = new QPlainTextEdit(page);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    memoSql_ = new QPlainTextEdit(page);
    memoSql_->setObjectName(QStringLiteral("meSQL"));
    memoSql_->setToolTip(L("Consulta que ejecuta \"Query\"; puede modificarse, sólo lee datos"));
    // The two memos go on grid rows Grupos (15) and Grupos + 1 (16), after the rows used by the
    // group controls.
    grid->addWidget(new QLabel(QStringLiteral("Filtro"), page), Grupos, 0);
    grid->addWidget(memoFiltro_, Grupos, 1);
    grid->addWidget(new QLabel(QStringLiteral("SQL"), page), Grupos + 1, 0);
    grid->addWidget(memoSql_, Grupos + 1, 1);
    tabs_->addTab(page, QStringLiteral("Condiciones"));

    auto* datos = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(datos);
    auto* barra = new QHBoxLayout;
    auto* reportes = new QPushButton(QStringLiteral("Reportes"), datos);
    reportes->setObjectName(QStringLiteral("bbReportes"));
    barra->addWidget(reportes);
    lbQuery_ = new QLabel(datos);
    lbQuery_->setObjectName(QStringLiteral("lbQuery"));
    barra->addWidget(lbQuery_, 1);
    dl->addLayout(barra);
    queryModel_ = new QStandardItemModel(this);
    queryView_ = new QTableView(datos);
    queryView_->setObjectName(QStringLiteral("gridQuery"));
    queryView_->setModel(queryModel_);
    queryView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    queryView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    queryView_->setSelectionMode(QAbstractItemView::SingleSelection);
    queryView_->setWordWrap(false);
    queryView_->verticalHeader()->setDefaultSectionSize(queryView_->fontMetrics().height() + 6);
    dl->addWidget(queryView_, 1);
    tabs_->addTab(datos, QStringLiteral("Datos de Query"));
    layout->addWidget(tabs_, 1);
    // The report is fed from the Query tab's model, not from the list, so it shows only what the
    // last "Query" run returned. It shows nothing if Query was never run or limpia cleared the
    // model.
    connect(reportes, &QPushButton::clicked, this, [this] {
        if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Reportes, ctx_.ui)) return;
        ReportSources fuentes;
        fuentes.add(QStringLiteral("quRecC"), sourceFromModel(*queryModel_));
        abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesFiltro,
                     QStringLiteral("Table quRecC"), std::move(fuentes));
    });

    iniciaBotones("cbFiltra");
    connect(boton("Query", "bbQuery", "Ejecuta la Consulta SQL (sólo lectura)"), &QPushButton::clicked, this,
            [this] { ejecuta(); });
    terminaBotones(layout);

    conectaGrupos();
    // Any edit to a criterion control triggers a full rebuild of both texts. Free-text combos
    // signal on text changes, while the fixed-choice combos signal on index changes.
    for (QLineEdit* e :
         {desde_[Numero], hasta_[Numero], desde_[Proveedor], hasta_[Proveedor], desde_[Factura],
          hasta_[Factura], desde_[TipoCambio], hasta_[TipoCambio], referencia_, contrato_})
        connect(e, &QLineEdit::textChanged, this, &TfmFiltroRecC::actualiza);
    for (QComboBox* c : {cia_, oficina_, comprador_, tipoDoc_})
        connect(c, &QComboBox::currentTextChanged, this, &TfmFiltroRecC::actualiza);
    for (QComboBox* c : {procesada_, estatus_, moneda_, revisada_, orden_})
        connect(c, &QComboBox::currentIndexChanged, this, &TfmFiltroRecC::actualiza);
    for (QDateEdit* d : {fechaDesde_, fechaHasta_})
        connect(d, &QDateEdit::dateChanged, this, &TfmFiltroRecC::actualiza);

    // Opening shows the list's current filter and whether it filters, or nothing checked.
    const bool hayFiltro = lista_ && lista_->filtroLibre();
    // The flags are copied in the Grupo enum order, with usaParidad matching TipoCambio.
    // Reordering either the enum or this initializer would check the wrong boxes.
    if (hayFiltro) {
        const FiltroLibreRec& f = *lista_->filtroLibre();
        const bool usa[Grupos] = {f.usaCia,        f.usaOficina, f.usaNumero,    f.usaProveedor, f.usaFactura,
                                  f.usaFecha,      f.usaEstatus, f.usaComprador, f.usaMoneda,    f.usaParidad,
                                  f.usaReferencia, f.usaTipoDoc, f.usaContrato,  f.usaRevisada,  f.usaOrden};
        for (int g = 0; g < Grupos; ++g)
            checks_[g]->setChecked(usa[g]);
        cia_->setCurrentText(f.cia);
        oficina_->setCurrentText(f.oficina);
        desde_[Numero]->setText(f.numeroDesde);
        hasta_[Numero]->setText(f.numeroHasta);
        desde_[Proveedor]->setText(f.proveedorDesde);
        hasta_[Proveedor]->setText(f.proveedorHasta);
        desde_[Factura]->setText(f.facturaDesde);
        hasta_[Factura]->setText(f.facturaHasta);
        desde_[TipoCambio]->setText(f.paridadDesde);
        hasta_[TipoCambio]->setText(f.paridadHasta);
        fechaDesde_->setDate(f.fechaDesde);
        fechaHasta_->setDate(f.fechaHasta);
        procesada_->setCurrentText(f.procesada);
        estatus_->setCurrentText(f.estatus);
        comprador_->setCurrentText(f.comprador);
        moneda_->setCurrentText(f.moneda);
        referencia_->setText(f.referencia);
        tipoDoc_->setCurrentText(f.tipoDoc);
        contrato_->setText(f.contrato);
        revisada_->setCurrentText(f.revisada);
        orden_->setCurrentIndex(f.orden);
    }
    // The "filtra" box is checked only when the list already has a free filter applied.
    filtra_->setChecked(hayFiltro);
    muestraGrupos();
    // This call is explicit because, when there is no filter, none of the setters above fired a
    // signal. Without it the memos would start empty.
    actualiza();
    resize(780, 680);
}

TfmFiltroRecC::~TfmFiltroRecC() = default;

// Returns nullptr for any group other than Numero, Proveedor, Factura or TipoCambio.
QLineEdit* TfmFiltroRecC::desde(Grupo g) const {
    return desde_[g];
}

QLineEdit* TfmFiltroRecC::hasta(Grupo g) const {
    return hasta_[g];
}

// Reads every control whether or not its group is checked. The usa* flags decide what counts, so
// unchecked values are carried along but do not take part. proveedorDigitos comes from the
// application parameters, not from the window.
FiltroLibreRec TfmFiltroRecC::filtro() const {
    FiltroLibreRec f;
    f.usaCia = checks_[Cia]->isChecked();
    f.usaOficina = checks_[Oficina]->isChecked();
    f.usaNumero = checks_[Numero]->isChecked();
    f.usaProveedor = checks_[Proveedor]->isChecked();
    f.usaFactura = checks_[Factura]->isChecked();
    f.usaFecha = checks_[Fecha]->isChecked();
    f.usaEstatus = checks_[Estatus]->isChecked();
    f.usaComprador = checks_[Comprador]->isChecked();
    f.usaMoneda = checks_[Moneda]->isChecked();
    f.usaParidad = checks_[TipoCambio]->isChecked();
    f.usaReferencia = checks_[Referencia]->isChecked();
    f.usaTipoDoc = checks_[TipoDoc]->isChecked();
    f.usaContrato = checks_[Contrato]->isChecked();
    f.usaRevisada = checks_[Revisada]->isChecked();
    f.usaOrden = checks_[Orden]->isChecked();
    f.cia = cia_->currentText();
    f.oficina = oficina_->currentText();
    f.numeroDesde = desde_[Numero]->text();
    f.numeroHasta = hasta_[Numero]->text();
    f.proveedorDesde = desde_[Proveedor]->text();
    f.proveedorHasta = hasta_[Proveedor]->text();
    f.facturaDesde = desde_[Factura]->text();
    f.facturaHasta = hasta_[Factura]->text();
    f.fechaDesde = fechaDesde_->date();
    f.fechaHasta = fechaHasta_->date();
    f.procesada = procesada_->currentText();
    f.estatus = estatus_->currentText();
    f.comprador = comprador_->currentText();
    f.moneda = moneda_->currentText();
    f.paridadDesde = desde_[TipoCambio]->text();
    f.paridadHasta = hasta_[TipoCambio]->text();
    f.referencia = referencia_->text();
    f.tipoDoc = tipoDoc_->currentText();
    f.contrato = contrato_->text();
    f.revisada = revisada_->currentText();
    f.orden = orden_->currentIndex();
    f.proveedorDigitos = ctx_.parametros.ProveedorDigitos;
    return f;
}

// Both texts come from the same snapshot, so the filter expression and the SQL always describe the
// same criteria.
void TfmFiltroRecC::actualiza() {
    const FiltroLibreRec f = filtro();
    memoFiltro_->setPlainText(f.expresion());
    memoSql_->setPlainText(f.sql());
}

// Does nothing when the window has no list. Otherwise it passes the current criteria to the base
// class's aplicaFiltro, whose callback stores the result in the list and rebuilds it there.
void TfmFiltroRecC::aplica() {
    if (!lista_) return;
    aplicaFiltro(filtro(), [this](const std::optional<FiltroLibreRec>& f) { lista_->setFiltroLibre(f); });
}

// Runs the text as it stands in the SQL box, edits included. On a refusal or failure, it shows the
// error, leaves the previous rows in place and stays on the current tab.
bool TfmFiltroRecC::ejecuta() {
    const ResultadoConsulta r = ConsultaSoloLectura(ctx_.db, memoSql_->toPlainText());
    if (!r.ok) {
        ctx_.ui.error(r.error);
        return false;
    }
    muestraResultado(r);
    // Switches to tab 1, "Datos de Query", only after a successful run.
    tabs_->setCurrentIndex(1);
    return true;
}

void TfmFiltroRecC::muestraResultado(const ResultadoConsulta& r) {
    // clear() also removes the old headers, so the columns always match the latest result. A row
    // shorter than the column count leaves its trailing cells empty.
    queryModel_->clear();
    queryModel_->setColumnCount(int(r.columnas.size()));
    queryModel_->setHorizontalHeaderLabels(r.columnas);
    queryModel_->setRowCount(int(r.filas.size()));
    for (int i = 0; i < int(r.filas.size()); ++i) {
        const QVariantList& fila = r.filas[size_t(i)];
        for (int c = 0; c < int(fila.size()); ++c) {
            auto* item = new QStandardItem;
            item->setData(fila.at(c), Qt::DisplayRole);
            queryModel_->setItem(i, c, item);
        }
    }
    // For example, 3 returned rows give "3 registros". If the result was cut short it reads "3
    // registros (sólo los primeros)".
    lbQuery_->setText(r.truncada ? QStringLiteral("%1 registros (sólo los primeros)").arg(r.filas.size())
                                 : QStringLiteral("%1 registros").arg(r.filas.size()));
    // Selects the last row: with 3 rows, row 2. An empty result selects nothing.
    if (!r.filas.empty()) queryView_->selectRow(int(r.filas.size()) - 1);
}

// Unchecks every group and the "filtra" box, removes the list's free filter and empties the Query
// tab. The criterion values themselves are left in their controls.
void TfmFiltroRecC::limpia() {
    for (QCheckBox* c : checks_)
        c->setChecked(false);
    filtra_->setChecked(false);
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    queryModel_->clear();
    lbQuery_->clear();
}

// Removes only the list's free filter. The window's controls and Query results are left as they
// are.
void TfmFiltroRecC::quitaFiltro() {
    if (lista_) lista_->setFiltroLibre(std::nullopt);
}

} // namespace krv3
