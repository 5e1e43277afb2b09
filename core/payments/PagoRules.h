#pragma once

#include "core/data/Rules.h"
#include "core/receptions/ClaveRecepcion.h"

#include <QDateTime>
#include <QString>

namespace krv3 {

class AppContext;
class Database;
class Dataset;
class RegistroReglas;

// Record rules of the payment rows of a reception (KRVRecPago): the defaults a new payment
// takes from its reception, the checks before a post, the number drawn from the office's
// counter FolioRecepcionPago (the next one when another payment took it meanwhile), the audit
// rows, and after every post or delete the reception's Pagado, NCredito, Saldo and Estatus and
// the work, contract and order amounts that depend on them, in the same unit as the row: when
// they cannot be brought up to date the row is not stored (or not deleted) either.
class PagoRules : public Rules {
  public:
    explicit PagoRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
    QString audit_;
    ClaveRecepcion anterior_; // the reception the edited row belonged to before the post
};

// A new payment row of the reception its key names takes from it the invoice, order, supplier,
// currency, rate, buyer and work type, its due date (the reception's date plus its term) and its
// invoice date. Nothing when the key names no reception.
void ValoresDeRecepcion(Database& db, Dataset& pago);

// Recomputes, from the stored payment rows, Pagado (paid payments), NCredito (paid credit
// notes), Saldo and Estatus of the reception, and then the order's exercised amounts and, for
// each work of the reception, its committed, payable and exercised amounts. A cancelled
// reception is left alone. The reception row is locked first, so two clients changing payments
// of the same reception at once both count each other's rows. Throws DbError.
void RecalculaPagosRecepcion(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp);
// The same, reporting a failure ("Error al Actualizar Estatus de Recepción: " and the key);
// false then, and the caller undoes its change.
bool ActualizaPagosRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

void registraReglasPagos(RegistroReglas& r);

} // namespace krv3
