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
QString L(const char* s) {
    return QString::fromUtf8(s);
}

QComboBox* lookup(QWidget* parent, const char* name, const QStringList& items, bool editable = true) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

QStringList columna(AppContext& ctx, const QString& sql) {
    try {
        return ctx.db.column(sql);
    } catch (const DbError&) {
        return {};
    }
}
} // namespace

TfmFiltroRecC::TfmFiltroRecC(AppContext& ctx, TfmRecC* lista, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), lista_(lista) {
    setObjectName(QStringLiteral("TfmFiltroRecC"));
    setWindowTitle(QStringLiteral("Filtro de Recepciones de O.C."));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    const char* captions[Grupos] = {"Cía.",       "Oficina",   "Recepción", "Proveedor", "Factura",
                                    "Fecha",      "Estatus",   "Comprador", "Moneda",    "Tipo Cambio",
                                    "Referencia", "Tipo Doc.", "Contrato",  "Revisada",  "Ordenado por"};
    for (int g = 0; g < Grupos; ++g) {
        checks_[g] = new QCheckBox(L(captions[g]), page);
        grupos_[g] = new QWidget(page);
        auto* h = new QHBoxLayout(grupos_[g]);
        h->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(checks_[g], g, 0);
        grid->addWidget(grupos_[g], g, 1);
    }
    auto line = [](QWidget* parent, const QString& name, int max) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setMaxLength(max);
        return e;
    };
    auto add = [this](Grupo g, QWidget* w, const char* caption = nullptr) {
        auto* h = static_cast<QHBoxLayout*>(grupos_[g]->layout());
        if (caption) h->addWidget(new QLabel(L(caption), grupos_[g]));
        h->addWidget(w, 1);
    };
    cia_ = lookup(grupos_[Cia], "cbCia", columna(ctx_, L("SELECT Clave FROM KRVCia ORDER BY Clave")));
    add(Cia, cia_);
    oficina_ = lookup(grupos_[Oficina], "cbOficina",
                      columna(ctx_, L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    add(Oficina, oficina_);
    const struct {
        Grupo g;
        const char* nombre;
        int max;
    } rangos[] = {{Numero, "NumRec", 10},
                  {Proveedor, "Prov", 6},
                  {Factura, "Factura", 30},
                  {TipoCambio, "Paridad", 14}};
    for (const auto& r : rangos) {
        desde_[r.g] = line(grupos_[r.g], QStringLiteral("ed%1Desde").arg(L(r.nombre)), r.max);
        hasta_[r.g] = line(grupos_[r.g], QStringLiteral("ed%1Hasta").arg(L(r.nombre)), r.max);
        add(r.g, desde_[r.g], "Desde");
        add(r.g, hasta_[r.g], "Hasta");
    }
    const QDate hoy = ctx_.reloj.FechaServidor();
    fechaDesde_ = new QDateEdit(hoy, grupos_[Fecha]);
    fechaHasta_ = new QDateEdit(hoy, grupos_[Fecha]);
    for (QDateEdit* d : {fechaDesde_, fechaHasta_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    add(Fecha, fechaDesde_, "Desde");
    add(Fecha, fechaHasta_, "Hasta");
    procesada_ = lookup(grupos_[Estatus], "cbProc", {QStringLiteral("SI"), QStringLiteral("NO")}, false);
    estatus_ = lookup(grupos_[Estatus], "cbTipo", FiltroLibreRec::estatusOfrecidos(), false);
    add(Estatus, procesada_, "Proc");
    add(Estatus, estatus_, "Tipo");
    comprador_ = lookup(grupos_[Comprador], "cbComprador",
                        columna(ctx_, L("SELECT DISTINCT Persona FROM KRVPersona ORDER BY Persona")));
    add(Comprador, comprador_);
    moneda_ = lookup(grupos_[Moneda], "cbMoneda", FiltroLibreRec::monedasOfrecidas(), false);
    add(Moneda, moneda_);
    referencia_ = line(grupos_[Referencia], QStringLiteral("edReferencia"), 20);
    add(Referencia, referencia_);
    tipoDoc_ = lookup(grupos_[TipoDoc], "cbTipoDoc",
                      columna(ctx_, L("SELECT Nombre FROM KRVRecTipo ORDER BY Nombre")));
    add(TipoDoc, tipoDoc_);
    contrato_ = line(grupos_[Contrato], QStringLiteral("edContrato"), 15);
    add(Contrato, contrato_);
    revisada_ = lookup(grupos_[Revisada], "cbRevisada", {QStringLiteral("SI"), QStringLiteral("NO")}, false);
    add(Revisada, revisada_);
    QStringList ordenes;
    for (const auto& o : FiltroLibreRec::ordenes())
        ordenes << o.etiqueta;
    orden_ = lookup(grupos_[Orden], "cbOrden", ordenes, false);
    add(Orden, orden_);

    memoFiltro_ = new QPlainTextEdit(page);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    memoSql_ = new QPlainTextEdit(page);
    memoSql_->setObjectName(QStringLiteral("meSQL"));
    memoSql_->setToolTip(L("Consulta que ejecuta \"Query\"; puede modificarse, sólo lee datos"));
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
    connect(reportes, &QPushButton::clicked, this, [this] {
        if (!VerificaAcceso(ctx_.usuario, AccesoListaRec::Reportes, ctx_.ui)) return;
        ReportSources fuentes;
        fuentes.add(QStringLiteral("quRecC"), sourceFromModel(*queryModel_));
        abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesFiltro,
                     QStringLiteral("Table quRecC"), std::move(fuentes));
    });

    auto* botones = new QHBoxLayout;
    filtra_ = new QCheckBox(QStringLiteral("Filtra"), this);
    filtra_->setObjectName(QStringLiteral("cbFiltra"));
    botones->addWidget(filtra_);
    auto boton = [&](const char* caption, const char* name, const char* hint = nullptr) {
        auto* b = new QPushButton(L(caption), this);
        b->setObjectName(QLatin1String(name));
        if (hint) b->setToolTip(L(hint));
        botones->addWidget(b);
        return b;
    };
    connect(boton("Aplicar", "bbAplicar", "Aplica Filtro con Condiciones Seleccionadas"),
            &QPushButton::clicked, this, &TfmFiltroRecC::aplica);
    connect(boton("Query", "bbQuery", "Ejecuta la Consulta SQL (sólo lectura)"), &QPushButton::clicked, this,
            [this] { ejecuta(); });
    connect(boton("Limpiar", "bbLimpiar"), &QPushButton::clicked, this, &TfmFiltroRecC::limpia);
    connect(boton("Minimiza", "bbMinimiza"), &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(boton("Terminar", "bbTerminar"), &QPushButton::clicked, this, &QWidget::close);
    botones->addStretch(1);
    layout->addLayout(botones);

    for (int g = 0; g < Grupos; ++g) {
        connect(checks_[g], &QCheckBox::toggled, this, [this, g](bool on) {
            grupos_[g]->setVisible(on);
            actualiza();
        });
    }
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
    filtra_->setChecked(hayFiltro);
    for (int g = 0; g < Grupos; ++g)
        grupos_[g]->setVisible(checks_[g]->isChecked());
    actualiza();
    resize(780, 680);
}

TfmFiltroRecC::~TfmFiltroRecC() = default;

QLineEdit* TfmFiltroRecC::desde(Grupo g) const {
    return desde_[g];
}

QLineEdit* TfmFiltroRecC::hasta(Grupo g) const {
    return hasta_[g];
}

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

void TfmFiltroRecC::actualiza() {
    const FiltroLibreRec f = filtro();
    memoFiltro_->setPlainText(f.expresion());
    memoSql_->setPlainText(f.sql());
}

void TfmFiltroRecC::aplica() {
    if (!lista_) return;
    const FiltroLibreRec f = filtro();
    ListQuery prueba;
    QString error;
    if (!filtra_->isChecked() || f.vacio() || !f.aplica(prueba, &error)) {
        if (!error.isEmpty()) ctx_.ui.error(error);
        lista_->setFiltroLibre(std::nullopt);
        return;
    }
    lista_->setFiltroLibre(f);
}

bool TfmFiltroRecC::ejecuta() {
    const ResultadoConsulta r = ConsultaSoloLectura(ctx_.db, memoSql_->toPlainText());
    if (!r.ok) {
        ctx_.ui.error(r.error);
        return false;
    }
    muestraResultado(r);
    tabs_->setCurrentIndex(1);
    return true;
}

void TfmFiltroRecC::muestraResultado(const ResultadoConsulta& r) {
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
    lbQuery_->setText(r.truncada ? QStringLiteral("%1 registros (sólo los primeros)").arg(r.filas.size())
                                 : QStringLiteral("%1 registros").arg(r.filas.size()));
    if (!r.filas.empty()) queryView_->selectRow(int(r.filas.size()) - 1);
}

void TfmFiltroRecC::limpia() {
    for (QCheckBox* c : checks_)
        c->setChecked(false);
    filtra_->setChecked(false);
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    queryModel_->clear();
    lbQuery_->clear();
}

void TfmFiltroRecC::closeEvent(QCloseEvent* event) {
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    QWidget::closeEvent(event);
}

} // namespace krv3
