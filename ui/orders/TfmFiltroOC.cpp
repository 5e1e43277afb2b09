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
QString L(const char* s) {
    return QString::fromUtf8(s);
}

QComboBox* lookup(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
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

TfmFiltroOC::TfmFiltroOC(AppContext& ctx, TfmOC* lista, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), lista_(lista) {
    setObjectName(QStringLiteral("TfmFiltroOC"));
    setWindowTitle(QStringLiteral("Filtro de Ordenes de Compra"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    const char* captions[Grupos] = {"Cía.",      "Oficina",    "Ord.Compra", "Proveedor", "Fecha",
                                    "Estatus",   "Comprador",  "Referencia", "Contrato",  "Ordenado por"};
    for (int g = 0; g < Grupos; ++g) {
        checks_[g] = new QCheckBox(L(captions[g]), page);
        grupos_[g] = new QWidget(page);
        auto* h = new QHBoxLayout(grupos_[g]);
        h->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(checks_[g], g, 0);
        grid->addWidget(grupos_[g], g, 1);
    }
    auto line = [](QWidget* parent, const char* name, int max) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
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
    oficina_ = lookup(grupos_[Oficina], "cbOficina", columna(ctx_, L("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    add(Oficina, oficina_);
    numDesde_ = line(grupos_[Numero], "edNumDesde", 10);
    numHasta_ = line(grupos_[Numero], "edNumHasta", 10);
    add(Numero, numDesde_, "De");
    add(Numero, numHasta_, "A");
    provDesde_ = line(grupos_[Proveedor], "edProvDesde", 6);
    provHasta_ = line(grupos_[Proveedor], "edProvHasta", 6);
    add(Proveedor, provDesde_, "De");
    add(Proveedor, provHasta_, "A");
    const QDate hoy = ctx_.reloj.FechaServidor();
    fechaDesde_ = new QDateEdit(hoy, grupos_[Fecha]);
    fechaHasta_ = new QDateEdit(hoy, grupos_[Fecha]);
    for (QDateEdit* d : {fechaDesde_, fechaHasta_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    add(Fecha, fechaDesde_, "De");
    add(Fecha, fechaHasta_, "A");
    estatus_ = new QComboBox(grupos_[Estatus]);
    estatus_->addItem(QString());
    estatus_->addItems(FiltroLibreOC::estatusOfrecidos());
    procesada_ = new QComboBox(grupos_[Estatus]);
    procesada_->addItems({QString(), QStringLiteral("SI"), QStringLiteral("NO")});
    add(Estatus, estatus_);
    add(Estatus, procesada_, "Proc");
    comprador_ = lookup(grupos_[Comprador], "cbComprador",
                        columna(ctx_, L("SELECT DISTINCT Persona FROM KRVPersona ORDER BY Persona")));
    add(Comprador, comprador_);
    referencia_ = line(grupos_[Referencia], "edReferencia", 30);
    add(Referencia, referencia_);
    contrato_ = line(grupos_[Contrato], "edContrato", 15);
    add(Contrato, contrato_);
    orden_ = new QComboBox(grupos_[Orden]);
    orden_->addItems(FiltroLibreOC::ordenesOfrecidas());
    add(Orden, orden_);
    checks_[Orden]->setChecked(true);

    memoFiltro_ = new QPlainTextEdit(page);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    memoSql_ = new QPlainTextEdit(page);
    memoSql_->setObjectName(QStringLiteral("meSQL"));
    memoSql_->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Filtro"), page), Grupos, 0);
    grid->addWidget(memoFiltro_, Grupos, 1);
    grid->addWidget(new QLabel(QStringLiteral("SQL"), page), Grupos + 1, 0);
    grid->addWidget(memoSql_, Grupos + 1, 1);
    tabs_->addTab(page, QStringLiteral("Condiciones"));

    auto* datos = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(datos);
    auto* reportes = new QPushButton(QStringLiteral("Reportes"), datos);
    dl->addWidget(reportes, 0, Qt::AlignLeft);
    query_ = new ListGrid(ctx_, Navigator::Movement, datos);
    query_->setObjectName(QStringLiteral("gridQuery"));
    query_->setDefinicion(ListaOrdenes::definicion());
    dl->addWidget(query_, 1);
    tabs_->addTab(datos, QStringLiteral("Datos de Query"));
    layout->addWidget(tabs_, 1);
    connect(reportes, &QPushButton::clicked, this, [this] {
        if (VerificaAcceso(ctx_.usuario, AccesoOC::Imprimir, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::OrdenesCompraFiltro,
                                *query_->model());
    });

    auto* botones = new QHBoxLayout;
    filtra_ = new QCheckBox(QStringLiteral("Filtra"), this);
    filtra_->setChecked(true);
    botones->addWidget(filtra_);
    auto boton = [&](const char* caption, const char* name, const char* hint = nullptr) {
        auto* b = new QPushButton(L(caption), this);
        b->setObjectName(QLatin1String(name));
        if (hint) b->setToolTip(L(hint));
        botones->addWidget(b);
        return b;
    };
    connect(boton("Aplicar", "bbAplicar", "Aplica Filtro con Condiciones Seleccionadas"), &QPushButton::clicked,
            this, &TfmFiltroOC::aplica);
    connect(boton("Query", "bbQuery", "Aplica Filtro con Condiciones Seleccionadas a Query"),
            &QPushButton::clicked, this, &TfmFiltroOC::ejecuta);
    connect(boton("Limpiar", "bbLimpiar"), &QPushButton::clicked, this, &TfmFiltroOC::limpia);
    connect(boton("Minimiza", "bbMinimiza"), &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(boton("Terminar", "bbTerminar"), &QPushButton::clicked, this, &QWidget::close);
    botones->addStretch(1);
    layout->addLayout(botones);

    for (int g = 0; g < Grupos; ++g) {
        grupos_[g]->setVisible(checks_[g]->isChecked());
        connect(checks_[g], &QCheckBox::toggled, this, [this, g](bool on) {
            grupos_[g]->setVisible(on);
            actualiza();
        });
    }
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
        orden_->setCurrentIndex(f.orden);
    } else {
        for (QCheckBox* c : checks_)
            c->setChecked(false);
    }
    actualiza();
    resize(760, 620);
}

TfmFiltroOC::~TfmFiltroOC() = default;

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
    const FiltroLibreOC f = filtro();
    ListQuery prueba;
    QString error;
    if (!filtra_->isChecked() || f.vacio() || !f.aplica(prueba, &error)) {
        if (!error.isEmpty()) ctx_.ui.error(error);
        lista_->setFiltroLibre(std::nullopt);
        return;
    }
    lista_->setFiltroLibre(f);
}

void TfmFiltroOC::ejecuta() {
    const FiltroLibreOC f = filtro();
    ListQuery& q = query_->query();
    ListaOrdenes::definicion().prepara(q);
    QString error;
    if (!f.aplica(q, &error)) {
        ctx_.ui.error(error);
        return;
    }
    query_->reload();
    tabs_->setCurrentIndex(1);
}

void TfmFiltroOC::limpia() {
    for (QCheckBox* c : checks_)
        c->setChecked(false);
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    ListaOrdenes::definicion().prepara(query_->query());
    query_->query().add(QStringLiteral("1=0"));
    query_->reload();
}

void TfmFiltroOC::closeEvent(QCloseEvent* event) {
    if (lista_) lista_->setFiltroLibre(std::nullopt);
    QWidget::closeEvent(event);
}

} // namespace krv3
