/*
 * Shows a bold label above a line edit. setEtiqueta changes both the visible label and the box's
 * accessible name. When soloLetrasYDigitos_ is set, the event filter checks each key press in the
 * box: it beeps and drops keys that TeclaAlfanumericaAceptada rejects, and also the paste
 * shortcut. As in TfmVLMValor1, accept refuses an empty box unless permiteVacio_ is set.
 */
#include "ui/common/dialogs/TfmVLMValor2.h"

#include "core/common/Captura.h"
#include "core/data/UiPort.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace krv3 {

TfmVLMValor2::TfmVLMValor2(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Valor"), parent),
      lbEtiqueta_(newBoldLabel(QStringLiteral("lbEtiqueta"), QStringLiteral("Valor"))),
      edValor_(newLineEdit(QStringLiteral("edValor"), QStringLiteral("Valor"))) {
    setObjectName(QStringLiteral("TfmVLMValor2"));
    // Links the label to the box it names.
    lbEtiqueta_->setBuddy(edValor_);
    // Routes the box's key presses through eventFilter before the box sees them.
    edValor_->installEventFilter(this);
    auto* content = new QVBoxLayout;
    content->addWidget(lbEtiqueta_);
    content->addWidget(edValor_);
    setContent(content);
}

void TfmVLMValor2::setEtiqueta(const QString& text) {
    lbEtiqueta_->setText(text);
    // Keeps the accessible name in step with the visible label.
    edValor_->setAccessibleName(text);
}

QString TfmVLMValor2::etiqueta() const {
    return lbEtiqueta_->text();
}

void TfmVLMValor2::setTexto(const QString& text) {
    edValor_->setText(text);
}

QString TfmVLMValor2::texto() const {
    return edValor_->text();
}

void TfmVLMValor2::accept() {
    // The empty check uses the untrimmed text, so spaces alone pass.
    if (!permiteVacio_ && edValor_->text().isEmpty()) return;
    GenericDialog::accept();
}

bool TfmVLMValor2::eventFilter(QObject* watched, QEvent* event) {
    // Keys are checked only while soloLetrasYDigitos_ is set; otherwise the box accepts any input.
    if (watched == edValor_ && soloLetrasYDigitos_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A keyboard paste would bring in any character at once; it is refused like one.
        if (!TeclaAlfanumericaAceptada(key->key(), key->text()) || key->matches(QKeySequence::Paste)) {
            ui_.beep();
            // Returning true drops the key, so it never reaches the box.
            return true;
        }
    }
    return GenericDialog::eventFilter(watched, event);
}

void TfmVLMValor2::showEvent(QShowEvent* event) {
    GenericDialog::showEvent(event);
    focusAndSelect(edValor_);
}

} // namespace krv3
