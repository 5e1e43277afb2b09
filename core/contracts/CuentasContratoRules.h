#pragma once

#include "core/data/Rules.h"

#include <QString>

namespace krv3 {

class AppContext;
class RegistroReglas;
struct ClaveContrato;

// Record rules of the works a contract covers (KRVContratoObra): defaults, position 65 to add
// or delete one, stamps and audit; a work that still has accounts is not deleted; after a
// delete the contract's totals and the work's contract amounts are recomputed.
class ObraContratoRules : public Rules {
  public:
    explicit ObraContratoRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforeInsert(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    AppContext& ctx_;
    QString audit_;
};

// Record rules of the three levels of a contract's account distribution (KRVContratoCuenta,
// KRVContratoSubCuenta, KRVContratoSubSubCuenta): defaults, position 65, the level's code padded
// to its digit count, at level 3 the peso amount from a dollar amount, stamps and audit; an
// account or sub-account with rows below it is not deleted; a sub-sub-account is deleted with its
// change orders. Every post and delete of a sub-sub-account recomputes the contract's totals in
// the same transaction and warns when the contract exceeds the works' budgets.
class CuentaContratoRules : public Rules {
  public:
    CuentaContratoRules(AppContext& ctx, int nivel) : ctx_(ctx), nivel_(nivel) {}

    static QString tabla(int nivel);

    void onNewRecord(Dataset& ds) override;
    void beforeInsert(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    AppContext& ctx_;
    int nivel_; // 1 account, 2 sub-account, 3 sub-sub-account
    QString audit_;
};

// Record rules of the change orders of a contract (KRVContratoSubSubCuentaA): defaults, position
// 69 to add one, the code padded, the peso amount from a dollar amount, its Tipo (ADITIVA,
// DEDUCTIVA, NA), the next number of its sub-sub-account, stamps and audit; every post and delete
// recomputes the contract's totals and warns when it exceeds the works' budgets.
class OrdenCambioRules : public Rules {
  public:
    explicit OrdenCambioRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforeInsert(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;

  private:
    void numera(Dataset& ds);
    AppContext& ctx_;
    QString audit_;
};

// Recomputes the contract's totals (ActualizaTotalesContrato) and tells, after a change of its
// distribution, when it exceeds the budget of its works' accounts or their global budget. The
// texts are warnings: they are shown and audited, nothing is refused. False when the recompute
// failed (already reported).
bool ActualizaContratoConAvisos(AppContext& ctx, const ClaveContrato& contrato);

// Registers the rules above by table.
void registraReglasCuentasContrato(RegistroReglas& r);

} // namespace krv3
