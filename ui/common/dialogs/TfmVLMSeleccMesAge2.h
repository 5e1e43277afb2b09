#pragma once

#include "ui/common/dialogs/GenericDialog.h"

class QListWidget;
class QSpinBox;

namespace krv3 {

// Asks for a range of months: a "Desde" month list with its year and a "Hasta" month list
// with its year; both open on the current month and year. OK beeps and stays when a list
// has no month selected, and beeps, shows "Rango No Factible. Verificar..." and stays when
// "Desde" ends after "Hasta".
class TfmVLMSeleccMesAge2 : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMSeleccMesAge2(UiPort& ui, QWidget* parent = nullptr);

    // Months are 1..12; 0 (or any other number) leaves the list without a selection.
    void setMesDesde(int month);
    void setMesHasta(int month);
    // 1..12, or 0 when the list has no selection.
    int mesDesde() const;
    int mesHasta() const;
    // Years are kept within 2000..2100.
    void setAnioDesde(int year);
    void setAnioHasta(int year);
    int anioDesde() const;
    int anioHasta() const;

    void accept() override;

  private:
    QListWidget* lbMesDesde_;
    QListWidget* lbMesHasta_;
    QSpinBox* seAnioDesde_;
    QSpinBox* seAnioHasta_;
};

} // namespace krv3
