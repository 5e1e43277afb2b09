/*
 * Turns Enter into a move to the next focusable control. instala picks the top-level data-entry
 * controls of a container, and vigila installs this filter on each control and on its inner
 * widgets. eventFilter maps a key press on any of those widgets back to its registered control and
 * moves the focus to the widget that siguiente finds. The set of watched controls is state shared
 * by these methods, and a control leaves it when it is destroyed.
 */
#include "ui/common/EnterAvanza.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace krv3 {

namespace {

// A checkable button counts as a control; a plain push button is not watched, so Enter keeps its
// usual effect there.
bool esControl(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable());
}

} // namespace

EnterAvanza* EnterAvanza::instala(QWidget* container) {
    auto* filtro = new EnterAvanza(container);
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // The line edit inside a combo or a date box belongs to that control.
        QWidget* p = w->parentWidget();
        // Any data-entry ancestor below the container marks w as an inner part, for example a spin
        // box's line edit, which is then watched through its owner instead.
        bool parte = false;
        for (; p && p != container; p = p->parentWidget())
            if (esControl(p)) parte = true;
        if (!parte && esControl(w)) filtro->vigila(w);
    }
    return filtro;
}

void EnterAvanza::vigila(QWidget* control) {
    // Keys reach whichever part of the control holds the focus, so its parts are watched too.
    controles_.insert(control);
    control->installEventFilter(this);
    for (QWidget* parte : control->findChildren<QWidget*>())
        parte->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this, control] { controles_.remove(control); });
}

QWidget* EnterAvanza::siguiente(QWidget* control) {
    QWidget* ventana = control->window();
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
        // Skips the control's own inner widgets, widgets that pass their focus to a proxy, and
        // widgets of other windows; the loop stops after one full turn of the chain and gives
        // nullptr.
        if (control->isAncestorOf(w) || w->focusProxy() || w->window() != ventana) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(ventana))
            return w;
    }
    return nullptr;
}

bool EnterAvanza::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false; // Ctrl+Enter and the like keep their meaning
    QObject* o = watched;
    // Climbs from the inner widget that got the key to the registered control it belongs to.
    while (o && !controles_.contains(o))
        o = o->parent();
    if (!o) return false;
    auto* control = static_cast<QWidget*>(o);
    if (QWidget* next = siguiente(control)) next->setFocus(Qt::TabFocusReason);
    // Enter is consumed even when no next control exists, so it never reaches the control itself.
    return true;
}

} // namespace krv3
