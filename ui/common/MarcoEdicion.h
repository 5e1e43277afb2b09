#pragma once

#include "core/data/ListCursor.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace krv3 {

class Dataset;
class EdicionRegistro;
class FieldBinder;
class Navigator;

// Wires an editing window to its editing object: the navigator's buttons, the list it walks,
// the cursor put where a rule refused, and the save question on leaving — by Escape, the close
// button or the window frame, in a dialog (through DialogoDetalle) or a main window alike.
class MarcoEdicion : public QObject {
    Q_OBJECT
  public:
    // binder: the record's fields; its input checks run before each save, and its controls
    // take the cursor when a rule names their field.
    MarcoEdicion(EdicionRegistro& edicion, QWidget* host, FieldBinder* binder = nullptr);

    EdicionRegistro& edicion() const { return ed_; }
    // The list the movement buttons walk. campos: the key of a row (after a save the list goes
    // to the saved record's); muestra: shows the record of the list's current row.
    void setCursor(ListCursor* cursor, const QStringList& campos, std::function<void()> muestra);
    // The list walked; nullptr once a list widget it was given is gone.
    ListCursor* cursor() const { return guardia_ || !cursorEsObjeto_ ? cursor_ : nullptr; }
    // First, prior, next, last walk the list; insert, delete, save and cancel edit the record.
    // cancelaCierra: Cancel also closes the window (detail windows over a list).
    void conecta(Navigator* navigator, bool cancelaCierra = false);
    // Moving to another row saves the pending changes without asking (a window over rows its
    // caller holds); otherwise the save question is asked.
    void setMueveGrabando(bool on) { mueveGrabando_ = on; }
    // A window's own action for one navigator button (a new record that takes the office handed
    // over, a save of the header alone), in place of the frame's.
    void setAccion(int boton, std::function<void()> accion) { acciones_[boton] = std::move(accion); }
    // Escape closes a main-window host as it closes a dialog (through the save question).
    void setCierraConEscape(bool on) { escapeCierra_ = on; }
    // The field a new record starts in.
    void setPrimerCampo(QWidget* campo) { primerCampo_ = campo; }
    // Where the cursor goes when a rule refused a field of a dataset other than the record.
    void setEnfoque(std::function<QWidget*(Dataset*, const QString&)> f) { enfoque_ = std::move(f); }

    bool graba();
    bool nuevo();
    bool borra();
    void cancela();
    // Moves the list a step after the save question and shows its record; false when it did not.
    bool mueve(ListCursor::Step step);
    // Moves the list to a row after the save question and shows its record.
    bool mueveA(int row);
    // Moves the list to the record's key (after a change stored outside the frame's save).
    bool localizaEnLista();
    // The save question before the window closes; false keeps it open.
    bool puedeCerrar();
    // Closes the window without asking: the record is gone or was never found.
    void cierraSinPreguntar();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void enfocaRechazo();

    EdicionRegistro& ed_;
    QPointer<QWidget> host_;
    FieldBinder* binder_;
    ListCursor* cursor_ = nullptr;
    QPointer<QObject> guardia_; // the cursor itself, when it is an object that may be destroyed
    bool cursorEsObjeto_ = false;
    QHash<int, std::function<void()>> acciones_;
    QStringList campos_;
    std::function<void()> muestra_;
    QPointer<QWidget> primerCampo_;
    std::function<QWidget*(Dataset*, const QString&)> enfoque_;
    bool cerrando_ = false;
    bool mueveGrabando_ = false;
    bool escapeCierra_ = false;
};

} // namespace krv3
