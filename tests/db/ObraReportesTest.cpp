/*
 * Checks three report providers against the seeded demo database: the works list (6, 21), the
 * single-work detail (6, 22) and the sheet report (6, 28). Each test looks a provider up by its
 * pair of numbers and asks it for its named sources, passing the database and a key. It then reads
 * rows through the fixture's column helpers. The cases pin down row order, which rows each key
 * selects, and that the amounts a provider derives agree with figures read straight from the
 * tables.
 */
#include "core/common/Money.h"
#include "core/app/DemoSeed.h"
#include "core/reports/ReportCatalog.h"
#include "core/data/ReportProviders.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

class ObraReportesTest : public DbTest {
  protected:
    // Seeds the demo data, with a documents folder inside the test folder; a skipped run returns
    // before it touches the database.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        seedDemo(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"));
    }

    // Reads one cell as text, finding the column by its name on every call.
    static QString text(const ReportSource& s, int row, const char* column) {
        return s.value(row, s.columnIndex(QLatin1String(column))).toString();
    }
    // Builds the office-number key the cases compare against; for example, office '01' and work
    // '0001' give '01-0001'.
    QString clave(const ReportSource& s, int row) {
        return text(s, row, "Oficina") + QLatin1Char('-') + text(s, row, "Obra");
    }
};

} // namespace

TEST_F(ObraReportesTest, TheListHandsOverTheActiveWorksInOfficeAndNumberOrder) {
    // The same pair of numbers must also have a catalog row, and that row's report file must be
    // one of the bundled reports.
    const ReportProvider* list = ReportProviders::busca(6, 21);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->datasetLabel, QStringLiteral("Table quObraFP"));
    const auto entry = leeReporteCatalogo(db(), 6, 21, 1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(reportesIncluidos().contains(entry->ReporteArchivo));

    // An empty key asks for the whole list rather than one work.
    ReportSources s = list->sources({db(), {}});
    const ReportSource* obras = s.find(QStringLiteral("quObraFP"));
    ASSERT_NE(obras, nullptr);
    // The seed has three active works, and they come sorted by office first and work number
    // second.
    ASSERT_EQ(obras->rowCount(), 3);
    EXPECT_EQ(clave(*obras, 0), QStringLiteral("01-0001"));
    EXPECT_EQ(clave(*obras, 1), QStringLiteral("01-0002"));
    EXPECT_EQ(clave(*obras, 2), QStringLiteral("02-0001"));
    // The list's calculated amounts come with the rows.
    EXPECT_EQ(
        Money::fromVariant(obras->value(0, obras->columnIndex(QStringLiteral("PresupuestoTotal")))),
        Money::fromVariant(db().scalar(QStringLiteral("SELECT Presupuesto + PresupuestoAgregado FROM KRVObra "
                                                      "WHERE Oficina = '01' AND Obra = '0001'"))));

    // A closed work leaves the first tab, as it leaves the window's list.
    db().execute(
        QStringLiteral("UPDATE KRVObra SET Estatus = 'TERMINADA' WHERE Oficina = '01' AND Obra = '0002'"));
    // Asked again after the status change, the provider leaves 01-0002 out, so 02-0001 moves up to
    // the second row.
    s = list->sources({db(), {}});
    obras = s.find(QStringLiteral("quObraFP"));
    ASSERT_EQ(obras->rowCount(), 2);
    EXPECT_EQ(clave(*obras, 1), QStringLiteral("02-0001"));
}

