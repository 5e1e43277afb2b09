#include "core/orders/CuentasOrdenRules.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"
#include "core/orders/ClaveOrden.h"
#include "core/orders/TotalesOrden.h"
#include "core/works/CodigosCuenta.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const QString SinInformacion =
    QStringLiteral("No Factible Eliminar porque tiene Información Asociada. Verificar...");

ClaveOrden claveDe(const Dataset& ds, bool deleted) {
    const auto v = [&](const char* c) { return deleted ? ds.deletedValue(L(c)) : ds.value(L(c)); };
    return {v("Cia").toString(), v("Oficina").toString(), v("NumOC").toInt()};
}

// The work and contract of the row's order: from the header the datasets above this one follow,
// else from the stored header.
std::pair<QVariant, QVariant> obraYContrato(AppContext& ctx, const Dataset& ds) {
    for (const Dataset* m = ds.master(); m; m = m->master())
        if (m->table().name.compare(L("KRVOCC"), Qt::CaseInsensitive) == 0 &&
            (m->recNo() >= 0 || m->isEditing()))
            return {m->value(L("Obra")), m->value(L("Contrato"))};
    QSqlQuery q =
        ctx.db.exec(L("SELECT Obra, Contrato FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                    {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC"))});
    if (!q.next()) return {};
    return {q.value(0), q.value(1)};
}

// ds: the level-3 rows just changed. The roll-up rewrote the accounts and sub-accounts above
// them: the datasets that show those read them again, so that their next change or delete is
// made over what is stored.
void rollUpOrden(AppContext& ctx, const ClaveOrden& oc, Dataset& ds) {
    // A roll-up that fails undoes the row's change with it: the upper levels never miss a row.
    if (!ActualizaMontoCuentasOC(ctx, oc)) throw Abort();
    std::vector<Dataset*> cadena = {&ds};
    for (Dataset* m = ds.master(); m; m = m->master()) {
        const QString t = m->table().name;
        if (t.compare(L("KRVOCCuenta"), Qt::CaseInsensitive) != 0 &&
            t.compare(L("KRVOCSubCuenta"), Qt::CaseInsensitive) != 0)
            break;
        if (m->isEditing()) return; // read again once its own change is stored
        cadena.insert(cadena.begin(), m);
    }
    if (cadena.size() < 2) return;
    // The highest of them reads its rows again; each level below it returns to the row it stood on.
    std::vector<QVariantList> donde;
    for (Dataset* d : cadena) {
        QVariantList k;
        if (d->recNo() >= 0)
            for (const QString& c : d->table().key)
                k << d->value(c);
        donde.push_back(k);
    }
    cadena.front()->refresh();
    for (size_t i = 1; i < cadena.size(); ++i)
        if (!donde[i].isEmpty()) cadena[i]->locate(cadena[i]->table().key, donde[i]);
}

} // namespace

QString CuentaOrdenRules::tabla(int nivel) {
    return nivel == 1 ? L("KRVOCCuenta") : nivel == 2 ? L("KRVOCSubCuenta") : L("KRVOCSubSubCuenta");
}

void CuentaOrdenRules::numera(Dataset& ds) {
    const QVariant max =
        ctx_.db.scalar(L("SELECT MAX(Num) FROM KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? AND "
                         "NumOC = ? AND Cuenta = ? AND SubCuenta = ?"),
                       {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC")),
                        ds.value(L("Cuenta")), ds.value(L("SubCuenta"))});
    ds.setValue(L("Num"), (max.isNull() ? 0 : max.toLongLong()) + 1);
}

