#pragma once

#include "core/contracts/ListaContratos.h"
#include "ui/works/TfmSelecObra.h"

namespace krv3 {

// "Selecciona Contrato": contracts of the caller's parameters and boxes, and below them the works
// of the current contract; "Selecciona" needs both a contract and a work. After OK the caller
// reads the contract row (seleccion(), valor()) and the work row (obra()).
class TfmSelecContrato : public SelecObraBase {
    Q_OBJECT
  public:
    explicit TfmSelecContrato(AppContext& ctx, QWidget* parent = nullptr);
    void setCia(const QString& v) { filtro_.cia = v; }
    void setOficina(const QString& v) { filtro_.oficina = v; }
    void setProveedor(const QString& v) { filtro_.proveedor = v; }
    void setEstatus(const QString& v) { filtro_.estatus = v; }
    void setObra(const QString& v) { filtro_.obra = v; }
    void setTipoObra(const QString& v) { filtro_.tipoObra = v; }
    ListGrid* obras() const { return obras_; }
    QVariant obra(const QString& campo) const; // of the current work row
    void buildList() override;
    void accept() override; // refused without a contract or a work
    void muestraSql();      // "Análisis de SQL Usado"

  private:
    void buildObras();
    FiltroSelecContrato filtro_;
    ListGrid* obras_;
};

// The account pickers of a contract's work, one per level, and the change-order picker.
class TfmSelecContratoCuenta : public SelecObraBase {
    Q_OBJECT
  public:
    void setCia(const QString& v) { filtro_.cia = v; }
    void setOficina(const QString& v) { filtro_.oficina = v; }
    void setContrato(const QString& v) { filtro_.contrato = v; }
    void setObra(const QString& v) { filtro_.obra = v; }
    void setCuenta(const QString& v) { filtro_.cuenta = v; }
    void setSubCuenta(const QString& v) { filtro_.subCuenta = v; }
    void buildList() override;
    void accept() override; // no emptiness check here: the caller reads what is current
    void muestraSql();

  protected:
    // ordenCambio: the change-order picker, whose code box is a sub-sub-account code.
    TfmSelecContratoCuenta(AppContext& ctx, NivelCuenta nivel, bool ordenCambio, QWidget* parent);

  private:
    FiltroSelecCuentaContrato filtro_;
    bool ordenCambio_;
};

class TfmSelecContratoCta : public TfmSelecContratoCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecContratoCta(AppContext& ctx, QWidget* parent = nullptr);
};
class TfmSelecContratoSCta : public TfmSelecContratoCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecContratoSCta(AppContext& ctx, QWidget* parent = nullptr);
};
class TfmSelecContratoSSCta : public TfmSelecContratoCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecContratoSSCta(AppContext& ctx, QWidget* parent = nullptr);
};
class TfmSelecContratoSSCtaA : public TfmSelecContratoCuenta {
    Q_OBJECT
  public:
    explicit TfmSelecContratoSSCtaA(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace krv3
