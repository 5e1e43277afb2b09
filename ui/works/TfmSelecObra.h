#pragma once

#include "core/works/ListaObras.h"

#include <QDialog>
#include <QVariantMap>

class QLabel;
class QLineEdit;

namespace krv3 {

class AppContext;
class ListGrid;

// The common frame of the work and account pickers: "Nombre" and code boxes, the list,
// "Selecciona" and "Cancelar". The caller sets the inputs, shows the picker and, on OK,
// reads the chosen row.
class SelecObraBase : public QDialog {
    Q_OBJECT
  public:
    ListGrid* grid() const { return grid_; }
    QLineEdit* nombre() const { return edNombre_; }
    QLineEdit* codigo() const { return edCodigo_; }
    QVariantMap seleccion() const; // the chosen row by column (empty when the list is empty)
    QVariant valor(const QString& campo) const;
    virtual void buildList() = 0;
    void accept() override; // an empty list keeps the picker open

  protected:
    SelecObraBase(AppContext& ctx, const QString& objectName, const QString& caption,
                  const QString& codeCaption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    AppContext& ctx_;
    ListGrid* grid_;
    QLineEdit* edNombre_;
    QLineEdit* edCodigo_;
};

// "Selecciona Obra": an authorized work, within the user's work type and FiltroObras.
class TfmSelecObra : public SelecObraBase {
    Q_OBJECT
  public:
    explicit TfmSelecObra(AppContext& ctx, QWidget* parent = nullptr);
    // Inputs (the status input keeps its last value between pickers, like the others callers set).
    void setOficina(const QString& v) { filtro_.oficina = v; }
    void setEstatus(const QString& v) { filtro_.estatus = v; }
    void setTipoObra(const QString& v) { filtro_.tipoObra = v; }
    void setContrato(const QString& v) { filtro_.contrato = v; }
    void buildList() override;
    void muestraSql(); // "Análisis de SQL Usado"

  private:
    FiltroSelecObra filtro_;
};

// The account pickers of one work: account, sub-account or sub-sub-account.
class TfmSelecObraCuenta : public SelecObraBase {
    Q_OBJECT
  public:
    void setOficina(const QString& v) { filtro_.oficina = v; }
    void setObra(const QString& v) { filtro_.obra = v; }
    void setCuenta(const QString& v) { filtro_.cuenta = v; }
    void setSubCuenta(const QString& v) { filtro_.subCuenta = v; }
    void buildList() override;

  protected:
    TfmSelecObraCuenta(AppContext& ctx, NivelCuenta nivel, QWidget* parent);

  private:
    FiltroSelecCuenta filtro_;
};

class TfmSelecObraCta : public TfmSelecObraCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecObraCta(AppContext& ctx, QWidget* parent = nullptr);
};
class TfmSelecObraSCta : public TfmSelecObraCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecObraSCta(AppContext& ctx, QWidget* parent = nullptr);
};
class TfmSelecObraSSCta : public TfmSelecObraCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecObraSSCta(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace krv3
