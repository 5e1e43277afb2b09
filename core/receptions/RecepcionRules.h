#pragma once

#include "core/data/Rules.h"

#include <QString>

namespace krv3 {

class AppContext;
class Dataset;
class RegistroReglas;

// Record rules of the reception header (KRVRecC), whichever window or tool edits it: the defaults
// of a new reception, the exchange rate and the required fields, the change stamp, the number
// drawn from the office's counter (a new one when another reception took it meanwhile), the
// accounting entry number when the accounting interface is on, the audit rows; a reception that
// was processed and not cancelled is not deleted, and one that may be goes with its lines,
// payments and distribution in the same unit.
class RecepcionRules : public Rules {
  public:
    explicit RecepcionRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
    bool alta_ = false;
    bool otraMoneda_ = false; // the post changes the currency or the rate of a stored reception
};

// Record rules of the reception lines (KRVRecD): the reception's key, supplier and order, the
// supplier's VAT and withholding percents, the next line number; a line needs a product and a
// quantity other than zero; every post and delete recomputes the reception's totals in the same
// unit (a failed recompute keeps the line as it was); the line's calculated amounts.
class LineaRecepcionRules : public Rules {
  public:
    explicit LineaRecepcionRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    void numera(Dataset& ds);
    AppContext& ctx_;
};

// Record rules of the four levels of a reception's distribution (KRVRecObra 0, KRVRecCuenta 1,
// KRVRecSubCuenta 2, KRVRecSubSubCuenta 3): the parent's key, the header's contract and order,
// zero amounts and the creation stamp; at level 3 the header's rate and the next Num of its
// sub-account, and the peso amount from a dollar amount; the level's code padded to its digit
// count and the change stamp; a row with rows below it is not deleted; every post and delete of a
// level-3 row rolls the reception's distribution up in the same unit.
class CuentaRecepcionRules : public Rules {
  public:
    CuentaRecepcionRules(AppContext& ctx, int nivel) : ctx_(ctx), nivel_(nivel) {}

    static QString tabla(int nivel);

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;

  private:
    void numera(Dataset& ds);
    AppContext& ctx_;
    int nivel_;
};

// Deletes the current reception of the dataset with its lines, payments and distribution, in one
// unit; a failure is reported ("Error al Eliminar Tablas Asociadas a KRVRecC de Recepción: " and
// the key) and nothing is deleted. False when refused or failed.
bool EliminaRecC(AppContext& ctx, Dataset& recepciones);

// Registers the rules of the six reception tables.
void registraReglasRecepciones(RegistroReglas& r);

} // namespace krv3
