#pragma once

#include "ui/common/dialogs/GenericDialog.h"

#include <QDate>

class QCalendarWidget;

namespace krv3 {

// Asks for one date on a month calendar ("Fecha Recepción"); opens on today's date.
class TfmVLMSeleccFecha : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMSeleccFecha(UiPort& ui, QWidget* parent = nullptr);

    void setFecha(const QDate& date);
    QDate fecha() const;

  private:
    QCalendarWidget* mcFecha_;
};

} // namespace krv3
