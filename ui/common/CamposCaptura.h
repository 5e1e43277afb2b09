#pragma once

#include "core/common/Captura.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QAction;

namespace krv3 {

// Shows a field's refusal at once: red, with the reason as its tool tip (an empty error clears it).
void marcaCapturaInvalida(QWidget* campo, const QString& error);

// The one editor of every amount, quantity and percentage: in detail windows, in grids and in
// the capture dialogs. A key that no number can hold is refused at once with a beep; a text that
// is not yet a valid number turns the field red and says why in its tool tip, and is never
// taken: value() is only what the field shows.
class CampoNumero : public QLineEdit {
    Q_OBJECT
  public:
    explicit CampoNumero(const ReglaNumero& regla, QWidget* parent = nullptr);

    const ReglaNumero& regla() const { return regla_; }
    void setRegla(const ReglaNumero& regla);
    NumeroCapturado lectura() const { return LeeNumeroCapturado(text(), regla_); }
    bool valido() const { return lectura().valido; }
    // Shows a stored value in the program's format.
    void setValor(Money valor);
    void setReal(double valor) { setValor(Money::fromDouble(valor)); }

  signals:
    // The user left the field (or pressed Enter) with a text that is not a valid number.
    void capturaInvalida(const QString& error);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void marca();
    ReglaNumero regla_;
    QString avisado_; // the invalid text last reported, so it is reported once
};

// The one date editor: typed as dd/MM/yyyy through the mask "99/99/0000", empty allowed (the
// column decides whether it may stay empty), with a drop-down calendar (the arrow inside the
// field, F4 or Alt+Down) that opens on the date shown or, in an empty field, on today. An
// impossible date is shown red and never taken.
class CampoFecha : public QLineEdit {
    Q_OBJECT
  public:
    explicit CampoFecha(QWidget* parent = nullptr);

    QAction* accionCalendario() const { return calendarioAccion_; }
    FechaCapturada lectura() const { return LeeFechaCapturada(displayText()); }
    bool valido() const { return lectura().valido; }
    QDate fecha() const { return lectura().fecha; } // invalid when empty or impossible
    void setFecha(const QDate& fecha);              // an invalid date empties the field
    // Opens the calendar below the field; returns it (tests pick a date in it).
    QCalendarWidget* abreCalendario();

  signals:
    // A complete valid date was typed or picked, or the field was emptied (invalid QDate).
    void fechaEditada(const QDate& fecha);
    void capturaInvalida(const QString& error);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void marca();
    QAction* calendarioAccion_;
    QPointer<QCalendarWidget> calendario_;
    QString avisado_;
};

} // namespace krv3
