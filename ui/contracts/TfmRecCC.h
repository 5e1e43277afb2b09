#pragma once

#include "core/contracts/TotalesContrato.h"
#include "core/data/Dataset.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;

namespace krv3 {

class AppContext;

// "Análisis de Contrato": the amounts, balances and percentages of one contract, read only, as the
// contract's record rules compute them.
class TfmRecCC : public QDialog {
    Q_OBJECT
  public:
    TfmRecCC(AppContext& ctx, const ClaveContrato& clave, QWidget* parent = nullptr);
    ~TfmRecCC() override;

    // Shows the dialog modally on the contract; nothing when the contract does not exist.
    static void muestra(AppContext& ctx, const ClaveContrato& clave, QWidget* parent);

    bool encontrado() const { return contrato_.recordCount() > 0; }
    // The box of a caption ("Monto Contrato", "= Disponible", "% Ejercido", ...); null when none.
    QLineEdit* campo(const QString& titulo) const { return campos_.value(titulo); }
    QCheckBox* marca(const QString& titulo) const { return marcas_.value(titulo); }

  private:
    AppContext& ctx_;
    ClaveContrato clave_;
    Dataset contrato_;
    QHash<QString, QLineEdit*> campos_;
    QHash<QString, QCheckBox*> marcas_;
};

} // namespace krv3
