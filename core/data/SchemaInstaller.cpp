#include "core/data/SchemaInstaller.h"

#include "core/data/Database.h"
#include "core/data/SchemaCatalog.h"

#include <QSqlQuery>

#include <functional>
#include <vector>

namespace krv3 {

namespace {

// SQLite keeps NUMERIC as a binary double, so a sum or a product computed by a statement can
// land a little off its four decimals (6684719.080000001). These triggers round every amount
// any statement writes to the double nearest its four decimals — the value a bound Money
// becomes — so what is stored is exactly what Money holds, whatever wrote it.
void redondeoDeImportes(Database& db) {
    if (db.dialect().engine() != Engine::SQLite) return; // NUMERIC(19,4) is exact there
    const SchemaCatalog& catalog = SchemaCatalog::instance();
    for (const QString& name : catalog.tableNames()) {
        const TableDef& t = catalog.require(name);
        QStringList inexact, sets;
        for (const ColumnDef& c : t.columns) {
            if (c.type != ColumnType::Money) continue;
            inexact << QStringLiteral("NEW.%1 IS NOT ROUND(NEW.%1, 4)").arg(c.name);
            sets << QStringLiteral("%1 = ROUND(%1, 4)").arg(c.name);
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(%2, 4) WHERE %2 IS NOT ROUND(%2, 4)")
                        .arg(t.name, c.name));
        }
        if (sets.isEmpty()) continue;
        for (const char* event : {"INSERT", "UPDATE"}) {
            const QString e = QString::fromLatin1(event);
            db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS krv3_importes_%1_%2 AFTER %3 ON %2 "
                                   "FOR EACH ROW WHEN %4 BEGIN UPDATE %2 SET %5 WHERE rowid = NEW.rowid; END")
                        .arg(e.toLower(), t.name, e, inexact.join(QStringLiteral(" OR ")),
                             sets.join(QStringLiteral(", "))));
        }
    }
}

// The budget roll-up reads a work's entries grouped by leaf, and its flagged added amounts
// from the few entries that carry a flag: one index holds every column the first read needs,
// and a partial one holds only the flagged entries, so neither read visits the table rows.
void indicesDeRollUp(Database& db) {
    db.exec(QStringLiteral("CREATE INDEX ix_KRVObraPresupuesto_Suma ON KRVObraPresupuesto (Oficina, Obra, Cuenta, "
                           "SubCuenta, SubSubCuenta, Presupuesto, PresupuestoAgregado, Potencial)"));
    db.exec(QStringLiteral("CREATE INDEX ix_KRVObraPresupuesto_Agregados ON KRVObraPresupuesto (Oficina, Obra, "
                           "PresupuestoAgregadoC, PresupuestoAgregadoF, PresupuestoAgregado) "
                           "WHERE PresupuestoAgregadoC = 1 OR PresupuestoAgregadoF = 1"));
}

// The contract refresh sums the contract rows of a work by node, across all the work's contracts,
// and a contract's change orders by sub-sub-account: each read is held by one index that carries
// the amounts it sums (the narrower indexes they replace were their prefixes). A work's leaf is
// found by its whole key: the search index by sub-sub-account code carries the rest of the key,
// so a lookup of one leaf never walks every leaf of the work with the same code.
void indicesDeContratos(Database& db) {
    const auto exec = [&](const char* sql) { db.exec(QString::fromUtf8(sql)); };
    exec("DROP INDEX ix_KRVContratoSubSubCuenta_Oficina_Obra_Cuenta_SubCuenta");
    exec("DROP INDEX ix_KRVContratoSubCuenta_Oficina_Obra_Cuenta_SubCuenta");
    exec("DROP INDEX ix_KRVContratoCuenta_Oficina_Obra_Cuenta");
    exec("CREATE INDEX ix_KRVContratoSubSubCuenta_Suma ON KRVContratoSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, "
         "SubSubCuenta, Monto, MontoAgregado, Ejercido)");
    exec("CREATE INDEX ix_KRVContratoSubCuenta_Suma ON KRVContratoSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Monto, "
         "MontoAgregado, Ejercido)");
    exec("CREATE INDEX ix_KRVContratoCuenta_Suma ON KRVContratoCuenta (Oficina, Obra, Cuenta, Monto, MontoAgregado, "
         "Ejercido)");
    exec("CREATE INDEX ix_KRVContratoSubSubCuentaA_Suma ON KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, "
         "Cuenta, SubCuenta, SubSubCuenta, MontoAgregado, Dolares)");
    exec("DROP INDEX ix_KRVObraSubSubCuenta_Oficina_Obra_SubSubCuenta");
    exec("CREATE INDEX ix_KRVObraSubSubCuenta_Oficina_Obra_SubSubCuenta ON KRVObraSubSubCuenta (Oficina, Obra, "
         "SubSubCuenta, Cuenta, SubCuenta)");
}

struct Step {
    int version;
    std::function<void(Database&)> apply;
};

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {
        {1,
         [](Database& db) {
             for (const QString& statement : SchemaCatalog::instance().statements()) {
                 // The sibling system's tables may already exist on a shared server.
                 const bool sibling = statement.contains(QLatin1String("TABLE QAL"), Qt::CaseInsensitive) ||
                                      statement.contains(QLatin1String("ON QAL"), Qt::CaseInsensitive);
                 if (sibling) {
                     QString s = statement;
                     s.replace(QLatin1String("CREATE TABLE "), QLatin1String("CREATE TABLE IF NOT EXISTS "));
                     s.replace(QLatin1String("CREATE INDEX "), QLatin1String("CREATE INDEX IF NOT EXISTS "));
                     db.exec(s);
                 } else {
                     db.exec(statement);
                 }
             }
         }},
        {2, redondeoDeImportes},
        {3, indicesDeRollUp},
        {4, indicesDeContratos},
    };
    return all;
}

bool tableExists(Database& db, const QString& name) {
    return db.exec(db.dialect().tablesLikeSql(), {name.toLower()}).next();
}

} // namespace

int SchemaInstaller::currentVersion() {
    return steps().back().version;
}

int SchemaInstaller::installedVersion(Database& db) {
    if (!tableExists(db, QStringLiteral("KRV3Esquema"))) return 0;
    return db.scalar(QStringLiteral("SELECT MAX(Version) FROM KRV3Esquema")).toInt();
}

bool SchemaInstaller::hasTables(Database& db) {
    return db.exec(db.dialect().tablesLikeSql(), {QStringLiteral("krv%")}).next();
}

int SchemaInstaller::upgrade(Database& db) {
    int applied = 0;
    Transaction t(db);
    if (!tableExists(db, QStringLiteral("KRV3Esquema")))
        db.exec(QStringLiteral("CREATE TABLE KRV3Esquema (Version INTEGER NOT NULL, Aplicada TIMESTAMP, "
                               "CONSTRAINT PK_KRV3Esquema PRIMARY KEY (Version))"));
    const int from = installedVersion(db);
    for (const Step& step : steps()) {
        if (step.version <= from) continue;
        step.apply(db);
        db.execute(QStringLiteral("INSERT INTO KRV3Esquema (Version, Aplicada) VALUES (?, ") +
                       db.dialect().now() + QLatin1Char(')'),
                   {step.version});
        ++applied;
    }
    t.commit();
    return applied;
}

} // namespace krv3
