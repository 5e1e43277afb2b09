/*
 * Wraps a single line edit. While the user types, each text is marked with marcaCapturaInvalida
 * when LeeNumero cannot read it. accept runs LeeNumero again, stores the number in valor_ and
 * closes; when the text cannot be read it shows an error and stays open.
 */
#include "ui/common/dialogs/TfmVLMValor.h"

#include "core/common/Captura.h"
#include "core/data/UiPort.h"
#include "ui/common/CamposCaptura.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace krv3 {

TfmVLMValor::TfmVLMValor(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Valor"), parent),
      edValor_(newLineEdit(QStringLiteral("edValor"), QStringLiteral("Valor"))) {
    setObjectName(QStringLiteral("TfmVLMValor"));
    auto* content = new QHBoxLayout;
    content->addWidget(edValor_);
    setContent(content);
    // A text that is not a number shows so as it is typed; OK then refuses it.
    connect(edValor_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Blank text is not flagged while typing; accept still runs LeeNumero on it.
        marcaCapturaInvalida(edValor_, t.trimmed().isEmpty() || LeeNumero(t)
                                           ? QString()
                                           : QStringLiteral("Error en Captura..."));
    });
}

void TfmVLMValor::setTexto(const QString& text) {
    edValor_->setText(text);
}

QString TfmVLMValor::texto() const {
    return edValor_->text();
}

void TfmVLMValor::setValor(double value, int decimals) {
    // Writes fixed-point text: setValor(3.14159, 2) gives "3.14".
    edValor_->setText(QString::number(value, 'f', decimals));
}

void TfmVLMValor::accept() {
    const std::optional<double> value = LeeNumero(edValor_->text());
    if (!value) {
        ui_.error(QStringLiteral("Error en Captura..."));
        return;
    }
    // valor_ changes only on a successful OK; a refused OK leaves the earlier value.
    valor_ = *value;
    GenericDialog::accept();
}

void TfmVLMValor::showEvent(QShowEvent* event) {
    GenericDialog::showEvent(event);
    // Runs after the base showEvent, so the box is visible when it takes focus and its text is
    // selected.
    focusAndSelect(edValor_);
}

} // namespace krv3
