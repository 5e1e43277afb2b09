#pragma once

#include "core/catalogs/ProveedorRules.h"
#include "core/data/Dataset.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace krv3 {

class AppContext;
class Navigator;

// "Documentos Asociados a Proveedor": the files attached to one supplier. Insert copies a
// chosen file into the documents folder, delete removes the row and its file after asking,
// a double click or Enter opens the file with the desktop's application.
class TfmProvDoc : public QDialog {
    Q_OBJECT
  public:
    TfmProvDoc(AppContext& ctx, Dataset& proveedor, QWidget* parent = nullptr);
    ~TfmProvDoc() override;

    // Where the file to attach comes from ("Selecciona Documento"); tests replace it.
    void setEligeArchivo(std::function<QString()> f) { eligeArchivo_ = std::move(f); }

    bool agrega(); // navigator's insert
    bool borra();  // navigator's delete: asks first; nothing on an empty list
    bool abre();   // the current document
    void setCurrentRow(int row);
    Dataset& documentos() { return docs_; }
    QTableWidget* tabla() const { return table_; }
    Navigator* navigator() const { return navigator_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();

    AppContext& ctx_;
    Dataset& prov_;
    ProveedorDocRules rules_;
    Dataset docs_;
    QTableWidget* table_;
    Navigator* navigator_;
    std::function<QString()> eligeArchivo_;
};

} // namespace krv3
