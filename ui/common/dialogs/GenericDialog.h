#pragma once

#include <QDialog>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace krv3 {

class UiPort;

// What the small capture dialogs share: a fixed size, the "Aceptar" and "Cancelar"
// buttons (Enter presses "Aceptar", Escape and "Cancelar" close without any check) and the
// port for their beeps and messages. Each dialog checks its values in accept().
class GenericDialog : public QDialog {
    Q_OBJECT
  public:
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    GenericDialog(UiPort& ui, const QString& caption, QWidget* parent);

    // Lays out content above the button row; call once from the dialog's constructor.
    void setContent(QLayout* content);

    // The widget helpers every dialog uses to name its controls.
    static QLineEdit* newLineEdit(const QString& objectName, const QString& accessibleName);
    static QLabel* newBoldLabel(const QString& objectName, const QString& text);
    // Focus into the box and select its whole content, so that typing replaces the preset.
    static void focusAndSelect(QLineEdit* edit);

    UiPort& ui_;

  private:
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace krv3
