#pragma once

#include "core/data/Dataset.h"
#include "core/data/DocumentosAdjuntos.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTableWidget;
class QVBoxLayout;

namespace krv3 {

class AppContext;
class Navigator;

// The window of the files attached to one record: a grid of its document rows with a navigator.
// Insert asks for a file ("Selecciona Documento") and copies it into the documents folder under
// the name the system builds; delete removes the row and its file after asking; a double click
// or Enter opens the file with the desktop's application. Each kind of record gives its table,
// its rules, its grid columns and the header above the grid.
class VentanaDocumentos : public QDialog {
    Q_OBJECT
  public:
    struct Columna {
        QString campo;
        QString titulo;
    };

    ~VentanaDocumentos() override;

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
    // rules may be null: the table's registered rules are used then.
    VentanaDocumentos(AppContext& ctx, const TipoDocumentoAdjunto& tipo, std::unique_ptr<Rules> rules,
                      const QString& objectName, const QString& title, std::vector<Columna> columnas,
                      QWidget* parent);
    // Where a window puts what it shows above the navigator.
    QVBoxLayout* encabezado() const { return encabezado_; }
    // Reads the owner's rows; the window calls it once its header is set up.
    void abreDocumentos(const QString& condition, const Binds& binds);
    void refresh();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx_;

  private:
    const TipoDocumentoAdjunto& tipo_;
    std::unique_ptr<Rules> rules_;
    Dataset docs_;
    std::vector<Columna> columnas_;
    QVBoxLayout* encabezado_;
    QTableWidget* table_;
    Navigator* navigator_;
    std::function<QString()> eligeArchivo_;
};

} // namespace krv3
