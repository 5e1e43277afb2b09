/*
 * Two modal capture dialogs for the reception payments window. TfmRecCPagos1 takes how a payment
 * is made: the read-only invoice balance, the amount, date, form of payment, bank, reference and
 * exchange rate. setDatos() fills in a proposal, accept() validates it, and datos() reads the
 * result back. TfmRecCPagos2 edits only the date, reference and exchange rate of an existing
 * payment, and shows the reception, payment and supplier read-only. Both use the same OK/Cancel
 * box, and their accept() overrides keep the dialog open while a field is invalid.
 */
#include "ui/payments/TfmRecCPagos1.h"

#include "core/common/Captura.h"
#include "core/data/AppContext.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The exchange-rate fields use the same number rule as amounts.
ReglaNumero reglaParidad() {
    ReglaNumero r = ReglaNumero::importe();
    return r;
}

// accept is virtual, so connecting to &QDialog::accept still runs the validating override of each
// dialog.
QDialogButtonBox* botones(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

} // namespace

// The order matters: index 0, "Transferencia", is what setDatos() falls back to for an unknown
// form of payment.
QStringList TfmRecCPagos1::formasPago() {
    return {L("Transferencia"), L("Cheque"),   L("Efectivo"), L("Tarjeta"),        L("Cargo Automático"),
            L("Depósito"),      L("Ajustes"), L("Dólares"),  L("Nota de Crédito")};
}

