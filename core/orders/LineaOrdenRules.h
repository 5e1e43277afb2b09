#pragma once

#include "core/common/Money.h"
#include "core/data/Rules.h"

namespace krv3 {

class AppContext;

// What one order line is worth, from its quantity, unit cost and percents. The amounts are
// exact to four decimals; the order's totals are the sums of these, rounded to cents.
struct DatosLineaOC {
    double cantidad = 0;
    Money costo;
    double porcDesc = 0;
    double porcDesc2 = 0;
    double porcIva = 0;
    double retencionIvaPorc = 0;
    double retencionISRPorc = 0;
};
struct CalculoLineaOC {
    Money costoUCDesc;    // unit cost after both discounts
    Money costoCIva;      // unit cost with VAT, before discounts
    Money costoCIvaCDesc; // unit cost with VAT after discounts
    Money subTotal1;      // quantity times the discounted cost
    Money totalIva;
    Money retencionIva;
    Money retencionISR;
    Money total; // subTotal1 + totalIva - retencionISR - retencionIva
};
CalculoLineaOC CalculaLineaOC(const DatosLineaOC& d);

// Record rules of the order lines (KRVOCD): the order's key and supplier, the supplier's VAT and
// withholding percents, the next line number; a line needs a product, a quantity above zero and
// no negative cost or percent; every post and delete recomputes the order's totals in the same
// transaction (a failed recompute keeps the line as it was).
class LineaOrdenRules : public Rules {
  public:
    explicit LineaOrdenRules(AppContext& ctx) : ctx_(ctx) {}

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

} // namespace krv3