void CuentaOrdenRules::onNewRecord(Dataset& ds) {
    for (const char* c : {"Monto", "Ejercido", "MontoCancelado", "MontoAhorrado"})
        ds.setMoney(L(c), Money());
    SellaAlta(ctx_, ds);
    if (nivel_ == 3) {
        ds.setMoney(L("Dolares"), Money());
        ds.setValue(L("TipoCambio"), 1.0);
        ds.setValue(L("Num"), 1);
    }
    try {
        ctx_.db.withSavepoint([&] {
            const auto [obra, contrato] = obraYContrato(ctx_, ds);
            ds.setValue(L("Obra"), obra);
            ds.setValue(L("Contrato"), contrato);
        });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    if (nivel_ != 3) return;
    try {
        ctx_.db.withSavepoint([&] { numera(ds); });
    } catch (const DbError& e) {
        ds.setValue(L("Num"), 1);
        ctx_.ui.error(e.text());
    }
}

void CuentaOrdenRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert) {
        // A row typed under a parent still being added takes the parent's key once the parent is
        // stored (its post stores the rows below it); alone it is refused.
        if (const Dataset* m = ds.master()) {
            if (m->state() == Dataset::State::Insert) {
                ctx_.ui.beep();
                ctx_.ui.message(nivel_ == 1 ? L("La Ord.Compra aún no está grabada...")
                                : nivel_ == 2
                                    ? L("No Factible Agregar SubCuenta. Registrar Cuenta primero...")
                                    : L("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta "
                                        "primero..."));
                throw Abort();
            }
            if (m->recNo() >= 0) {
                QStringList enlace = {L("Cia"), L("Oficina"), L("NumOC")};
                if (nivel_ >= 2) enlace << L("Cuenta");
                if (nivel_ == 3) enlace << L("SubCuenta");
                for (const QString& c : enlace)
                    if (m->table().indexOf(c) >= 0) ds.setValue(c, m->value(c));
            }
        }
        if (ds.integer(L("NumOC")) <= 0) {
            ctx_.ui.beep();
            ctx_.ui.message(L("La Ord.Compra aún no está grabada..."));
            throw Abort();
        }
    }
    rellenaCodigos(ctx_.parametros, ds, nivel_);
    SellaCambio(ctx_, ds);
    if (ds.state() == Dataset::State::Insert && ds.text(L("Obra")).trimmed().isEmpty()) {
        const auto [obra, contrato] = obraYContrato(ctx_, ds);
        ds.setValue(L("Obra"), obra);
        ds.setValue(L("Contrato"), contrato);
    }
    if (nivel_ != 3) return;
    montoDesdeDolares(ds);
    // The ordinal of its sub-account as stored now: the codes may have been picked after the row
    // was added, and another row of the sub-account may have been stored meanwhile.
    if (ds.state() == Dataset::State::Insert) numera(ds);
}

Rules::PostErrorAction CuentaOrdenRules::onPostError(Dataset& ds, const DbError& e) {
    if (nivel_ != 3) return PostErrorAction::Fail;
    // Another row of the same sub-account took the ordinal meanwhile: the next one.
    return reintentaConOtroNumero(ds, e, [&] {
        numera(ds);
        return true;
    });
}

void CuentaOrdenRules::afterPost(Dataset& ds) {
    if (nivel_ == 3) rollUpOrden(ctx_, claveDe(ds, false), ds);
}

void CuentaOrdenRules::beforeDelete(Dataset& ds) {
    if (nivel_ == 3) return;
    QString sql = L("SELECT COUNT(*) FROM %1 WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ?")
                      .arg(tabla(nivel_ + 1));
    Binds binds = {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC")), ds.value(L("Cuenta"))};
    if (nivel_ == 2) {
        sql += L(" AND SubCuenta = ?");
        binds << ds.value(L("SubCuenta"));
    }
    if (ctx_.db.scalar(sql, binds).toLongLong() > 0) {
        ctx_.ui.beep();
        ctx_.ui.message(SinInformacion);
        throw Abort();
    }
}

void CuentaOrdenRules::afterDelete(Dataset& ds) {
    if (nivel_ == 3) rollUpOrden(ctx_, claveDe(ds, true), ds);
}

void CuentaOrdenRules::calcFields(Dataset& ds) {
    ds.setCalc(L("SaldoPendiente"),
               QVariant::fromValue(ds.money(L("Monto")) - ds.money(L("Ejercido")) -
                                   ds.money(L("MontoCancelado")) - ds.money(L("MontoAhorrado"))));
}

} // namespace krv3
