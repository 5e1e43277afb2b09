#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;

namespace krv3 {

class AppContext;
class CampoNumero;
class Dataset;
class FieldBinder;
class Navigator;

// A label or a field of the line window that belongs to one kind of document: nombre and caption
// of the control, columna of the document's header (cabecera) or of the line (importes).
// captura: an amount typed on the line rather than shown.
struct CampoLinea {
    const char* nombre;
    const char* caption;
    const char* columna;
    bool captura = false;
};

// What tells the line window of an order from the one of a reception.
struct FormaLinea {
    QString objeto;    // the window's object name
    QString titulo;    // its caption
    QString documento; // the caption of its questions: "Ord.Compra", "Recepción"
    std::vector<CampoLinea> cabecera; // header values shown first
    std::vector<CampoLinea> importes; // after the line's totals
};

// The product line of a purchasing document (an order or a reception), over its editor. The line
// rules recompute its amounts and the document's totals on every post.
class DialogoLinea : public QDialog {
    Q_OBJECT
  public:
    DialogoLinea(AppContext& ctx, Dataset& documento, Dataset& lineas, const FormaLinea& forma,
                 QWidget* parent = nullptr);

    // The product typed in "Producto": padded with zeros to six characters and looked up; a known
    // product fills the line and shows "Ok". Only while the line is being edited.
    void aplicaProducto();
    bool productoValido() const;
    // Enter in "Cantidad": a new line is posted and the next one started; an edited line is
    // posted and the window closes. False when the line could not be stored.
    bool capturaCantidad();
    // The cost typed with VAT ("Costo C/Iva"): Costo becomes the value without VAT.
    void asignaCostoConIva(double valor);
    void pideCostoConIva(); // double click on "Costo/U"
    bool graba();           // posts the line (clears an unchecked product code first)
    void nueva();           // appends a line with the generic product and selects the cost
    void setSoloLectura(bool on);
    void refresh();
    QLineEdit* producto() const { return edProducto_; }
    CampoNumero* cantidad() const { return edCantidad_; }
    CampoNumero* costo() const { return edCosto_; }
    QLabel* valido() const { return lbValido_; }
    Navigator* navigator() const { return navigator_; }
    FieldBinder* binder() const { return binder_; }
    void setEjecutaDialogo(std::function<bool(QDialog&)> f) { ejecuta_ = std::move(f); }

  signals:
    void lineaGrabada(); // the document's totals changed

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    bool puedeCerrar();
    AppContext& ctx_;
    Dataset& documento_;
    Dataset& lineas_;
    QString nombreDocumento_;
    FieldBinder* binder_ = nullptr;
    QLineEdit* edProducto_ = nullptr;
    CampoNumero* edCantidad_ = nullptr;
    CampoNumero* edCosto_ = nullptr;
    QLabel* lbValido_ = nullptr;
    QWidget* datos_ = nullptr;
    Navigator* navigator_ = nullptr;
    bool aplicando_ = false;
    std::function<bool(QDialog&)> ejecuta_;
};

} // namespace krv3
