#pragma once

#include <QDialog>
#include <QString>

class QCloseEvent;

namespace krv3 {

class AppContext;
class Dataset;

// A detail window over one record of a list: closing it, by the close button, Escape or the
// window frame, asks "¿ Desea Grabar Cambios ?" while the record has pending changes.
class DialogoDetalle : public QDialog {
    Q_OBJECT
  public:
    void reject() override;
    virtual bool graba() = 0; // post; false after telling the user why it failed

  protected:
    // pregunta: the caption of the save question ("Productos", "Proveedores").
    DialogoDetalle(AppContext& ctx, const QString& pregunta, QWidget* parent);
    virtual Dataset& registro() = 0;
    virtual void refresh() = 0;
    // OK saves, Cancel drops the changes; false when the save failed and the window must stay.
    bool askToSave();
    // Closes without asking: the record is gone or was never found.
    void cierraSinPreguntar();
    void closeEvent(QCloseEvent* event) override;

  private:
    AppContext& ctxDetalle_;
    QString pregunta_;
    bool closing_ = false;
};

} // namespace krv3
