#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace krv3 {

class CampoFecha;
class CampoNumero;
class Dataset;
class UiPort;

// Binds edit controls to the current record of a dataset: typing writes the field (the
// dataset enters edit state by itself), and refresh() shows the record's values again.
// Number and date fields write only what they show: a text they cannot read is never taken,
// and valida() stops a save while any field holds one.
class FieldBinder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBinder(Dataset& ds, QObject* parent = nullptr);

    void bind(QLineEdit* edit, const QString& field);
    // An amount (money column), quantity or percentage (real column): an emptied field is zero.
    void bind(CampoNumero* edit, const QString& field);
    // A date: an emptied field is no date.
    void bind(CampoFecha* edit, const QString& field);
    // A percentage: from 0 to 100, whole for an integer column; a text it cannot read is refused.
    void bindPorcentaje(CampoNumero* edit, const QString& field);
    // A choice shown by its text and stored by its key (a catalog's name for its code). A stored
    // key missing from the choices is still shown, as itself, and kept.
    using Opciones = std::vector<std::pair<QString, QVariant>>; // shown text, stored key
    void bindLookup(QComboBox* combo, const QString& field, const Opciones& opciones);
    // A value computed from the record, read only, shown again whenever the record changes.
    void bindCalculado(QLabel* label, std::function<QString()> calculo);
    void bindCalculado(QLineEdit* edit, std::function<QString()> calculo);
    void bind(QComboBox* combo, const QString& field); // editable text of the combo
    void bind(QCheckBox* check, const QString& field);
    void bind(QSpinBox* spin, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    void bindLabel(QLabel* label, const QString& field, std::function<QString(const QVariant&)> format = {});
    void refresh();
    // Where a field left with a text it cannot read says so at once (a message box on the desktop).
    void setUi(UiPort* ui) { ui_ = ui; }
    // True when every number and date field holds what it can read; otherwise tells why
    // (beep and message), puts the cursor in the first such field and returns false.
    bool valida(UiPort& ui);
    // The control bound to a column (nullptr when none), to put the cursor where a rule refused.
    QWidget* control(const QString& field) const { return controls_.value(field); }
    // Stores the record: valida(), then guarda; where guarda names the field it refused, the
    // cursor goes to that field's control. False when either stopped the store.
    bool graba(UiPort& ui, const std::function<bool(QString* campo)>& guarda);

  private:
    void escribe(const QString& field, const QVariant& value);

    Dataset& ds_;
    QHash<QString, QWidget*> controls_;
    bool updating_ = false;
    UiPort* ui_ = nullptr;
    std::vector<std::function<void()>> loaders_;
    std::vector<std::function<void()>> calculados_; // also run on every change of the record
    struct Revision {
        QWidget* campo;
        std::function<QString()> error; // empty when the field's text can be read
    };
    std::vector<Revision> revisiones_;
};

} // namespace krv3
