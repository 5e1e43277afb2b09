/*
 * Builds the two buttons when it is constructed, and setContent later places them in a row under
 * the subclass's own layout. Both buttons go through QDialog's virtual accept and reject, so a
 * subclass's accept override can validate and stay open.
 */
#include "ui/common/dialogs/GenericDialog.h"

#include "core/data/UiPort.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krv3 {

GenericDialog::GenericDialog(UiPort& ui, const QString& caption, QWidget* parent)
    : QDialog(parent), ui_(ui), ok_(new QPushButton(QStringLiteral("Aceptar"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setWindowTitle(caption);
    setModal(true);
    ok_->setObjectName(QStringLiteral("bbAceptar"));
    ok_->setAccessibleName(QStringLiteral("Aceptar"));
    // As the default button, Aceptar is pressed by Enter from the line edits.
    ok_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("bbCancelar"));
    cancel_->setAccessibleName(QStringLiteral("Cancelar"));
    // Goes through the virtual accept, so the checks in subclasses run on every OK.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void GenericDialog::setContent(QLayout* content) {
    // Installs the dialog's top-level layout, so this must run only once per dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // Fixes the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* GenericDialog::newLineEdit(const QString& objectName, const QString& accessibleName) {
    // Created without a parent; it gets one when a subclass adds it to the content layout.
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    edit->setMinimumWidth(220);
    return edit;
}

QLabel* GenericDialog::newBoldLabel(const QString& objectName, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void GenericDialog::focusAndSelect(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

} // namespace krv3
