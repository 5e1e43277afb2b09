#pragma once

#include "core/data/Rules.h"

#include <QDate>
#include <QString>

namespace krv3 {

class AppContext;

// Record rules of the product catalog (KRVProducto), whichever window edits it.
class ProductoRules : public Rules {
  public:
    explicit ProductoRules(AppContext& ctx) : ctx_(ctx) {}

    void beforeInsert(Dataset& ds) override; // position 21
    void onNewRecord(Dataset& ds) override;  // defaults
    void beforePost(Dataset& ds) override;   // stamps and the six-digit code
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void beforeDelete(Dataset& ds) override; // position 22

  private:
    bool asignaCodigo(Dataset& ds);
    AppContext& ctx_;
};

// Records a goods movement of a product: on an entry its last cost (after both price
// reductions) and, when given, its last dollar cost go to the sibling system's product
// table. Returns the success flag the callers read.
struct MovimientoProducto {
    QString tipo; // "ENTRADA", "ENTRADA-INT", "SALIDA", "SALIDA PEND"
    QString codigo;
    double costoUnitario = 0;
    double costoUnitarioDolares = 0;
    double porcDesc = 0;
    double porcDesc2 = 0;
    QDate fecha;
};
bool RegistraMovimientoProducto(AppContext& ctx, const MovimientoProducto& m);

} // namespace krv3
