/*
 * Wraps a read-only plain-text box, fixed at 560 by 360, in the common dialog frame with Aceptar
 * and Cancelar. setTexto and texto pass straight through to the box; the vertical scroll bar
 * always shows, even for short texts.
 */
#include "ui/common/dialogs/TfmVLMQueryUsado.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

namespace krv3 {

TfmVLMQueryUsado::TfmVLMQueryUsado(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Muestra Query Utilizado"), parent), mmQuery_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("TfmVLMQueryUsado"));
    mmQuery_->setObjectName(QStringLiteral("mmQuery"));
    mmQuery_->setAccessibleName(QStringLiteral("Query Utilizado"));
    mmQuery_->setReadOnly(true);
    mmQuery_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmQuery_->setFixedSize(560, 360);
    auto* content = new QHBoxLayout;
    content->addWidget(mmQuery_);
    setContent(content);
}

void TfmVLMQueryUsado::setTexto(const QString& text) {
    mmQuery_->setPlainText(text);
}

QString TfmVLMQueryUsado::texto() const {
    return mmQuery_->toPlainText();
}

} // namespace krv3
