/*
 * Builds a dialog for composing a title, a text and a list of attachments, with the file chooser
 * reached through the mail shell (the desktop one by default). The overridden accept requires a
 * title and a text and asks for confirmation before closing. The caller then reads titulo, lineas
 * and attachments.
 */
#include "ui/reports/TfmVLMMailMsg.h"

#include "core/data/AppContext.h"
#include "ui/reports/MailShell.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

TfmVLMMailMsg::TfmVLMMailMsg(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), shell_(&MailShell::escritorio()) {
    setObjectName(QStringLiteral("TfmVLMMailMsg"));
    setWindowTitle(QStringLiteral("Mensaje"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    titulo_ = new QLineEdit(this);
    titulo_->setObjectName(QStringLiteral("edTitulo"));
    titulo_->setAccessibleName(QStringLiteral("Título :"));
    form->addRow(QStringLiteral("Título :"), titulo_);
    mensaje_ = new QPlainTextEdit(this);
    mensaje_->setObjectName(QStringLiteral("meMensaje"));
    mensaje_->setAccessibleName(QStringLiteral("Mensaje"));
    form->addRow(QStringLiteral("Mensaje :"), mensaje_);
    auto* row = new QHBoxLayout;
    attachments_ = new QComboBox(this);
    attachments_->setObjectName(QStringLiteral("cbAttachments"));
    attachments_->setAccessibleName(QStringLiteral("Attachments :"));
    auto* file = new QToolButton(this);
    file->setObjectName(QStringLiteral("sbArchivo"));
    file->setText(QStringLiteral("..."));
    file->setAccessibleName(QStringLiteral("Selecciona Archivo"));
    file->setToolTip(QStringLiteral("Selecciona Archivo"));
    connect(file, &QToolButton::clicked, this, &TfmVLMMailMsg::eligeArchivos);
    row->addWidget(attachments_, 1);
    row->addWidget(file);
    form->addRow(QStringLiteral("Attachments :"), row);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to this class's accept rather than QDialog::accept, so the checks run before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmVLMMailMsg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Enter in the title moves on to the text instead of closing the dialog.
    connect(titulo_, &QLineEdit::returnPressed, mensaje_, qOverload<>(&QWidget::setFocus));
    // With no auto-default push button, Enter in a field presses nothing, so the dialog closes
    // only through OK, Cancel or Escape.
    for (auto* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
}

QString TfmVLMMailMsg::titulo() const {
    return titulo_->text();
}

QStringList TfmVLMMailMsg::lineas() const {
    // Example: "a\nb\n" gives "a", "b" and a trailing empty line; an empty text gives one empty
    // line.
    return mensaje_->toPlainText().split(QLatin1Char('\n'));
}

QStringList TfmVLMMailMsg::attachments() const {
    QStringList out;
    for (int i = 0; i < attachments_->count(); ++i)
        out << attachments_->itemText(i);
    return out;
}

// The list is cleared before ok is checked, so a cancelled chooser also drops the earlier
// attachments. Each choice replaces the list rather than adding to it.
void TfmVLMMailMsg::eligeArchivos() {
    bool ok = false;
    const QStringList files = shell_->eligeArchivos(this, &ok);
    attachments_->clear();
    if (!ok) return;
    attachments_->addItems(files);
    if (!files.isEmpty()) attachments_->setCurrentIndex(0);
}

void TfmVLMMailMsg::accept() {
    // Only a fully empty title or text is refused; spaces alone pass. Each refusal focuses the
    // missing field.
    if (titulo_->text().isEmpty()) {
        ctx_.ui.error(QStringLiteral("Falta Alimentar el Título"));
        titulo_->setFocus();
        return;
    }
    if (mensaje_->toPlainText().isEmpty()) {
        ctx_.ui.error(QStringLiteral("Falta Alimentar el Mensaje"));
        mensaje_->setFocus();
        return;
    }
    // Answering no leaves the dialog open with its contents intact.
    if (!ctx_.ui.confirm(QStringLiteral("¿ Están correctos los Datos ?"), QStringLiteral("Mensaje"))) return;
    QDialog::accept();
}

} // namespace krv3
