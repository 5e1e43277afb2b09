/*
 * Connects an editing object to navigator buttons, a list cursor and the host window's closing.
 * Control arrives either from the navigator's clicked signal, wired by conecta, or from the host's
 * close and key events in eventFilter. Each path runs the editing object's operation, and when a
 * rule refuses, enfocaRechazo moves the focus to the field the rule named. Movement needs
 * setCursor first. cierraSinPreguntar sets cerrando_ so that the close it starts passes without
 * the save question.
 */
#include "ui/common/MarcoEdicion.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/Navigator.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace krv3 {

MarcoEdicion::MarcoEdicion(EdicionRegistro& edicion, QWidget* host, FieldBinder* binder)
    : QObject(host), ed_(edicion), host_(host), binder_(binder) {
    // The binder's input checks on the context's ui are handed to the editing object as its
    // revision; the lambda captures this.
    if (binder_) ed_.setRevision([this] { return binder_->valida(ed_.contexto().ui); });
    // A dialog asks through its reject() (DialogoDetalle); any other window through its close
    // event.
    if (host_ && !qobject_cast<QDialog*>(host_)) host_->installEventFilter(this);
}

void MarcoEdicion::setCursor(ListCursor* cursor, const QStringList& campos, std::function<void()> muestra) {
    cursor_ = cursor;
    // A cursor that is a QObject is watched through the QPointer, so cursor() yields nullptr after
    // it is destroyed; any other cursor is returned as given.
    guardia_ = dynamic_cast<QObject*>(cursor);
    cursorEsObjeto_ = guardia_ != nullptr;
    campos_ = campos;
    muestra_ = std::move(muestra);
}

void MarcoEdicion::conecta(Navigator* navigator, bool cancelaCierra) {
    connect(navigator, &Navigator::clicked, this, [this, cancelaCierra](Navigator::Button b) {
        // An action from setAccion for this button takes precedence over both movement and the
        // editing buttons.
        if (const auto propia = acciones_.constFind(int(b)); propia != acciones_.constEnd()) {
            (*propia)();
            return;
        }
        // Any button in the Movement mask walks the list instead of editing the record.
        if (b & Navigator::Movement) {
            mueve(Navigator::paso(b));
            return;
        }
        switch (b) {
        case Navigator::Insert:
            nuevo();
            break;
        case Navigator::Delete:
            borra();
            break;
        case Navigator::Post:
            graba();
            break;
        case Navigator::Cancel:
            cancela();
            // The changes were just dropped, so the window closes without asking.
            if (cancelaCierra) cierraSinPreguntar();
            break;
        default:
            break;
        }
    });
}

void MarcoEdicion::enfocaRechazo() {
    const QString campo = ed_.campoRechazado();
    if (campo.isEmpty()) return;
    QWidget* control = nullptr;
    // Binder controls belong only to the main record; other datasets, or a field the binder has no
    // control for, go through the setEnfoque callback.
    if (ed_.datasetRechazado() == &ed_.registro() && binder_) control = binder_->control(campo);
    if (!control && enfoque_) control = enfoque_(ed_.datasetRechazado(), campo);
    if (control) control->setFocus();
}

bool MarcoEdicion::graba() {
    if (!ed_.graba()) {
        // The rules said which required field is missing; the cursor goes there.
        enfocaRechazo();
        return false;
    }
    // A failed locate does not make the save fail: the record is already stored.
    localizaEnLista();
    return true;
}

bool MarcoEdicion::localizaEnLista() {
    ListCursor* c = cursor();
    // With no cursor, no key fields or an empty record there is nothing to look for.
    if (!c || campos_.isEmpty() || ed_.registro().isEmpty()) return false;
    QVariantList clave;
    for (const QString& campo : campos_)
        clave << ed_.registro().value(campo);
    return c->locate(campos_, clave);
}

bool MarcoEdicion::nuevo() {
    if (!ed_.nuevo()) {
        enfocaRechazo();
        return false;
    }
    if (primerCampo_) primerCampo_->setFocus();
    return true;
}

bool MarcoEdicion::borra() {
    return ed_.borra();
}

void MarcoEdicion::cancela() {
    ed_.cancela();
}

bool MarcoEdicion::mueve(ListCursor::Step step) {
    ListCursor* c = cursor();
    if (!c) return false;
    return mueveA(c->targetRow(step));
}

bool MarcoEdicion::mueveA(int row) {
    ListCursor* c = cursor();
    // An out-of-range row, such as -1 from an empty list, fails before any save question is asked.
    if (!c || row < 0 || row >= c->rowCount()) return false;
    // Either path refusing keeps the current row and focuses the refused field.
    if (!(mueveGrabando_ ? ed_.graba() : ed_.preguntaGraba())) {
        enfocaRechazo();
        return false;
    }
    c->setCurrentRow(row);
    if (muestra_) muestra_();
    return true;
}

bool MarcoEdicion::puedeCerrar() {
    if (cerrando_) return true;
    if (ed_.preguntaGraba()) return true;
    enfocaRechazo();
    return false;
}

void MarcoEdicion::cierraSinPreguntar() {
    cerrando_ = true;
    // host_ is a QPointer and is null once the window is gone.
    if (!host_) return;
    if (auto* dialog = qobject_cast<QDialog*>(host_.data()))
        dialog->reject();
    else
        host_->close();
}

bool MarcoEdicion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_) {
        if (event->type() == QEvent::Close && !puedeCerrar()) {
            event->ignore();
            return true;
        }
        // Only a bare Escape counts; close() comes back through the Close branch above, so the
        // save question still runs.
        if (escapeCierra_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            host_->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace krv3
