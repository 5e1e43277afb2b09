/*
 * Builds the purchase-order filter window, where each condition group pairs a check box with its
 * controls. Every edit calls actualiza, which reads all the controls into a FiltroLibreOC through
 * filtro() and shows that filter's expression and SQL in the two read-only memos. aplica hands the
 * same filter to the order list. ejecuta runs it in the window's own grid on the second tab.
 * limpia unchecks every group, removes the list's free filter and empties that grid. The
 * constructor starts the controls from the list's current free filter when there is one, otherwise
 * with every group unchecked.
 */
#include "ui/orders/TfmFiltroOC.h"

#include "core/data/AppContext.h"
#include "core/data/DbError.h"
#include "core/data/ReporteModulo.h"
#include "core/session/Accesos.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/HabilitacionOC.h"
#include "ui/orders/TfmOC.h"
#include "ui/reports/AbreReportes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Converts UTF-8 literals so accented captions and SQL text keep their characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TfmFiltroOC::TfmFiltroOC(AppContext& ctx, TfmOC* lista, QWidget* parent)
    : TfmFiltroDocumentos(ctx, parent), lista_(lista) {
    setObjectName(QStringLiteral("TfmFiltroOC"));
    setWindowTitle(QStringLiteral("Filtro de Ordenes de Compra"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    // The ten captions are in the same order as the Grupo values, Cia through Orden, so each enum
    // value used below indexes its own group.
    construyeGrupos(grid, page,
                    {"Cía.", "Oficina", "Ord.Compra", "Proveedor", "Fecha", "Estatus", "Comprador", "Referencia",
                     "Contrato", "Ordenado por"});
    cia_ = combo(Cia, "cbCia", columna(L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    agrega(Cia, cia_);
    oficina_ = combo(Oficina, "cbOficina", columna(L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    agrega(Oficina, oficina_);
    construyeRango(Numero, QStringLiteral("Num"), 10, &numDesde_, &numHasta_, "De", "A");
    construyeRango(Proveedor, QStringLiteral("Prov"), 6, &provDesde_, &provHasta_, "De", "A");
    fechaDesde_ = fecha(Fecha);
    fechaHasta_ = fecha(Fecha);
    agrega(Fecha, fechaDesde_, "De");
    agrega(Fecha, fechaHasta_, "A");
    // Both status combos begin with an empty entry ahead of their choices: the offered statuses,
    // or SI and NO for whether the order is processed.
    estatus_ = combo(Estatus, nullptr, QStringList{QString()} + FiltroLibreOC::estatusOfrecidos(), false);
    procesada_ = combo(Estatus, nullptr, {QString(), QStringLiteral("SI"), QStringLiteral("NO")}, false);
    agrega(Estatus, estatus_);
    agrega(Estatus, procesada_, "Proc");
    comprador_ = combo(Comprador, "cbComprador",
                       columna(L("SELECT DISTINCT Persona FROM KRVPersona ORDER BY Persona")));
    agrega(Comprador, comprador_);
    referencia_ = linea(Referencia, QStringLiteral("edReferencia"), 30);
    agrega(Referencia, referencia_);
    contrato_ = linea(Contrato, QStringLiteral("edContrato"), 15);
    agrega(Contrato, contrato_);
    orden_ = combo(Orden, nullptr, FiltroLibreOC::ordenesOfrecidas(), false);
    agrega(Orden, orden_);
    // This default does not survive: the branch below either sets it from the list's filter or
    // unchecks every group.
    checks_[Orden]->setChecked(true);

    memoFiltro_ = new QPlainTextEdit(page);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    memoSql_ = new QPlainTextEdit(page);
    memoSql_->setObjectName(QStringLiteral("meSQL"));
    memoSql_->setReadOnly(true);
    // Grupos equals the number of groups, 10, so the two memos take grid rows 10 and 11.
    grid->addWidget(new QLabel(QStringLiteral("Filtro"), page), Grupos, 0);
    grid->addWidget(memoFiltro_, Grupos, 1);
    grid->addWidget(new QLabel(QStringLiteral("SQL"), page), Grupos + 1, 0);
    grid->addWidget(memoSql_, Grupos + 1, 1);
    tabs_->addTab(page, QStringLiteral("Condiciones"));

    auto* datos = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(datos);
    auto* reportes = new QPushButton(QStringLiteral("Reportes"), datos);
    dl->addWidget(reportes, 0, Qt::AlignLeft);
    // The query grid uses the order list's own definition, so its columns match the list it
    // filters.
    query_ = new ListGrid(ctx_, Navigator::Movement, datos);
    query_->setObjectName(QStringLiteral("gridQuery"));
    query_->setDefinicion(ListaOrdenes::definicion());
    dl->addWidget(query_, 1);
    tabs_->addTab(datos, QStringLiteral("Datos de Query"));
    layout->addWidget(tabs_, 1);
    // Reports need access position Imprimir (114). They run over the query grid's rows, not the
    // order list's.
    connect(reportes, &QPushButton::clicked, this, [this] {
        if (VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompraFiltro,
                                *query_->model());
    });

    iniciaBotones(nullptr);
    filtra_->setChecked(true);
    // "Query" runs the filter in this window's grid and leaves the order list untouched.
    connect(boton("Query", "bbQuery", "Aplica Filtro con Condiciones Seleccionadas a Query"),
            &QPushButton::clicked, this, &TfmFiltroOC::ejecuta);
    terminaBotones(layout);

    muestraGrupos();
    conectaGrupos();
    // Every control change rebuilds both memos. Orden, Estatus and Proc use index changes;
    // filtro() reads orden_ by its index.
    for (QLineEdit* e : {numDesde_, numHasta_, provDesde_, provHasta_, referencia_, contrato_})
        connect(e, &QLineEdit::textChanged, this, &TfmFiltroOC::actualiza);
    for (QComboBox* c : {cia_, oficina_, comprador_})
        connect(c, &QComboBox::currentTextChanged, this, &TfmFiltroOC::actualiza);
    for (QComboBox* c : {estatus_, procesada_, orden_})
        connect(c, &QComboBox::currentIndexChanged, this, &TfmFiltroOC::actualiza);
    for (QDateEdit* d : {fechaDesde_, fechaHasta_})
        connect(d, &QDateEdit::dateChanged, this, &TfmFiltroOC::actualiza);

    // Opening shows the list's current filter, or nothing checked.
    if (lista_ && lista_->filtroLibre()) {
        const FiltroLibreOC& f = *lista_->filtroLibre();
        checks_[Cia]->setChecked(f.usaCia);
        cia_->setCurrentText(f.cia);
        checks_[Oficina]->setChecked(f.usaOficina);
        oficina_->setCurrentText(f.oficina);
        checks_[Numero]->setChecked(f.usaNumero);
        numDesde_->setText(f.numeroDesde);
        numHasta_->setText(f.numeroHasta);
        checks_[Proveedor]->setChecked(f.usaProveedor);
        provDesde_->setText(f.proveedorDesde);
        provHasta_->setText(f.proveedorHasta);
        checks_[Fecha]->setChecked(f.usaFecha);
        fechaDesde_->setDate(f.fechaDesde);
        fechaHasta_->setDate(f.fechaHasta);
        checks_[Estatus]->setChecked(f.usaEstatus);
        estatus_->setCurrentText(f.estatus);
        procesada_->setCurrentText(f.procesada);
        checks_[Comprador]->setChecked(f.usaComprador);
        comprador_->setCurrentText(f.comprador);
        checks_[Referencia]->setChecked(f.usaReferencia);
        referencia_->setText(f.referencia);
        checks_[Contrato]->setChecked(f.usaContrato);
        contrato_->setText(f.contrato);
        checks_[Orden]->setChecked(f.usaOrden);
        // The ordering is restored by position, matching how filtro() stores it.
        orden_->setCurrentIndex(f.orden);
    } else {
        for (QCheckBox* c : checks_)
            c->setChecked(false);
    }
    // Fills the memos even when no connected control changed, as in the unchecked branch, where
    // only check boxes are touched.
    actualiza();
    resize(760, 620);
}

TfmFiltroOC::~TfmFiltroOC() = default;

// Every control is read whatever its check box says; the usa flags decide which conditions the
// filter applies.
FiltroLibreOC TfmFiltroOC::filtro() const {
    FiltroLibreOC f;
    f.usaCia = checks_[Cia]->isChecked();
    f.usaOficina = checks_[Oficina]->isChecked();
    f.usaNumero = checks_[Numero]->isChecked();
    f.usaProveedor = checks_[Proveedor]->isChecked();
    f.usaFecha = checks_[Fecha]->isChecked();
    f.usaEstatus = checks_[Estatus]->isChecked();
    f.usaComprador = checks_[Comprador]->isChecked();
    f.usaReferencia = checks_[Referencia]->isChecked();
    f.usaContrato = checks_[Contrato]->isChecked();
    f.usaOrden = checks_[Orden]->isChecked();
    f.cia = cia_->currentText();
    f.oficina = oficina_->currentText();
    f.numeroDesde = numDesde_->text();
    f.numeroHasta = numHasta_->text();
    f.proveedorDesde = provDesde_->text();
    f.proveedorHasta = provHasta_->text();
    f.fechaDesde = fechaDesde_->date();
    f.fechaHasta = fechaHasta_->date();
    f.estatus = estatus_->currentText();
    f.procesada = procesada_->currentText();
    f.comprador = comprador_->currentText();
    f.referencia = referencia_->text();
    f.contrato = contrato_->text();
    f.orden = orden_->currentIndex();
    // The supplier digit count comes from the application parameters, not from a control.
    f.proveedorDigitos = ctx_.parametros.ProveedorDigitos;
    return f;
}

void TfmFiltroOC::actualiza() {
    const FiltroLibreOC f = filtro();
    memoFiltro_->setPlainText(f.expresion());
    memoSql_->setPlainText(f.sql());
}

void TfmFiltroOC::aplica() {
    if (!lista_) return;
    // Whatever aplicaFiltro passes, an empty optional included, becomes the list's free filter,
    // and storing it rebuilds the list.
    aplicaFiltro(filtro(), [this](const std::optional<FiltroLibreOC>& f) { lista_->setFiltroLibre(f); });
}

void TfmFiltroOC::ejecuta() {
    const FiltroLibreOC f = filtro();
    ListQuery& q = query_->query();
    // The grid's query is prepared from the order list's definition before the filter adds its
    // conditions.
    ListaOrdenes::definicion().prepara(q);
    QString error;
    // When the filter cannot be applied, the error is shown, the grid keeps its rows and the tab
    // stays where it is.
    if (!f.aplica(q, &error)) {
        ctx_.ui.error(error);
        return;
    }
    query_->reload();
    // Index 1 is the "Datos de Query" tab.
    tabs_->setCurrentIndex(1);
}

void TfmFiltroOC::limpia() {
    for (QCheckBox* c : checks_)
        c->setChecked(false);
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    ListaOrdenes::definicion().prepara(query_->query());
    // "1=0" matches no row, so the reload leaves the query grid empty.
    query_->query().add(QStringLiteral("1=0"));
    query_->reload();
}

void TfmFiltroOC::quitaFiltro() {
    if (lista_) lista_->setFiltroLibre(std::nullopt);
}

} // namespace krv3