TfmRecCPagos1::TfmRecCPagos1(AppContext& ctx, Money saldo, QWidget* parent)
    : QDialog(parent), ctx_(ctx), saldo_(saldo) {
    setObjectName(QStringLiteral("TfmRecCPagos1"));
    setWindowTitle(QStringLiteral("Pagos a Proveedores"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edSaldo_ = named(new CampoNumero(ReglaNumero::importe(), this), L("edSaldo"), L("Saldo Fact."));
    edSaldo_->setValor(saldo);
    edSaldo_->setReadOnly(true);
    form->addRow(L("Saldo Fact."), edSaldo_);
    edMonto_ = named(new CampoNumero(ReglaNumero::importe(), this), L("edMonto"), L("Monto de Pago"));
    form->addRow(L("Monto de Pago"), edMonto_);
    edFecha_ = named(new CampoFecha(this), L("edFecha"), L("Fecha"));
    form->addRow(L("Fecha"), edFecha_);
    cbForma_ = named(new QComboBox(this), L("cbFormaPago"), L("Forma de Pago"));
    cbForma_->addItems(formasPago());
    form->addRow(L("Forma de Pago"), cbForma_);
    cbBanco_ = named(new QComboBox(this), L("cbBanco"), L("Banco"));
    // A blank first entry means index 0 is "no bank". setDatos() falls back to it for an unknown
    // bank, and it is all that remains if the bank query fails.
    cbBanco_->addItem(QString());
    try {
        cbBanco_->addItems(ctx_.db.column(L("SELECT Banco FROM KRVBanco WHERE BancoDeposito <> 0 ORDER BY Banco")));
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    lbBanco_ = new QLabel(L("Banco"), this);
    form->addRow(lbBanco_, cbBanco_);
    edReferencia_ = named(new QLineEdit(this), L("edReferencia"), L("Referencia"));
    edReferencia_->setMaxLength(30);
    lbReferencia_ = new QLabel(L("Referencia"), this);
    form->addRow(lbReferencia_, edReferencia_);
    edParidad_ = named(new CampoNumero(reglaParidad(), this), L("edParidad"), L("T.Cambio"));
    form->addRow(L("T.Cambio"), edParidad_);
    layout->addLayout(form);
    layout->addWidget(botones(this));
    // Connected before the first call, and that call sets the visibility for the initial entry
    // "Transferencia", which keeps bank and reference shown.
    connect(cbForma_, &QComboBox::currentIndexChanged, this, &TfmRecCPagos1::formaCambiada);
    formaCambiada();
}

void TfmRecCPagos1::formaCambiada() {
    const QString f = cbForma_->currentText();
    // Cash and "Dólares" hide the bank and reference fields. "Dólares" goes through L() because
    // its UTF-8 accent would be misread by QLatin1String.
    const bool visibles = f != QLatin1String("Efectivo") && f != L("Dólares");
    lbBanco_->setVisible(visibles);
    cbBanco_->setVisible(visibles);
    lbReferencia_->setVisible(visibles);
    edReferencia_->setVisible(visibles);
}

void TfmRecCPagos1::setDatos(const DatosProceso& d) {
    edMonto_->setValor(d.monto);
    edFecha_->setFecha(d.fecha);
    const int i = cbForma_->findText(d.formaPago);
    cbForma_->setCurrentIndex(i < 0 ? 0 : i);
    const int b = cbBanco_->findText(d.banco);
    cbBanco_->setCurrentIndex(b < 0 ? 0 : b);
    edReferencia_->setText(d.referencia);
    edParidad_->setReal(d.paridad);
}

DatosProceso TfmRecCPagos1::datos() const {
    DatosProceso d;
    d.monto = edMonto_->lectura().valor;
    d.fecha = edFecha_->fecha();
    d.formaPago = cbForma_->currentText();
    // isVisibleTo(this) judges the field relative to the dialog, so it still works after exec()
    // has hidden the dialog. isVisible() would then be false and drop the bank and reference.
    const bool visibles = cbBanco_->isVisibleTo(this);
    d.banco = visibles ? cbBanco_->currentText() : QString();
    d.referencia = visibles ? edReferencia_->text() : QString();
    d.paridad = edParidad_->lectura().real();
    return d;
}

void TfmRecCPagos1::accept() {
    const NumeroCapturado monto = edMonto_->lectura();
    if (!monto.valido) {
        ctx_.ui.beep();
        ctx_.ui.message(monto.error);
        edMonto_->setFocus();
        return;
    }
    // The field's own error text is shown when it has one, otherwise a generic message.
    if (!edFecha_->valido() || !edFecha_->fecha().isValid()) {
        ctx_.ui.beep();
        ctx_.ui.message(edFecha_->lectura().error.isEmpty() ? L("Fecha no válida") : edFecha_->lectura().error);
        edFecha_->setFocus();
        return;
    }
    const NumeroCapturado paridad = edParidad_->lectura();
    if (!paridad.valido) {
        ctx_.ui.beep();
        ctx_.ui.message(paridad.error);
        edParidad_->setFocus();
        return;
    }
    // The balance is checked only after confirmation. For example, with a balance of 1,000.00 and
    // 1,200.00 typed, the amount is reset to 1,000.00 and the dialog stays open, so OK and the
    // confirmation must be given again.
    if (!ctx_.ui.confirm(L("¿ Acepta Pago ?"), L("Pagos"))) return;
    if (monto.valor > saldo_) {
        ctx_.ui.beep();
        ctx_.ui.message(L("Monto de Pago > Saldo. No Factible..."));
        edMonto_->setValor(saldo_);
        edMonto_->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

TfmRecCPagos2::TfmRecCPagos2(AppContext& ctx, bool postfechado, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    // postfechado only changes the title. Which payment-core call follows is decided by the
    // caller.
    setObjectName(QStringLiteral("TfmRecCPagos2"));
    setWindowTitle(postfechado ? L("Preparación de Pago Postfechado") : L("Preparación de Pago"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto soloLectura = [&](const char* name, const char* caption) {
        auto* e = named(new QLineEdit(this), L(name), L(caption));
        e->setReadOnly(true);
        form->addRow(L(caption), e);
        return e;
    };
    edRec_ = soloLectura("edNumRec", "# Rec.");
    edPago_ = soloLectura("edPago", "Pago");
    edFecha_ = named(new CampoFecha(this), L("edFecha"), L("Fecha"));
    form->addRow(L("Fecha"), edFecha_);
    edProveedor_ = soloLectura("edProveedor", "Proveedor");
    edReferencia_ = named(new QLineEdit(this), L("edReferencia"), L("Referencia"));
    edReferencia_->setMaxLength(30);
    form->addRow(L("Referencia"), edReferencia_);
    edParidad_ = named(new CampoNumero(reglaParidad(), this), L("edParidad"), L("T.Cambio"));
    form->addRow(L("T.Cambio"), edParidad_);
    layout->addLayout(form);
    layout->addWidget(botones(this));
}

// numRec, pago and proveedor only fill read-only fields, so they are not read back. The caller
// keeps the key.
void TfmRecCPagos2::setPago(int numRec, int pago, const QString& proveedor, const QDate& fecha,
                            const QString& referencia, double paridad) {
    edRec_->setText(QString::number(numRec));
    edPago_->setText(QString::number(pago));
    edProveedor_->setText(proveedor);
    edFecha_->setFecha(fecha);
    edReferencia_->setText(referencia);
    edParidad_->setReal(paridad);
}

QDate TfmRecCPagos2::fechaCapturada() const {
    return edFecha_->fecha();
}

// Reads the field again, so call it only after accept(), which has checked that the reading is
// valid.
double TfmRecCPagos2::paridadCapturada() const {
    return edParidad_->lectura().real();
}

// The same date and exchange-rate checks as TfmRecCPagos1, in the same order. There is no amount
// or confirmation step.
void TfmRecCPagos2::accept() {
    if (!edFecha_->valido() || !edFecha_->fecha().isValid()) {
        ctx_.ui.beep();
        ctx_.ui.message(edFecha_->lectura().error.isEmpty() ? L("Fecha no válida") : edFecha_->lectura().error);
        edFecha_->setFocus();
        return;
    }
    const NumeroCapturado paridad = edParidad_->lectura();
    if (!paridad.valido) {
        ctx_.ui.beep();
        ctx_.ui.message(paridad.error);
        edParidad_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace krv3