TEST_F(ObraReportesTest, TheDetailKeyChoosesOneWorkAndItsLeavesComeBesideIt) {
    const ReportProvider* detail = ReportProviders::busca(6, 22);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->datasetLabel, QStringLiteral("Table taObra"));
    ASSERT_TRUE(leeReporteCatalogo(db(), 6, 22, 1).has_value());

    // Each key is read as an office and a number. An empty key picks 01-0001. A short number is
    // padded, so '02-1' gives 02-0001, and spaces around the parts are ignored. Six digits without
    // a dash are split after the office. An unknown work, a bare number, a non-numeric number and
    // a quoted SQL fragment all select nothing.
    const struct {
        const char* key;
        const char* expected; // empty: no work
    } cases[] = {{"", "01-0001"},       {"01-0002", "01-0002"}, {"02-1", "02-0001"}, {" 02 - 1 ", "02-0001"},
                 {"020001", "02-0001"}, {"01-0009", ""},        {"0001", ""},        {"01-X", ""},
                 {"' OR 1=1 --", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ReportSources s = detail->sources({db(), QString::fromUtf8(c.key)});
        const ReportSource* obra = s.find(QStringLiteral("taObra"));
        const ReportSource* hojas = s.find(QStringLiteral("taObraSubSubCuenta"));
        ASSERT_NE(obra, nullptr);
        ASSERT_NE(hojas, nullptr);
        // When no work is selected, the leaves source is empty as well; it never falls back to
        // another work's leaves.
        if (!*c.expected) {
            EXPECT_EQ(obra->rowCount(), 0);
            EXPECT_EQ(hojas->rowCount(), 0);
            continue;
        }
        ASSERT_EQ(obra->rowCount(), 1);
        EXPECT_EQ(clave(*obra, 0), QLatin1String(c.expected));
        // Splits the expected key back into office and number, so the work's leaves can be counted
        // directly in the table.
        const QStringList k = QString::fromLatin1(c.expected).split(QLatin1Char('-'));
        const int leaves =
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObraSubSubCuenta WHERE Oficina = ? "
                                       "AND Obra = ?"),
                        {k[0], k[1]})
                .toInt();
        ASSERT_GT(leaves, 0);
        ASSERT_EQ(hojas->rowCount(), leaves);
        Money presupuesto;
        QString anterior;
        // Every leaf carries the work's key and the names of its parent account and sub-account.
        // Its joined codes must rise strictly from one row to the next, with the first row
        // compared against an empty string.
        for (int r = 0; r < hojas->rowCount(); ++r) {
            EXPECT_EQ(clave(*hojas, r), QLatin1String(c.expected));
            EXPECT_FALSE(text(*hojas, r, "CuentaNombre").isEmpty());
            EXPECT_FALSE(text(*hojas, r, "SubCuentaNombre").isEmpty());
            const QString codigo =
                text(*hojas, r, "Cuenta") + text(*hojas, r, "SubCuenta") + text(*hojas, r, "SubSubCuenta");
            EXPECT_LT(anterior, codigo); // tree order
            anterior = codigo;
            presupuesto +=
                Money::fromVariant(hojas->value(r, hojas->columnIndex(QStringLiteral("Presupuesto"))));
        }
        // The leaves add up to the work's rolled-up budget.
        EXPECT_EQ(presupuesto,
                  Money::fromVariant(obra->value(0, obra->columnIndex(QStringLiteral("Presupuesto")))));
    }
}

TEST_F(ObraReportesTest, ASheetReportReadsTheSheetWithItsAmountsBesideItsWork) {
    const ReportProvider* fichas = ReportProviders::busca(6, 28);
    ASSERT_NE(fichas, nullptr);
    EXPECT_EQ(fichas->datasetLabel, QStringLiteral("Table taObraFicha, taObra"));
    db().execute(QStringLiteral("INSERT INTO KRVObraFicha (Oficina, Obra, NumFicha, PresupuestoOriginal, "
                                "PresupuestoAgregado, MontoAcumulado, Monto, OrdenCambio, OrdenCambioMonto) "
                                "VALUES ('01', '0002', 1, 1000, 200, 0, 300, 0, 0), "
                                "('01', '0002', 2, 1000, 200, 300, 999, 2, 50)"));
    // Two sheets of work 01-0002. Sheet 1 has nothing accumulated and no change order, so 1000 +
    // 200 − 300 leaves 900. Sheet 2 carries 300 accumulated and a change order of 50, and 850 is
    // expected for it.
    const struct {
        const char* key;
        int numFicha; // 0: none
        const char* disponibleDespues;
    } cases[] = {
        {"01-0002-2", 2, "850"}, {"01-0002-1", 1, "900"}, {"01-0002-3", 0, ""}, {"01-0001-1", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ReportSources s = fichas->sources({db(), QString::fromUtf8(c.key)});
        const ReportSource* ficha = s.find(QStringLiteral("taObraFicha"));
        ASSERT_NE(ficha, nullptr);
        ASSERT_NE(s.find(QStringLiteral("taObra")), nullptr);
        // A key naming a missing sheet, or a sheet number of a work that has none, yields no sheet
        // row, but the work source is still returned.
        ASSERT_EQ(ficha->rowCount(), c.numFicha ? 1 : 0);
        if (!c.numFicha) continue;
        EXPECT_EQ(text(*ficha, 0, "NumFicha").toInt(), c.numFicha);
        EXPECT_EQ(Money::fromVariant(
                      ficha->value(0, ficha->columnIndex(QStringLiteral("DisponibleDespuesContrato")))),
                  Money::fromVariant(QString::fromLatin1(c.disponibleDespues)));
        EXPECT_EQ(s.find(QStringLiteral("taObra"))->rowCount(), 1);
    }
}
