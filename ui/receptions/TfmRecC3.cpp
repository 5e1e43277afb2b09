/*
 * A dialog that asks how a reception is paid in cash. It shows a total and requires a payment form
 * chosen from the cash payment forms. It offers a bank and a reference only when the chosen form
 * goes through a bank. The constructor wires the form combo's text changes to muestraBanco, which
 * shows or hides the bank and reference widgets. datos() reads the choice back, and accept()
 * refuses an empty form. Callers set the total, form and date before running the dialog.
 */
#include "ui/receptions/TfmRecC3.h"

#include "core/common/Formatos.h"
#include "core/data/UiPort.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace krv3 {

TfmRecC3::TfmRecC3(UiPort& ui, const QStringList& bancos, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Pago de Contado"), parent) {
    setObjectName(QStringLiteral("TfmRecC3"));
    auto* g = new QGridLayout;
    lbTotal_ = newBoldLabel(QStringLiteral("lbTotal"), QString());
    g->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    g->addWidget(lbTotal_, 0, 1);
    cbForma_ = new QComboBox(this);
    cbForma_->setObjectName(QStringLiteral("cbFormaPago"));
    cbForma_->setAccessibleName(QStringLiteral("Forma de Pago"));
    // The blank first item leaves the form unchosen, so accept() can insist on a choice and
    // muestraBanco starts with the bank widgets hidden.
    cbForma_->addItem(QString());
    cbForma_->addItems(FormasPagoContado());
    g->addWidget(new QLabel(QStringLiteral("Forma de Pago"), this), 1, 0);
    g->addWidget(cbForma_, 1, 1);
    cbBanco_ = new QComboBox(this);
    cbBanco_->setObjectName(QStringLiteral("cbBanco"));
    cbBanco_->setAccessibleName(QStringLiteral("Banco"));
    cbBanco_->addItems(bancos);
    lbBanco_ = new QLabel(QStringLiteral("Banco"), this);
    g->addWidget(lbBanco_, 2, 0);
    g->addWidget(cbBanco_, 2, 1);
    edReferencia_ = newLineEdit(QStringLiteral("edReferencia"), QStringLiteral("Referencia"));
    edReferencia_->setMaxLength(25);
    lbReferencia_ = new QLabel(QStringLiteral("Referencia"), this);
    g->addWidget(lbReferencia_, 3, 0);
    g->addWidget(edReferencia_, 3, 1);
    // The payment is dated today; the date is kept but not offered.
    deFecha_ = new QDateEdit(this);
    deFecha_->setObjectName(QStringLiteral("deFecha"));
    deFecha_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    deFecha_->setVisible(false);
    g->addWidget(deFecha_, 4, 1);
    setContent(g);
    connect(cbForma_, &QComboBox::currentTextChanged, this, [this] { muestraBanco(); });
    // Run once here because the signal only fires on a later change; this makes the initial
    // visibility match the blank form.
    muestraBanco();
}

void TfmRecC3::setTotal(Money total) {
    lbTotal_->setText(Formato::importe(total, 2));
}

void TfmRecC3::setFormaPago(const QString& forma) {
    // findText matches the whole text and is case-sensitive by default. For example, "Cheque "
    // trimmed finds "Cheque", but "cheque" finds nothing. A form not in the list leaves the
    // current selection as it was.
    const int i = cbForma_->findText(forma.trimmed());
    if (i >= 0) cbForma_->setCurrentIndex(i);
}

void TfmRecC3::setFecha(const QDate& fecha) {
    deFecha_->setDate(fecha);
}

void TfmRecC3::muestraBanco() {
    // The empty test keeps the blank item from ever reaching FormaPagoLlevaBanco.
    const bool banco = !cbForma_->currentText().isEmpty() && FormaPagoLlevaBanco(cbForma_->currentText());
    for (QWidget* w : {static_cast<QWidget*>(lbBanco_), static_cast<QWidget*>(cbBanco_),
                       static_cast<QWidget*>(lbReferencia_), static_cast<QWidget*>(edReferencia_)})
        w->setVisible(banco);
}

DatosContado TfmRecC3::datos() const {
    DatosContado d;
    d.formaPago = cbForma_->currentText();
    // Same condition as muestraBanco, so a bank or reference typed and then hidden by a form
    // change is not returned. Otherwise both keep DatosContado's defaults.
    if (!d.formaPago.isEmpty() && FormaPagoLlevaBanco(d.formaPago)) {
        d.banco = cbBanco_->currentText();
        d.referencia = edReferencia_->text();
    }
    return d;
}

void TfmRecC3::accept() {
    // Whitespace alone counts as no form. The dialog stays open with the focus on the combo.
    if (cbForma_->currentText().trimmed().isEmpty()) {
        ui_.beep();
        ui_.message(QStringLiteral("Es Necesario Especificar Forma de Pago..."));
        cbForma_->setFocus();
        return;
    }
    GenericDialog::accept();
}

} // namespace krv3
