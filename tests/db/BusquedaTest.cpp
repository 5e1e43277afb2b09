// Typed search text finds the same rows on both engines, without regard to case.
#include "core/data/ListQuery.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

// Seeds twelve products whose names mix upper and lower case, accented capitals, a backslash, the
// wildcard characters % and _, and a quote.
class BusquedaTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stops before inserting anything when the base fixture has skipped the test.
        if (IsSkipped()) return;
        const char* const nombres[] = {
            "CEMENTO GRIS", "Cemento blanco", "TREVIÑO ARENA",    "treviño grava",
            "ÉXITO TOTAL",  "éxito parcial",  "BARRA\\INVERTIDA", "100% ALGODON",
            "100 PIEZAS",   "CAL_VIVA",       "CALIDRA",          "O'HARA",
        };
        int n = 0;
        // Codigo is the row's position padded with zeros to six digits, so the third name gets
        // 000003. Modelo holds the same name in lower case, so a search on either column should
        // find the same rows.
        for (const char* nombre : nombres)
            db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo) VALUES (?, ?, ?)"),
                         {QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0')), QString::fromUtf8(nombre),
                          QString::fromUtf8(nombre).toLower()});
    }
    // The codes the list finds when the text is typed into a box that searches column.
    QStringList busca(const QString& column, const QString& typed) {
        ListQuery q(db().dialect(), QStringLiteral("SELECT Codigo FROM KRVProducto"));
        // The query is ordered by Codigo, so the codes come back in the order the expected lists
        // are written.
        q.setOrdenes({{QStringLiteral("Código"), QStringLiteral("Codigo")}});
        q.addStartsWith(column, typed);
        // A refused text leaves the query without its condition, so any refusal here would make
        // the result meaningless.
        EXPECT_TRUE(q.rechazo().isEmpty());
        QStringList codes;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            codes << r.value(0).toString().right(2);
        return codes;
    }
};

} // namespace

TEST_F(BusquedaTest, TypedTextFindsTheSameRowsWhateverItsCase) {
    struct Caso {
        const char* typed;
        QStringList codes; // last two digits of the codes found
    } casos[] = {
        {"cemento", {"01", "02"}},
        {"CEMENTO", {"01", "02"}},
        {"cEmEnTo B", {"02"}},
        {"treviño", {"03", "04"}},
        {"TREVIÑO G", {"04"}},
        {"éxito", {"05", "06"}},
        {"ÉXITO P", {"06"}},
        {"barra\\inv", {"07"}}, // a backslash is an ordinary character
        {"100% a", {"08"}},     // "%" and "_" keep their wildcard meaning, on both engines
        {"100", {"08", "09"}},
        {"cal_", {"10", "11"}},
        {"o'hara", {"12"}},
        {"  ", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}},
        {"zzz", {}},
    };
    // The blank text finds every row. "cal_" finds both CAL_VIVA and CALIDRA because _ matches any
    // one character.
    for (const Caso& c : casos) {
        EXPECT_EQ(busca(QStringLiteral("Nombre"), QString::fromUtf8(c.typed)), c.codes) << c.typed;
        // The model column holds the same names in lower case: the same rows again.
        EXPECT_EQ(busca(QStringLiteral("Modelo"), QString::fromUtf8(c.typed)), c.codes) << c.typed;
    }
}

TEST_F(BusquedaTest, EqualityWithoutCaseAndTheFoldOfTheBoundValue) {
    // The fold upper-cases ASCII letters and accented letters such as ñ and ú, but leaves ÿ and ß
    // as they are.
    EXPECT_EQ(Dialect::foldCase(QStringLiteral("añejo Ñandú ÿ ß 1a")), QStringLiteral("AÑEJO ÑANDÚ ÿ ß 1A"));
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM KRVProducto WHERE ") +
                        db().dialect().equalsNoCase(QStringLiteral("Nombre"));
    // The bound value is folded before it is sent. The whole name matches one row and a bare
    // prefix matches none, so this comparison is equality, not starts-with.
    EXPECT_EQ(db().scalar(sql, {Dialect::foldCase(QStringLiteral("treviño ARENA"))}).toInt(), 1);
    EXPECT_EQ(db().scalar(sql, {Dialect::foldCase(QStringLiteral("treviño"))}).toInt(), 0);
}

TEST_F(BusquedaTest, AControlCharacterIsRefusedAndNeverSent) {
    // The texts hold NUL, newline, tab, DEL and U+0085, each at a different position.
    const QString typed[] = {QStringLiteral("CEM") + QChar(u'\0'), QStringLiteral("CEM\nX"),
                             QStringLiteral("\tCEM"), QStringLiteral("CEM") + QChar(0x7F),
                             QStringLiteral("CEM") + QChar(0x85)};
    for (const QString& t : typed) {
        ListQuery q(db().dialect(), QStringLiteral("SELECT Codigo FROM KRVProducto"));
        q.addStartsWith(QStringLiteral("Nombre"), t);
        EXPECT_EQ(q.rechazo(), ListQuery::mensajeTextoNoBuscable());
        EXPECT_TRUE(q.binds().isEmpty());
        // On refusal the query keeps its base text and has no bind, so nothing of the typed text
        // reaches the database.
        EXPECT_EQ(q.sql(), QStringLiteral("SELECT Codigo FROM KRVProducto"));
        // The same for a condition a builder writes with a typed value.
        ListQuery e(db().dialect(), QStringLiteral("SELECT Codigo FROM KRVProducto"));
        e.addEquals(QStringLiteral("Codigo"), t);
        EXPECT_FALSE(e.rechazo().isEmpty());
        EXPECT_TRUE(e.binds().isEmpty());
    }
    ListQuery ok(db().dialect(), QStringLiteral("SELECT Codigo FROM KRVProducto"));
    ok.addStartsWith(QStringLiteral("Nombre"), QStringLiteral("CEMENTO ñ"));
    EXPECT_TRUE(ok.rechazo().isEmpty());
    // Clearing the conditions leaves no refusal behind.
    ok.clearConditions();
    EXPECT_TRUE(ok.rechazo().isEmpty());
}
