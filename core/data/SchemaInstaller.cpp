#include "core/data/SchemaInstaller.h"

#include "core/data/Database.h"
#include "core/data/SchemaCatalog.h"

#include <QSqlQuery>

#include <functional>
#include <vector>

namespace krv3 {

namespace {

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
