/*
 * Checks the connection window's labels and office table twice: against a seeded demo database
 * whose parameters load, and against an empty database where loading fails but the window still
 * opens. Labels are found by accessible name.
 */
#include "ui/common/ConnectionWindow.h"
#include "core/data/CargaParametros.h"
#include "core/data/DemoSeed.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QTableWidget>

using namespace krv3;

namespace {
// Returns the text of the first child label with this accessible name, or "<missing>" when none
// matches, so a lost label fails as a wrong value.
QString labelText(QWidget& w, const QString& accessibleName) {
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->accessibleName() == accessibleName) return l->text();
    return QStringLiteral("<missing>");
}
} // namespace

class ConnectionWindowTest : public DbTest {};

TEST_F(ConnectionWindowTest, ShowsTheConnectionAndTheLoadedParameters) {
    // Parameters are loaded before the window is built, so the window is expected to show them as
    // "Cargados".
    seedDemo(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"));
    ASSERT_TRUE(CargaParametros(*ctx));
    ConnectionWindow w(*ctx);
    w.show();
    EXPECT_EQ(labelText(w, QStringLiteral("Parámetros")), QStringLiteral("Cargados"));
    EXPECT_EQ(labelText(w, QStringLiteral("Empresa")), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"));
    EXPECT_EQ(labelText(w, QStringLiteral("Ver.BD")), QStringLiteral("1"));
    // The database label begins with the engine the tests run on.
    EXPECT_TRUE(labelText(w, QStringLiteral("Base de Datos"))
                    .startsWith(testEngine() == Engine::SQLite ? QLatin1String("SQLite")
                                                               : QLatin1String("PostgreSQL")));
    auto* offices = w.findChild<QTableWidget*>(QStringLiteral("grOficinas"));
    ASSERT_NE(offices, nullptr);
    ASSERT_EQ(offices->rowCount(), 2);
    EXPECT_EQ(offices->item(1, 1)->text(), QStringLiteral("SALTILLO"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ConnectionWindowTest, AnEmptyDatabaseStillOpensAndSaysSo) {
    // With nothing seeded, loading reports failure. The window still shows "No cargados" and a
    // base currency of PESOS.
    EXPECT_FALSE(CargaParametros(*ctx));
    ConnectionWindow w(*ctx);
    w.show();
    EXPECT_EQ(labelText(w, QStringLiteral("Parámetros")), QStringLiteral("No cargados"));
    EXPECT_EQ(labelText(w, QStringLiteral("Moneda Base")), QStringLiteral("PESOS"));
}
