#pragma once

#include "core/data/Rules.h"

#include <QString>

namespace krv3 {

class AppContext;
class Dataset;
class RegistroReglas;

// Record rules of the order header (KRVOCC), whichever window or tool edits it: the defaults of a
// new order, the exchange rate and the required fields, the change stamp, the number drawn from
// the office's counter (a new one when another order took it meanwhile), the audit rows, the
// delete of the order's lines and distribution with it, and EsPedido.
class OrdenRules : public Rules {
  public:
    explicit OrdenRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override; // the order's lines and three distribution levels
    void afterDelete(Dataset& ds) override;  // audit
    void calcFields(Dataset& ds) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
    QString audit_;
};

// Deletes the current order of the dataset with its lines and distribution, in one transaction;
// a failure is reported ("Error al Eliminar Tablas Asociadas a KRVOCC de O.C.: " and the key) and
// nothing is deleted. False when refused or failed.
bool EliminaOC(AppContext& ctx, Dataset& ordenes);

// Registers the rules of the five order tables.
void registraReglasOrdenes(RegistroReglas& r);

} // namespace krv3
