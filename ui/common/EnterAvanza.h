#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace krv3 {

// Enter in a data-entry control moves the focus on to the next control, as Tab does between
// controls, so a header is typed through without the mouse. A date box goes to the next control
// too rather than to its next section, and a memo is never watched, so Enter still breaks a line
// there. Disabled and hidden controls are passed over.
class EnterAvanza : public QObject {
    Q_OBJECT
  public:
    explicit EnterAvanza(QObject* parent) : QObject(parent) {}

    // Watches every line edit, combo, spin or date box and check box inside the container; the
    // filter lives as long as the container.
    static EnterAvanza* instala(QWidget* container);
    void vigila(QWidget* control);

    // The control Enter moves to from this one: the next one in the window's focus order that
    // takes the focus by Tab, is enabled and shown, and is not a part of the control itself.
    static QWidget* siguiente(QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QSet<QObject*> controles_;
};

} // namespace krv3
