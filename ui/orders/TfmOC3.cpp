/*
 * Builds the "Asignar como Ejercido" dialog from a PropuestaEjercicio. The proposal's data fills
 * each field, and the bank list comes from a query on KRVBanco. The bank row is visible only while
 * the chosen payment form passes FormaConBanco. OK runs RevisaDatosEjercicio on datos() and calls
 * accept only if the checks pass, so the caller reads datos() only after a checked accept. The
 * supplier box is read-only and changes only through the TfmSelecProv picker, which runs through
 * ejecuta_ when that is set and modally otherwise.
 */
#include "ui/orders/TfmOC3.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/UiPort.h"
#include "ui/catalogs/TfmSelecProv.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {

// Decodes a UTF-8 literal, so accented item texts such as "Depósito" and the SQL reach Qt
// unchanged.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TfmOC3::TfmOC3(AppContext& ctx, const PropuestaEjercicio& p, QWidget* parent)
    : QDialog(parent), ctx_(ctx), oficina_(p.oficina) {
    setObjectName(QStringLiteral("TfmOC3"));
    setWindowTitle(QStringLiteral("Asignar como Ejercido"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    auto* total = new QHBoxLayout;
    edTotal_ = new QLineEdit(p.datos.total, this);
    edTotal_->setObjectName(QStringLiteral("edTotal"));
    // The total can be changed only when the proposal marks it editable.
    edTotal_->setReadOnly(!p.totalEditable);
    total->addWidget(edTotal_);
    auto* moneda = new QLabel(p.moneda, this);
    moneda->setObjectName(QStringLiteral("lbMoneda"));
    total->addWidget(moneda);
    form->addRow(QStringLiteral("Total"), total);

    cbForma_ = new QComboBox(this);
    cbForma_->setObjectName(QStringLiteral("cbFormaPago"));
    // The blank first item stands for "no form chosen". If p.datos.formaPago is empty or not in
    // the list, setCurrentText finds no match and the blank item stays selected.
    cbForma_->addItem(QString());
    cbForma_->addItems({L("Transferencia"), L("Cheque"), L("Efectivo"), L("Tarjeta"), L("Cargo Automático"),
                        L("Depósito"), L("Ajustes"), L("Dólares")});
    cbForma_->setCurrentText(p.datos.formaPago);
    form->addRow(QStringLiteral("Forma de Pago"), cbForma_);

    cbBanco_ = new QComboBox(this);
    cbBanco_->setObjectName(QStringLiteral("cbBanco"));
    // A blank first entry keeps any bank from being preselected.
    cbBanco_->addItem(QString());
    // If the query fails, the error is shown and the dialog still opens, with only the blank bank
    // to choose.
    try {
        cbBanco_->addItems(ctx_.db.column(L("SELECT Banco FROM KRVBanco WHERE BancoDeposito = 1 ORDER BY Banco")));
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    lbBanco_ = new QLabel(QStringLiteral("Banco"), this);
    form->addRow(lbBanco_, cbBanco_);

    edReferencia_ = new QLineEdit(p.datos.referencia, this);
    edReferencia_->setObjectName(QStringLiteral("edReferencia"));
    // The reference is capped at 30 characters.
    edReferencia_->setMaxLength(30);
    form->addRow(QStringLiteral("Referencia/Fact."), edReferencia_);

    edFecha_ = new QDateEdit(p.datos.fecha, this);
    edFecha_->setObjectName(QStringLiteral("edFecha"));
    edFecha_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edFecha_->setCalendarPopup(true);
    form->addRow(QStringLiteral("Fecha"), edFecha_);

    auto* prov = new QHBoxLayout;
    edProveedor_ = new QLineEdit(p.datos.proveedor, this);
    edProveedor_->setObjectName(QStringLiteral("edProveedor"));
    // Read-only so the supplier can only come from the picker's selection, not from typing.
    edProveedor_->setReadOnly(true);
    prov->addWidget(edProveedor_);
    auto* busca = new QToolButton(this);
    busca->setObjectName(QStringLiteral("bbSeleccionaProveedor"));
    busca->setText(QStringLiteral("..."));
    busca->setToolTip(QStringLiteral("Selecciona Proveedor (Activos)"));
    prov->addWidget(busca);
    form->addRow(QStringLiteral("Proveedor"), prov);
    layout->addLayout(form);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btOk_ = botones->button(QDialogButtonBox::Ok);
    btOk_->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(botones);

    // The combo's text was set before this connection existed, so the call to muestraBanco at the
    // end of the constructor is what sets the bank row's first visibility.
    connect(cbForma_, &QComboBox::currentTextChanged, this, [this] { muestraBanco(); });
    connect(busca, &QToolButton::clicked, this, [this] { seleccionaProveedor(); });
    // OK goes to acepta rather than straight to accept, so the checks run first. Cancel closes
    // without any checks.
    connect(botones, &QDialogButtonBox::accepted, this, [this] { acepta(); });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    muestraBanco();
}

void TfmOC3::muestraBanco() {
    // Label and combo are hidden or shown together, so the form row never shows one without the
    // other.
    const bool banco = FormaConBanco(cbForma_->currentText());
    lbBanco_->setVisible(banco);
    cbBanco_->setVisible(banco);
}

DatosEjercicio TfmOC3::datos() const {
    DatosEjercicio d;
    d.total = edTotal_->text();
    d.formaPago = cbForma_->currentText();
    // The bank box is shown only for the forms paid through a bank.
    d.banco = FormaConBanco(d.formaPago) ? cbBanco_->currentText() : QString();
    d.referencia = edReferencia_->text();
    d.fecha = edFecha_->date();
    d.proveedor = edProveedor_->text();
    return d;
}

void TfmOC3::acepta() {
    // The dialog stays open when the checks fail. RevisaDatosEjercicio sees exactly the values the
    // caller will later read back through datos().
    if (!RevisaDatosEjercicio(ctx_, datos(), nullptr)) return;
    accept();
}

void TfmOC3::seleccionaProveedor() {
    TfmSelecProv p(ctx_, this);
    p.setWindowTitle(QStringLiteral("Selecciona Proveedor (Activos)"));
    // The picker is limited to the office of the order the proposal came from.
    p.setOficina(oficina_);
    // When a hook is set, it decides how the picker runs and whether it counts as accepted.
    // Otherwise the picker runs modally and must return Accepted.
    if (!(ejecuta_ ? ejecuta_(p) : p.exec() == QDialog::Accepted)) return;
    const QVariantMap s = p.seleccion();
    // An empty selection leaves the current supplier unchanged; otherwise the box takes the
    // selection's "Clave".
    if (!s.isEmpty()) edProveedor_->setText(s.value(L("Clave")).toString());
}

} // namespace krv3
