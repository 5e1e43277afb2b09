/*
 * Builds the payments list's filter dialog in two variants that share one constructor. The plain
 * and predefined variants differ in object name, title, the currency choices offered, and which of
 * the list's two stored filters they read and write. Each of the eleven groups has a check box and
 * its editors. Every editor change rewrites the read-only text with the expression of filtro(),
 * which gathers the checks and values into a FiltroLibrePago. On opening, the list's stored filter
 * for this variant is copied into the editors. aplica hands the gathered filter to the list, while
 * limpia and quitaFiltro remove the list's filter.
 */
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


// The plain variant passes predefinidos false and TfmFiltroPagoFP passes true; the flag is what
// makes the two differ.
TfmFiltroPago::TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, QWidget* parent)
    : TfmFiltroPago(ctx, lista, false, parent) {}

TfmFiltroPagoFP::TfmFiltroPagoFP(AppContext& ctx, TfmPagos1* lista, QWidget* parent)
    : TfmFiltroPago(ctx, lista, true, parent) {}

TfmFiltroPago::TfmFiltroPago(AppContext& ctx, TfmPagos1* lista, bool predefinidos, QWidget* parent)
    : TfmFiltroDocumentos(ctx, parent), lista_(lista), predefinidos_(predefinidos) {
    setObjectName(predefinidos ? QStringLiteral("TfmFiltroPagoFP") : QStringLiteral("TfmFiltroPago"));
    setWindowTitle(predefinidos ? QStringLiteral("Filtro de Pagos. Filtros Predefinidos")
                                : QStringLiteral("Filtro de Pagos"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // These titles are listed in the same order as the groups indexed by checks_ and the marcas
    // array below.
    construyeGrupos(grid, this,
                    {"Cía.", "Oficina", "Recepción", "Pago", "Proveedor", "Factura", "Fecha Pago", "Estatus",
                     "Forma Pago", "Fecha Factura", "Moneda"});
    cia_ = combo(Cia, "cbCia", columna(QStringLiteral("SELECT Clave FROM KRVCia ORDER BY Clave")));
    agrega(Cia, cia_);
    oficina_ = combo(Oficina, "cbOficina", columna(QStringLiteral("SELECT Clave FROM KRVOficina ORDER BY Clave")));
    agrega(Oficina, oficina_);
    // Each text range has a field name and a maximum length. Its from and to editors are stored
    // under the group's index in desde_ and hasta_.
    const struct {
        Grupo g;
        const char* nombre;
        int max;
    } rangos[] = {{Recepcion, "NumRec", 10}, {Pago, "Pago", 10}, {Proveedor, "Prov", 6}, {Factura, "Factura", 30}};
    for (const auto& r : rangos)
        construyeRango(r.g, QString::fromUtf8(r.nombre), r.max, &desde_[r.g], &hasta_[r.g]);
    fechaDesde_ = fecha(Fecha, "dtFechaDesde");
    fechaHasta_ = fecha(Fecha, "dtFechaHasta");
    agrega(Fecha, fechaDesde_, "Desde");
    agrega(Fecha, fechaHasta_, "Hasta");
    estatus_ = combo(Estatus, "cbEstatus", FiltroLibrePago::estatusOfrecidos(), false);
    agrega(Estatus, estatus_);
    formaPago_ = combo(FormaPago, "cbFormaPago", FiltroLibrePago::formasPago(), false);
    agrega(FormaPago, formaPago_);
    facturaDesde_ = fecha(FechaFactura, "dtFacturaDesde");
    facturaHasta_ = fecha(FechaFactura, "dtFacturaHasta");
    agrega(FechaFactura, facturaDesde_, "Desde");
    agrega(FechaFactura, facturaHasta_, "Hasta");
    // Only the currency choices depend on the variant.
    moneda_ = combo(Moneda, "cbMoneda", FiltroLibrePago::monedas(predefinidos_), false);
    agrega(Moneda, moneda_);
    layout->addLayout(grid);

    memoFiltro_ = new QPlainTextEdit(this);
    memoFiltro_->setObjectName(QStringLiteral("meFiltro"));
    memoFiltro_->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Filtro"), this));
    layout->addWidget(memoFiltro_, 1);

    iniciaBotones("cbFiltra");
    terminaBotones(layout);

    conectaGrupos();
    // Every range editor, combo and date edit refreshes the expression text, so the memo always
    // reflects the editors.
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
    // Copying the stored values fires the connections above, and the expression text is refreshed
    // once more after this block.
    if (hayFiltro) {
        const FiltroLibrePago& f = *lista_->filtroLibre(cual());
        // This array is indexed by Grupo, so its order must stay that of the group titles given to
        // construyeGrupos.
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
    // The filter check starts on only when the list already had a filter for this variant. With no
    // list it starts off and the editors keep their defaults.
    filtra_->setChecked(hayFiltro);
    muestraGrupos();
    // This call fills the expression text even when nothing was loaded above and no editor fired.
    actualiza();
    resize(640, 560);
}

TfmFiltroPago::~TfmFiltroPago() = default;

int TfmFiltroPago::cual() const {
    return predefinidos_ ? FiltroListaPagos::Predefinidos : FiltroListaPagos::Todos;
}

// Reads only the editors and group checks. Whether the filter check is on is not part of the
// result.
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
    // What reaches the list is decided by aplicaFiltro. The callback only stores that optional
    // filter under this variant's slot.
    aplicaFiltro(filtro(), [this](const std::optional<FiltroLibrePago>& f) { lista_->setFiltroLibre(cual(), f); });
}

// Unchecks every group, empties the four text ranges, sets all four dates to the server's date,
// and turns filtering off. The combos keep their current choices. The list's filter for this
// variant is removed at once, not on apply.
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

// Only the list's filter is removed; the editors keep what they show.
void TfmFiltroPago::quitaFiltro() {
    if (lista_) lista_->setFiltroLibre(cual(), std::nullopt);
}

} // namespace krv3
