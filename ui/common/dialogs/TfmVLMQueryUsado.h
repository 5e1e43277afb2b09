#pragma once

#include "ui/common/dialogs/GenericDialog.h"

class QPlainTextEdit;

namespace krv3 {

// Shows a text, read-only, with a vertical scroll bar ("Análisis de SQL Usado": the SQL
// text of the query behind a list).
class TfmVLMQueryUsado : public GenericDialog {
    Q_OBJECT
  public:
    explicit TfmVLMQueryUsado(UiPort& ui, QWidget* parent = nullptr);

    void setTexto(const QString& text);
    QString texto() const;

  private:
    QPlainTextEdit* mmQuery_;
};

} // namespace krv3
