#include "ui/payments/TfmFiltroPago.h"

#include "core/data/AppContext.h"
#include "core/data/DbError.h"
#include "ui/payments/TfmPagos1.h"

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
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}

QComboBox* lookup(QWidget* parent, const char* name, const QStringList& items, bool editable) {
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

TfmFiltroPago::TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, QWidget* parent)
    : TfmFiltroPago(ctx, lista, false, parent) {}

TfmFiltroPagoFP::TfmFiltroPagoFP(AppContext& ctx, TfmPagos1* lista, QWidget* parent)
    : TfmFiltroPago(ctx, lista, true, parent) {}

TfmFiltroPago::TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, bool predefinidos, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), lista_(lista), predefinidos_(predefinidos) {
    setObjectName(predefinidos ? QStringLiteral("TfmFiltroPagoFP") : QStringLiteral("TfmFiltroPago"));
    setWindowTitle(predefinidos ? QStringLiteral("Filtro de Pagos. Filtros Predefinidos")
                                : QStringLiteral("Filtro de Pagos"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* captions[Grupos] = {"Cía.",       "Oficina", "Recepción",  "Pago",          "Proveedor", "Factura",
                                    "Fecha Pago", "Estatus", "Forma Pago", "Fecha Factura", "Moneda"};
    for (int g = 0; g < Grupos; ++g) {
        checks_[g] = new QCheckBox(L(captions[g]), this);
        grupos_[g] = new QWidget(this);
        auto* h = new QHBoxLayout(grupos_[g]);
        h->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(checks_[g], g, 0);
        grid->addWidget(grupos_[g], g, 1);
    }
    auto add = [this](Grupo g, QWidget* w, const char* caption = nullptr) {
        auto* h = static_cast<QHBoxLayout*>(grupos_[g]->layout());
        if (caption) h->addWidget(new QLabel(L(caption), grupos_[g]));
        h->addWidget(w, 1);
    };
    cia_ = lookup(grupos_[Cia], "cbCia", columna(ctx_, L("SELECT Clave FROM KRVCia ORDER BY Clave")), true);
    add(Cia, cia_);
    oficina_ = lookup(grupos_[Oficina], "cbOficina", columna(ctx_, L("SELECT Clave FROM KRVOficina ORDER BY Clave")),
                      true);
    add(Oficina, oficina_);
    const struct {
        Grupo g;
        const char* nombre;
        int max;
    } rangos[] = {{Recepcion, "NumRec", 10}, {Pago, "Pago", 10}, {Proveedor, "Prov", 6}, {Factura, "Factura", 30}};
    for (const auto& r : rangos) {
        desde_[r.g] = new QLineEdit(grupos_[r.g]);
        desde_[r.g]->setObjectName(QStringLiteral("ed%1Desde").arg(L(r.nombre)));
        desde_[r.g]->setMaxLength(r.max);
        hasta_[r.g] = new QLineEdit(grupos_[r.g]);
        hasta_[r.g]->setObjectName(QStringLiteral("ed%1Hasta").arg(L(r.nombre)));
        hasta_[r.g]->setMaxLength(r.max);
        add(r.g, desde_[r.g], "Desde");
        add(r.g, hasta_[r.g], "Hasta");
    }
    const QDate hoy = ctx_.reloj.FechaServidor();
    auto fecha = [&](Grupo g, const char* nombre) {
        auto* d = new QDateEdit(hoy, grupos_[g]);
        d->setObjectName(QLatin1String(nombre));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    fechaDesde_ = fecha(Fecha, "dtFechaDesde");
    fechaHasta_ = fecha(Fecha, "dtFechaHasta");
    add(Fecha, fechaDesde_, "Desde");
    add(Fecha, fechaHasta_, "Hasta");
    estatus_ = lookup(grupos_[Estatus], "cbEstatus", FiltroLibrePago::estatusOfrecidos(), false);
    add(Estatus, estatus_);
    formaPago_ = lookup(grupos_[FormaPago], "cbFormaPago", FiltroLibrePago::formasPago(), false);
    add(FormaPago, formaPago_);
    facturaDesde_ = fecha(FechaFactura, "dtFacturaDesde");
    facturaHasta_ = fecha(FechaFactura, "dtFacturaHasta");
    add(FechaFactura, facturaDesde_, "Desde");
    add(FechaFactura, facturaHasta_, "Hasta");
    moneda_ = lookup(grupos_[Moneda], "cbMoneda", FiltroLibrePago::monedas(predefinidos_), false);
    add(Moneda, moneda_);
    layout->addLayout(grid);

    memoFiltro_ = new QPlainTextEdit(this);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Filtro"), this));
    layout->addWidget(memoFiltro_, 1);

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
    connect(boton("Aplicar", "bbAplicar", "Aplica Filtro con Condiciones Seleccionadas"), &QPushButton::clicked,
            this, &TfmFiltroPago::aplica);
    connect(boton("Limpiar", "bbLimpiar"), &QPushButton::clicked, this, &TfmFiltroPago::limpia);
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
    for (Grupo g : {Recepcion, Pago, Proveedor, Factura}) {
        connect(desde_[g], &QLineEdit::textChanged, this, &TfmFiltroPago::actualiza);
        connect(hasta_[g], &QLineEdit::textChanged, this, &TfmFiltroPago::actualiza);
    }
    for (QComboBox* c : {cia_, oficina_})
        connect(c, &QComboBox::currentTextChanged, this, &TfmFiltroPago::actualiza);
    for (QComboBox* c : {estatus_, formaPago_, moneda_})
        connect(c, &QComboBox::currentIndexChanged, this, &TfmFiltroPago::actualiza);
    for (QDateEdit* d : {fechaDesde_, fechaHasta_, facturaDesde_, facturaHasta_})
        connect(d, &QDateEdit::dateChanged, this, &TfmFiltroPago::actualiza);

    // Opening shows the list's current filter and whether it filters, or nothing checked.
    const bool hayFiltro = lista_ && lista_->filtroLibre(cual());
    if (hayFiltro) {
        const FiltroLibrePago& f = *lista_->filtroLibre(cual());
        const bool marcas[Grupos] = {f.usaCia,     f.usaOficina, f.usaRecepcion, f.usaPago,
                                     f.usaProveedor, f.usaFactura, f.usaFecha,   f.usaEstatus,
                                     f.usaFormaPago, f.usaFechaFactura, f.usaMoneda};
        for (int g = 0; g < Grupos; ++g)
            checks_[g]->setChecked(marcas[g]);
        cia_->setCurrentText(f.cia);
        oficina_->setCurrentText(f.oficina);
        desde_[Recepcion]->setText(f.recepcionDesde);
        hasta_[Recepcion]->setText(f.recepcionHasta);
        desde_[Pago]->setText(f.pagoDesde);
        hasta_[Pago]->setText(f.pagoHasta);
        desde_[Proveedor]->setText(f.proveedorDesde);
        hasta_[Proveedor]->setText(f.proveedorHasta);
        desde_[Factura]->setText(f.facturaDesde);
        hasta_[Factura]->setText(f.facturaHasta);
        fechaDesde_->setDate(f.fechaDesde);
        fechaHasta_->setDate(f.fechaHasta);
        estatus_->setCurrentText(f.estatus);
        formaPago_->setCurrentText(f.formaPago);
        facturaDesde_->setDate(f.facturaFechaDesde);
        facturaHasta_->setDate(f.facturaFechaHasta);
        moneda_->setCurrentText(f.moneda);
    }
    filtra_->setChecked(hayFiltro);
    for (int g = 0; g < Grupos; ++g)
        grupos_[g]->setVisible(checks_[g]->isChecked());
    actualiza();
    resize(640, 560);
}

TfmFiltroPago::~TfmFiltroPago() = default;

int TfmFiltroPago::cual() const {
    return predefinidos_ ? FiltroListaPagos::Predefinidos : FiltroListaPagos::Todos;
}

FiltroLibrePago TfmFiltroPago::filtro() const {
    FiltroLibrePago f;
    f.usaCia = checks_[Cia]->isChecked();
    f.usaOficina = checks_[Oficina]->isChecked();
    f.usaRecepcion = checks_[Recepcion]->isChecked();
    f.usaPago = checks_[Pago]->isChecked();
    f.usaProveedor = checks_[Proveedor]->isChecked();
    f.usaFactura = checks_[Factura]->isChecked();
    f.usaFecha = checks_[Fecha]->isChecked();
    f.usaEstatus = checks_[Estatus]->isChecked();
    f.usaFormaPago = checks_[FormaPago]->isChecked();
    f.usaFechaFactura = checks_[FechaFactura]->isChecked();
    f.usaMoneda = checks_[Moneda]->isChecked();
    f.cia = cia_->currentText();
    f.oficina = oficina_->currentText();
    f.recepcionDesde = desde_[Recepcion]->text();
    f.recepcionHasta = hasta_[Recepcion]->text();
    f.pagoDesde = desde_[Pago]->text();
    f.pagoHasta = hasta_[Pago]->text();
    f.proveedorDesde = desde_[Proveedor]->text();
    f.proveedorHasta = hasta_[Proveedor]->text();
    f.facturaDesde = desde_[Factura]->text();
    f.facturaHasta = hasta_[Factura]->text();
    f.fechaDesde = fechaDesde_->date();
    f.fechaHasta = fechaHasta_->date();
    f.estatus = estatus_->currentText();
    f.formaPago = formaPago_->currentText();
    f.facturaFechaDesde = facturaDesde_->date();
    f.facturaFechaHasta = facturaHasta_->date();
    f.moneda = moneda_->currentText();
    return f;
}

void TfmFiltroPago::actualiza() {
    memoFiltro_->setPlainText(filtro().expresion());
}

void TfmFiltroPago::aplica() {
    if (!lista_) return;
    const FiltroLibrePago f = filtro();
    ListQuery prueba;
    QString error;
    if (!filtra_->isChecked() || f.vacio() || !f.aplica(prueba, &error)) {
        if (!error.isEmpty()) ctx_.ui.error(error);
        lista_->setFiltroLibre(cual(), std::nullopt);
        return;
    }
    lista_->setFiltroLibre(cual(), f);
}

void TfmFiltroPago::limpia() {
    for (QCheckBox* c : checks_)
        c->setChecked(false);
    for (Grupo g : {Recepcion, Pago, Proveedor, Factura}) {
        desde_[g]->clear();
        hasta_[g]->clear();
    }
    const QDate hoy = ctx_.reloj.FechaServidor();
    for (QDateEdit* d : {fechaDesde_, fechaHasta_, facturaDesde_, facturaHasta_})
        d->setDate(hoy);
    filtra_->setChecked(false);
    if (lista_) lista_->setFiltroLibre(cual(), std::nullopt);
}

void TfmFiltroPago::closeEvent(QCloseEvent* event) {
    if (lista_) lista_->setFiltroLibre(cual(), std::nullopt);
    QWidget::closeEvent(event);
}

} // namespace krv3
