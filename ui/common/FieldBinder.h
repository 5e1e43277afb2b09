#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace krv3 {

class Dataset;

// Binds edit controls to the current record of a dataset: typing writes the field (the
// dataset enters edit state by itself), and refresh() shows the record's values again.
class FieldBinder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBinder(Dataset& ds, QObject* parent = nullptr);

    void bind(QLineEdit* edit, const QString& field);
    void bindMoney(QLineEdit* edit, const QString& field);
    void bind(QComboBox* combo, const QString& field); // editable text of the combo
    void bind(QCheckBox* check, const QString& field);
    void bind(QSpinBox* spin, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    void bindLabel(QLabel* label, const QString& field, std::function<QString(const QVariant&)> format = {});
    void refresh();
    // The control bound to a column (nullptr when none), to put the cursor where a rule refused.
    QWidget* control(const QString& field) const { return controls_.value(field); }

  private:
    Dataset& ds_;
    QHash<QString, QWidget*> controls_;
    bool updating_ = false;
    std::vector<std::function<void()>> loaders_;
};

} // namespace krv3
