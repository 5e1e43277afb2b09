/*
 * Wraps a single unlabelled line edit. accept refuses an empty box unless setPermiteVacio(true)
 * was called, and it does so silently, leaving the dialog open.
 */
#include "ui/common/dialogs/TfmVLMValor1.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace krv3 {

TfmVLMValor1::TfmVLMValor1(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Valor"), parent),
      edValor_(newLineEdit(QStringLiteral("edValor"), QStringLiteral("Valor"))) {
    setObjectName(QStringLiteral("TfmVLMValor1"));
    auto* content = new QHBoxLayout;
    content->addWidget(edValor_);
    setContent(content);
}

void TfmVLMValor1::setTexto(const QString& text) {
    edValor_->setText(text);
}

QString TfmVLMValor1::texto() const {
    return edValor_->text();
}

void TfmVLMValor1::accept() {
    // isEmpty checks the untrimmed text, so a box holding only spaces is accepted.
    if (!permiteVacio_ && edValor_->text().isEmpty()) return;
    GenericDialog::accept();
}

void TfmVLMValor1::showEvent(QShowEvent* event) {
    GenericDialog::showEvent(event);
    // Selecting the preset text means the first keystroke replaces it.
    focusAndSelect(edValor_);
}

} // namespace krv3
