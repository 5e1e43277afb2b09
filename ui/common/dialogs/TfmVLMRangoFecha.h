#pragma once

#include "ui/common/dialogs/GenericDialog.h"

#include <QDate>

class QDateEdit;

namespace krv3 {

// Asks for a range of dates, "Desde" and "Hasta", each a drop-down calendar showing the
// long date format; both open on today's date. A "Desde" later than "Hasta" is accepted:
// the callers deal with it.
class TfmVLMRangoFecha : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMRangoFecha(UiPort& ui, QWidget* parent = nullptr);

    void setDesde(const QDate& date);
    void setHasta(const QDate& date);
    QDate desde() const;
    QDate hasta() const;

  private:
    QDateEdit* dtpDesde_;
    QDateEdit* dtpHasta_;
};

} // namespace krv3
