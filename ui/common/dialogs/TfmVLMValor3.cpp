/*
 * Shows a dialog with two labelled text boxes side by side, each label above its box and each box
 * reached through its label's mnemonic. The setters and getters pass straight through to the
 * labels and boxes, so values can be set before or after the dialog is shown. On OK the boxes are
 * checked left to right unless empty texts are allowed, and on show the focus goes to the chosen
 * starting box with its text selected.
 */
#include "ui/common/dialogs/TfmVLMValor3.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace krv3 {

TfmVLMValor3::TfmVLMValor3(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Valor"), parent),
      lbEtiqueta1_(newBoldLabel(QStringLiteral("lbEtiqueta1"), QStringLiteral("Valor 1"))),
      lbEtiqueta2_(newBoldLabel(QStringLiteral("lbEtiqueta2"), QStringLiteral("Valor 2"))),
      edValor1_(newLineEdit(QStringLiteral("edValor1"), QStringLiteral("Valor 1"))),
      edValor2_(newLineEdit(QStringLiteral("edValor2"), QStringLiteral("Valor 2"))) {
    setObjectName(QStringLiteral("TfmVLMValor3"));
    lbEtiqueta1_->setBuddy(edValor1_);
    lbEtiqueta2_->setBuddy(edValor2_);
    // Column 0 holds the first label over its box and column 1 the second, so the two fields sit
    // side by side.
    auto* content = new QGridLayout;
    content->addWidget(lbEtiqueta1_, 0, 0);
    content->addWidget(edValor1_, 1, 0);
    content->addWidget(lbEtiqueta2_, 0, 1);
    content->addWidget(edValor2_, 1, 1);
    setContent(content);
    // Tab moves from the first box to the second whatever the widget creation order.
    setTabOrder(edValor1_, edValor2_);
}

void TfmVLMValor3::setEtiqueta1(const QString& text) {
    lbEtiqueta1_->setText(text);
    edValor1_->setAccessibleName(text);
}

void TfmVLMValor3::setEtiqueta2(const QString& text) {
    lbEtiqueta2_->setText(text);
    edValor2_->setAccessibleName(text);
}

QString TfmVLMValor3::etiqueta1() const {
    return lbEtiqueta1_->text();
}

QString TfmVLMValor3::etiqueta2() const {
    return lbEtiqueta2_->text();
}

void TfmVLMValor3::setTexto1(const QString& text) {
    edValor1_->setText(text);
}

void TfmVLMValor3::setTexto2(const QString& text) {
    edValor2_->setText(text);
}

QString TfmVLMValor3::texto1() const {
    return edValor1_->text();
}

QString TfmVLMValor3::texto2() const {
    return edValor2_->text();
}

// With permiteVacio_ false, a first box that is empty wins over the second: the focus lands there
// and the dialog stays open. If both boxes have text, or empty texts are allowed, the base accept
// closes the dialog.
void TfmVLMValor3::accept() {
    if (!permiteVacio_) {
        for (QLineEdit* edit : {edValor1_, edValor2_}) {
            if (edit->text().isEmpty()) {
                edit->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    GenericDialog::accept();
}

void TfmVLMValor3::showEvent(QShowEvent* event) {
    GenericDialog::showEvent(event);
    // campoInicial_ holds only 1 or 2, so any value other than 2 starts in the first box.
    focusAndSelect(campoInicial_ == 2 ? edValor2_ : edValor1_);
}

} // namespace krv3
