#pragma once

#include "core/contracts/SaldoContrato.h"
#include "core/contracts/TotalesContrato.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;

namespace krv3 {

class AppContext;

// "Consulta de Presupuesto Disponible de Obra": the work budget of one node of a contract's tree
// (nivel 1 account, 2 sub-account, 3 sub-sub-account, 4 work) with what is left of it, and an
// indicator, green while both the remainder and the potential remainder are not below minus one
// cent, red otherwise. The codes and names of the levels below the chosen one are hidden.
class TfmContratoSaldo : public QDialog {
    Q_OBJECT
  public:
    TfmContratoSaldo(AppContext& ctx, const ClaveContrato& clave, const NodoSaldoContrato& nodo,
                     QWidget* parent = nullptr);
    ~TfmContratoSaldo() override;

    // Opens the window modally on the node.
    static void abre(AppContext& ctx, const ClaveContrato& clave, int nivel, const QString& obra,
                     const QString& cuenta, const QString& subCuenta, const QString& subSubCuenta,
                     QWidget* parent);

    const SaldoContrato& saldo() const { return saldo_; }
    // The box of a caption ("Presupuesto", "= Disponible", "Cuenta", ...); null when there is none.
    QLineEdit* campo(const QString& titulo) const { return campos_.value(titulo); }
    QLabel* indicador() const { return indicador_; }
    bool indicadorVerde() const;

  private:
    AppContext& ctx_;
    ClaveContrato clave_;
    NodoSaldoContrato nodo_;
    SaldoContrato saldo_;
    QHash<QString, QLineEdit*> campos_;
    QLabel* indicador_ = nullptr;
};

} // namespace krv3
