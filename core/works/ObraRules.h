#pragma once

#include "core/common/Money.h"
#include "core/data/Rules.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace krv3 {

class AppContext;
class Database;

// Record rules of the works (KRVObra), whichever window edits them: defaults, the checks
// before a post, the work number drawn from the office counter, stamps and audit rows.
class ObraRules : public Rules {
  public:
    explicit ObraRules(AppContext& ctx) : ctx_(ctx) {}

    void beforeInsert(Dataset& ds) override; // position 41
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override; // refused while the work has accounts
    void afterDelete(Dataset& ds) override;  // the work's child rows
    void calcFields(Dataset& ds) override;

  private:
    bool asignaNumero(Dataset& ds);
    AppContext& ctx_;
    QString audit_;
    bool numeroDeFolio_ = false;
};

enum class NivelCuenta { Cuenta = 1, SubCuenta = 2, SubSubCuenta = 3 };

// Record rules of the three levels of a work's account tree (KRVObraCuenta,
// KRVObraSubCuenta, KRVObraSubSubCuenta).
class CuentaObraRules : public Rules {
  public:
    CuentaObraRules(AppContext& ctx, NivelCuenta nivel) : ctx_(ctx), nivel_(nivel) {}

    static QString tabla(NivelCuenta nivel);
    static QString columnaCodigo(NivelCuenta nivel);

    void beforeInsert(Dataset& ds) override; // position 45
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override; // the level's code padded to its digit count
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override; // position 45; refused while it has children
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    QString textoAudit(const QString& prefix, Dataset& ds, bool deleted) const;
    AppContext& ctx_;
    NivelCuenta nivel_;
    QString audit_;
};

// Record rules of the dated budget entries of a sub-sub-account (KRVObraPresupuesto).
// Every post and delete recomputes the work's budget totals.
class PresupuestoObraRules : public Rules {
  public:
    explicit PresupuestoObraRules(AppContext& ctx) : ctx_(ctx) {}

    void beforeInsert(Dataset& ds) override; // position 46
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override; // position 46
    void afterDelete(Dataset& ds) override;

  private:
    AppContext& ctx_;
    QString audit_;
};

// The amounts a work or account node carries, and what is derived from them.
struct ImportesObra {
    Money presupuesto, presupuestoAgregado, comprometido, porPagar, ejercido, ahorrado, potencial;
    Money retencionIVA, retencionISR;
};
struct CalculoObra {
    Money presupuestoTotal;
    Money presupuestoRestante; // the available budget, "Disponible"
    Money disponiblePotencial;
    bool estatusPresupuesto = false; // within budget down to minus one cent
    bool estatusPotencial = false;
    Money comprometidoSRet;
    Money ejercidoSRet;
};
CalculoObra CalculaObra(const ImportesObra& i);

// Sums the budget entries of one work into its sub-sub-accounts, sub-accounts, accounts and
// the work itself, in one transaction; a node without entries gets 0. Throws DbError.
void RecalculaPresupuestoObra(Database& db, const QString& oficina, const QString& obra,
                              const QDateTime& stamp);
// The same for the session, reporting a failure ("Error al Actualizar Totales de Obra: ...").
bool ActualizaTotalesObra(AppContext& ctx, const QString& oficina, const QString& obra);

// A finished ("TERMINADA") work is read only: no account or budget entry of it may be added,
// changed or deleted. Refuses with a beep and the message (throws Abort); the rules of the
// account tree and of the budget entries run it on every insert, post and delete.
void VerificaObraNoTerminada(AppContext& ctx, const QVariant& oficina, const QVariant& obra);

// Deletes the current work or account node of the dataset with its rules' guards and every
// child row, all in one transaction. False when refused or failed (nothing is deleted).
bool EliminaObra(AppContext& ctx, Dataset& obras);
bool EliminaCuentaObra(AppContext& ctx, Dataset& cuentas);

} // namespace krv3
