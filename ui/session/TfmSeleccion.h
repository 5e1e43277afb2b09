#pragma once

#include <QDialog>
#include <QVariant>

#include <vector>

namespace krv3 {

class AppContext;
class ListGrid;
struct DefinicionLista;

// The small read-only pickers of the session (company, office, work type, cancellation
// reason): a list, "Acepta" and "Cancelar"; a double click also accepts.
class TfmSeleccion : public QDialog {
    Q_OBJECT
  public:
    // The list shows the definition's visible columns, each as wide as anchos says (pixels).
    TfmSeleccion(AppContext& ctx, const QString& caption, const DefinicionLista& lista,
                 const QString& devuelve, const std::vector<int>& anchos, QWidget* parent = nullptr);

    // Puts the list on the current value before it is shown.
    void posiciona(const QVariant& value);
    // The chosen row's value (null when the list was empty).
    QVariant valor() const;
    ListGrid* grid() const { return grid_; }
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What "Acepta" does with an empty list: by default nothing is chosen and the picker closes.
    virtual bool aceptaVacio() { return true; }
    AppContext& ctx_;

  private:
    ListGrid* grid_;
    QString devuelve_;
};

class TfmSeleccCia : public TfmSeleccion {
    Q_OBJECT
  public:
    explicit TfmSeleccCia(AppContext& ctx, QWidget* parent = nullptr);
};

class TfmSeleccOficina : public TfmSeleccion {
    Q_OBJECT
  public:
    explicit TfmSeleccOficina(AppContext& ctx, QWidget* parent = nullptr);
};

class TfmSeleccTipoObra : public TfmSeleccion {
    Q_OBJECT
  public:
    explicit TfmSeleccTipoObra(AppContext& ctx, QWidget* parent = nullptr);
    // A user bound to a work type may not pick another: beep and "No Factible Seleccionar
    // Tipo de Obra".
    static bool permitido(AppContext& ctx);
};

class TfmSelecMotivoC : public TfmSeleccion {
    Q_OBJECT
  public:
    explicit TfmSelecMotivoC(AppContext& ctx, QWidget* parent = nullptr);

  protected:
    bool aceptaVacio() override;
};

} // namespace krv3
