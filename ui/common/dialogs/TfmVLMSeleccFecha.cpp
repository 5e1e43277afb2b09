/*
 * Wraps a month calendar, opened on today's date, in the common dialog frame. setFecha and fecha
 * read and write its selected date directly.
 */
#include "ui/common/dialogs/TfmVLMSeleccFecha.h"

#include "ui/common/dialogs/DialogLocale.h"

#include <QCalendarWidget>
#include <QHBoxLayout>

namespace krv3 {

TfmVLMSeleccFecha::TfmVLMSeleccFecha(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Selecciona Fecha"), parent), mcFecha_(new QCalendarWidget) {
    setObjectName(QStringLiteral("TfmVLMSeleccFecha"));
    mcFecha_->setObjectName(QStringLiteral("mcFecha"));
    mcFecha_->setAccessibleName(QStringLiteral("Fecha"));
    // Month and day names in the dialog locale, whatever the desktop's own language is.
    mcFecha_->setLocale(dialogLocale());
    // Hides the week-number column.
    mcFecha_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mcFecha_->setSelectedDate(QDate::currentDate());
    auto* content = new QHBoxLayout;
    content->addWidget(mcFecha_);
    setContent(content);
}

void TfmVLMSeleccFecha::setFecha(const QDate& date) {
    mcFecha_->setSelectedDate(date);
}

QDate TfmVLMSeleccFecha::fecha() const {
    return mcFecha_->selectedDate();
}

} // namespace krv3
