/*
 * Checks how a refused database write becomes a message. SetUp stores one budget row, and
 * `appendEntry` leaves a Dataset holding a new row with the same key columns. The first test posts
 * that row through `grabaRegistro` and follows the error to the UI port, the user log and the
 * trace file. The second posts directly, catches the `DbError` and passes it to `DescribeErrorBD`,
 * then gives that function hand-built errors of each other kind.
 */
#include "core/data/Dataset.h"
#include "core/data/DbError.h"
#include "core/data/GrabaRegistro.h"
#include "tests/support/TestDatabase.h"

#include <QFile>

using namespace krv3;

namespace {

class ErrorBDTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // The stored key is the one `appendEntry` sets when given 2026-03-15, so a post with that
        // date collides on all six key columns.
        db().execute(QStringLiteral("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, "
                                    "SubSubCuenta, Fecha, Presupuesto) VALUES ('01', '0001', '005', '01', "
                                    "'02', ?, 100)"),
                     {QDate(2026, 3, 15)});
    }
    // Opens, appends and fills the key but never posts, so each test chooses how the post happens.
    // An invalid date binds a null `Fecha`, so the post fails on an empty key column instead of on
    // a duplicate key.
    void appendEntry(Dataset& ds, const QDate& fecha) {
        ds.open();
        ds.append();
        for (const auto& [c, v] :
             {std::pair{"Oficina", "01"}, std::pair{"Obra", "0001"}, std::pair{"Cuenta", "005"},
              std::pair{"SubCuenta", "01"}, std::pair{"SubSubCuenta", "02"}})
            ds.setValue(QLatin1String(c), QLatin1String(v));
        ds.setValue(QStringLiteral("Fecha"), fecha.isValid() ? QVariant(fecha) : QVariant());
    }
};

// A refused post reaches the user through the error pattern in Spanish, naming the key that is
// taken; the database's own words go to the trace log only; the row stays unsaved.
TEST_F(ErrorBDTest, DuplicateKeyIsToldInSpanishThroughTheErrorPattern) {
    // With tracing on, the database's own error text is written to the file at
    // `ctx->rastreo.path()`, which is read back below.
    ctx->setTraceEnabled(true);
    Dataset ds(db(), QStringLiteral("KRVObraPresupuesto"), nullptr);
    appendEntry(ds, QDate(2026, 3, 15));
    EXPECT_FALSE(grabaRegistro(ds, *ctx, QStringLiteral("Error al Grabar Presupuesto de Cuenta")));
    // The failed post leaves the dataset in Insert state, so the typed row is still there to
    // correct and retry.
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ui.beeps, 1);
    // Two errors are shown: the caption passed to `grabaRegistro` first, then the description
    // naming each key column and its value.
    ASSERT_EQ(ui.errors.size(), 2);
    EXPECT_EQ(ui.errors.at(0), QStringLiteral("Error al Grabar Presupuesto de Cuenta"));
    EXPECT_EQ(
        ui.errors.at(1),
        QStringLiteral("Ya Existe un Registro con la Misma Clave (Oficina: 01, Obra: 0001, Cuenta: 005, "
                       "SubCuenta: 01, SubSubCuenta: 02, Fecha: 15/03/2026). No se Grabó. Verificar..."));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Error = 1 AND Referencia "
                                         "LIKE 'Ya Existe un Registro%'"))
                  .toInt(),
              1);
    QFile log(ctx->rastreo.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(trace.contains(QStringLiteral("Error al Grabar Presupuesto de Cuenta")));
    // The raw driver text reaches only the trace file; the user saw the Spanish pattern checked
    // above.
    EXPECT_TRUE(trace.contains(QStringLiteral("Error de Base de Datos: Key violation.")));
    // Still one row, the one from SetUp, so the refused row was not saved.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObraPresupuesto")).toInt(), 1);
}

TEST_F(ErrorBDTest, EveryKindOfRefusalIsDescribedInSpanish) {
    Dataset ds(db(), QStringLiteral("KRVObraPresupuesto"), nullptr);
    appendEntry(ds, QDate());
    try {
        // Posting directly lets the `DbError` escape, so the test can hand it to `DescribeErrorBD`
        // itself.
        ds.post();
        FAIL() << "a key column cannot be empty";
    } catch (const DbError& e) {
        // Given the dataset, the description can name the empty key column, `Fecha`, instead of
        // giving a general refusal.
        EXPECT_EQ(DescribeErrorBD(e, &ds), QStringLiteral("Falta Capturar Fecha. No se Grabó. Verificar..."))
            << e.text().toStdString();
    }
    // A record-changed error is expected to come back as this English sentence, not as a Spanish
    // pattern.
    EXPECT_EQ(DescribeErrorBD(DbError(DbError::Kind::RecordChanged, QLatin1String(RecordChangedText))),
              QStringLiteral("Record changed by another user"));
    // Only the start of the connection message is fixed; the server's text may follow it.
    EXPECT_TRUE(DescribeErrorBD(DbError(DbError::Kind::Connection, QStringLiteral("server closed")))
                    .startsWith(QStringLiteral("Se Perdió la Conexión")));
    // Any other refusal hides the driver's text ("syntax error near FROM") behind one fixed
    // sentence.
    EXPECT_EQ(DescribeErrorBD(DbError(DbError::Kind::Other, QStringLiteral("syntax error near FROM"))),
              QStringLiteral("La Base de Datos Rechazó la Operación. Verificar..."));
}

} // namespace
