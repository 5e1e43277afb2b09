#pragma once

#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"

#include <QDialog>

class QCheckBox;

namespace krv3 {

class AppContext;
class DatasetGrid;

// "Anexos Requeridos de Contrato": the annexes one contract requires, typed in the grid (the
// description, whether it was delivered and when). Every stored or deleted annex recomputes the
// contract's FormatoAnexosCompletos, shown below the grid.
class TfmContratoAnexo : public QDialog {
    Q_OBJECT
  public:
    TfmContratoAnexo(AppContext& ctx, const ClaveContrato& clave, QWidget* parent = nullptr);
    ~TfmContratoAnexo() override;

    // Opens the window modally on the contract (position 64; a contract that does not exist is
    // told).
    static void abre(AppContext& ctx, const ClaveContrato& clave, QWidget* parent);

    bool contratoEncontrado() const { return contrato_.recordCount() > 0; }
    bool agrega(); // navigator's insert: a new annex row to type in
    bool graba();  // stores the annex being typed
    bool borra();  // deletes the current annex
    Dataset& anexos() { return anexos_; }
    Dataset& contrato() { return contrato_; }
    DatasetGrid* grid() const { return grid_; }
    QCheckBox* completos() const { return completos_; }

  protected:
    void reject() override; // closing with an annex being typed asks to store it

  private:
    void releeContrato();

    AppContext& ctx_;
    ClaveContrato clave_;
    Dataset contrato_;
    Dataset anexos_;
    DatasetGrid* grid_;
    QCheckBox* completos_;
};

} // namespace krv3
