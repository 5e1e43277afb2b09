/*
 * Builds two date pickers with one helper and lays them out as labelled form rows. The setters and
 * getters go straight to the pickers and never compare the two dates.
 */
#include "ui/common/dialogs/TfmVLMRangoFecha.h"

#include "ui/common/dialogs/DialogLocale.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>

namespace krv3 {

namespace {
QDateEdit* newDatePicker(const QString& objectName, const QString& accessibleName) {
    // Each picker opens on today's date.
    auto* picker = new QDateEdit(QDate::currentDate());
    picker->setObjectName(objectName);
    picker->setAccessibleName(accessibleName);
    // The locale is set on both the edit and its popup calendar, because each one shows month and
    // day names; the display format is that locale's long date format.
    const QLocale locale = dialogLocale();
    picker->setLocale(locale);
    picker->setDisplayFormat(locale.dateFormat(QLocale::LongFormat));
    picker->setCalendarPopup(true);
    picker->calendarWidget()->setLocale(locale);
    picker->setMinimumWidth(260);
    return picker;
}
} // namespace

TfmVLMRangoFecha::TfmVLMRangoFecha(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Rangos de Fechas"), parent),
      dtpDesde_(newDatePicker(QStringLiteral("dtpDesde"), QStringLiteral("Desde"))),
      dtpHasta_(newDatePicker(QStringLiteral("dtpHasta"), QStringLiteral("Hasta"))) {
    setObjectName(QStringLiteral("TfmVLMRangoFecha"));
    auto* content = new QFormLayout;
    content->addRow(QStringLiteral("Desde"), dtpDesde_);
    content->addRow(QStringLiteral("Hasta"), dtpHasta_);
    setContent(content);
}

void TfmVLMRangoFecha::setDesde(const QDate& date) {
    dtpDesde_->setDate(date);
}

void TfmVLMRangoFecha::setHasta(const QDate& date) {
    dtpHasta_->setDate(date);
}

QDate TfmVLMRangoFecha::desde() const {
    return dtpDesde_->date();
}

QDate TfmVLMRangoFecha::hasta() const {
    return dtpHasta_->date();
}

} // namespace krv3
