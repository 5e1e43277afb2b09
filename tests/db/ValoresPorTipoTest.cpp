// A value is read in one form by its column's type, whichever engine stored it: an amount is
// Money, a date a QDate, a timestamp a QDateTime, a time a QTime, through a dataset and through
// a list alike.
#include "core/data/Dataset.h"
#include "core/data/QueryTableModel.h"
#include "core/data/ValorColumna.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ValoresPorTipoTest : public DbTest {};

struct Escrito {
    QString codigo;
    Money costo;
    QDate fecha;
    QDateTime entrada;
    QTime hora;
};

// The amounts each engine keeps exactly. PostgreSQL's NUMERIC(19,4) holds every Money; SQLite
// keeps a NUMERIC as a double, exact to four decimals up to some hundreds of thousands of millions.
std::vector<Escrito> escritos(Engine engine) {
    std::vector<Escrito> e = {
        {S("000001"), m("0.0001"), QDate(2026, 3, 15), QDateTime(QDate(2026, 3, 14), QTime(17, 5, 9)),
         QTime(9, 41, 7)},
        {S("000002"), m("150"), QDate(1999, 12, 31), QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
         QTime(0, 0, 1)},
        {S("000003"), m("-8328999.72"), QDate(2024, 2, 29), QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59)),
         QTime(23, 59, 59)},
        {S("000004"), m("123456789012.3456"), QDate(2026, 1, 1), QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
         QTime(12, 0)},
    };
    if (engine == Engine::PostgreSQL)
        e.push_back({S("000005"), m("12345678901234.5678"), QDate(2026, 12, 1),
                     QDateTime(QDate(2026, 12, 1), QTime(8, 30)), QTime(8, 30)});
    return e;
}

void escribe(Database& db, const std::vector<Escrito>& valores) {
    Dataset ds(db, S("KRVProducto"), nullptr); // raw values, no rules
    ds.open();
    for (const Escrito& e : valores) {
        ds.append();
        ds.setValue(S("Codigo"), e.codigo);
        ds.setMoney(S("Costo"), e.costo);
        ds.setValue(S("FechaAlta"), e.fecha);
        ds.setValue(S("UltimaEntrada"), e.entrada);
        ds.setValue(S("FechaAltaHora"), e.hora);
        ds.post();
    }
}

void comparaLeido(const Escrito& e, const QVariant& costo, const QVariant& fecha, const QVariant& entrada,
                  const QVariant& hora) {
    SCOPED_TRACE(e.codigo.toStdString());
    ASSERT_EQ(costo.metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(costo.value<Money>(), e.costo) << costo.value<Money>().toSqlText().toStdString();
    ASSERT_EQ(fecha.typeId(), QMetaType::QDate);
    EXPECT_EQ(fecha.toDate(), e.fecha);
    ASSERT_EQ(entrada.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(entrada.toDateTime(), e.entrada);
    ASSERT_EQ(hora.typeId(), QMetaType::QTime);
    EXPECT_EQ(hora.toTime(), e.hora);
}

} // namespace

TEST_F(ValoresPorTipoTest, DatasetReadsDatesTimestampsAndAmountsAsWritten) {
    const std::vector<Escrito> valores = escritos(db().dialect().engine());
    escribe(db(), valores);

    Dataset ds(db(), S("KRVProducto"), nullptr); // raw values, no rules
    ds.open();
    ASSERT_EQ(ds.recordCount(), int(valores.size()));
    for (const Escrito& e : valores) {
        ASSERT_TRUE(ds.locate({S("Codigo")}, {e.codigo}));
        comparaLeido(e, ds.value(S("Costo")), ds.value(S("FechaAlta")), ds.value(S("UltimaEntrada")),
                     ds.value(S("FechaAltaHora")));
        EXPECT_EQ(ds.money(S("Costo")), e.costo);
        EXPECT_EQ(ds.date(S("FechaAlta")), e.fecha);
        EXPECT_EQ(ds.time(S("FechaAltaHora")), e.hora);
    }
}

TEST_F(ValoresPorTipoTest, ListReadsDatesTimestampsAndAmountsAsWritten) {
    const std::vector<Escrito> valores = escritos(db().dialect().engine());
    escribe(db(), valores);

    QueryTableModel model(db());
    model.setQuery(
        S("SELECT Codigo, Costo, FechaAlta, UltimaEntrada, FechaAltaHora FROM KRVProducto ORDER BY Codigo"));
    ASSERT_EQ(model.rowCount(), int(valores.size()));
    for (int r = 0; r < model.rowCount(); ++r) {
        const Escrito& e = valores[size_t(r)];
        ASSERT_EQ(model.value(r, S("Codigo")).toString(), e.codigo);
        comparaLeido(e, model.value(r, S("Costo")), model.value(r, S("FechaAlta")),
                     model.value(r, S("UltimaEntrada")), model.value(r, S("FechaAltaHora")));
    }
}

// The row a dataset stored stays in the form it is read in, so the same record edited again is
// found by every value it holds and compares equal to a fresh read.
TEST_F(ValoresPorTipoTest, ValuesJustPostedAreInTheFormReadLater) {
    Dataset ds(db(), S("KRVProducto"), nullptr); // raw values, no rules
    ds.open();
    ds.append();
    ds.setValue(S("Codigo"), S("000009"));
    // Typed as text, as a field or an import hands them over.
    ds.setValue(S("Costo"), S("1,234.5"));
    ds.setValue(S("FechaAlta"), S("2026-03-15"));
    ds.setValue(S("UltimaEntrada"), S("2026-03-14 17:05:09"));
    ds.setValue(S("FechaAltaHora"), S("09:41:07"));
    const Escrito esperado{S("000009"), m("1234.5"), QDate(2026, 3, 15),
                           QDateTime(QDate(2026, 3, 14), QTime(17, 5, 9)), QTime(9, 41, 7)};
    comparaLeido(esperado, ds.value(S("Costo")), ds.value(S("FechaAlta")), ds.value(S("UltimaEntrada")),
                 ds.value(S("FechaAltaHora")));
    ds.post();
    comparaLeido(esperado, ds.value(S("Costo")), ds.value(S("FechaAlta")), ds.value(S("UltimaEntrada")),
                 ds.value(S("FechaAltaHora")));

    ds.setMoney(S("Costo"), m("1234.5001"));
    ASSERT_NO_THROW(ds.post());
    ds.refresh();
    EXPECT_EQ(ds.value(S("Costo")).value<Money>(), m("1234.5001"));
}

// The conversion itself, value by value: what each engine may hand back for a column type.
TEST(ValorDeColumna, EachTypeFromWhatEitherEngineGives) {
    const QVariant money = QVariant::fromValue(m("12.5"));
    const struct {
        ColumnType tipo;
        QVariant dado;
        QVariant esperado;
    } casos[] = {
        {ColumnType::Money, QVariant(12.5), money},
        {ColumnType::Money, QVariant(qlonglong(150)), QVariant::fromValue(m("150"))},
        {ColumnType::Money, QVariant(S("12.5000")), money},
        {ColumnType::Money, QVariant(S("12345678901234.5678")),
         QVariant::fromValue(m("12345678901234.5678"))},
        {ColumnType::Money, money, money},
        {ColumnType::Date, QVariant(S("2024-02-29")), QVariant(QDate(2024, 2, 29))},
        {ColumnType::Date, QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 0))),
         QVariant(QDate(2024, 2, 29))},
        {ColumnType::Date, QVariant(QDate(2024, 2, 29)), QVariant(QDate(2024, 2, 29))},
        {ColumnType::Timestamp, QVariant(S("2026-03-14T17:05:09.250")),
         QVariant(QDateTime(QDate(2026, 3, 14), QTime(17, 5, 9, 250)))},
        {ColumnType::Timestamp, QVariant(S("2026-03-14 17:05:09")),
         QVariant(QDateTime(QDate(2026, 3, 14), QTime(17, 5, 9)))},
        {ColumnType::Timestamp, QVariant(QDate(2026, 3, 14)),
         QVariant(QDateTime(QDate(2026, 3, 14), QTime(0, 0)))},
        {ColumnType::Time, QVariant(S("07:08:09.000")), QVariant(QTime(7, 8, 9))},
        {ColumnType::Time, QVariant(S("2026-03-14T07:08:09")), QVariant(QTime(7, 8, 9))},
        {ColumnType::Integer, QVariant(S("42")), QVariant(qlonglong(42))},
        {ColumnType::SmallInt, QVariant(true), QVariant(1)},
        {ColumnType::Real, QVariant(S("0.25")), QVariant(0.25)},
        {ColumnType::Text, QVariant(qlonglong(7)), QVariant(S("7"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dado.toString().toStdString());
        const QVariant v = valorDeColumna(c.tipo, c.dado);
        EXPECT_EQ(v.metaType(), c.esperado.metaType());
        EXPECT_EQ(v, c.esperado);
    }
    // Nothing to read: a null stays null, and an unreadable text is left as it came.
    EXPECT_TRUE(valorDeColumna(ColumnType::Date, QVariant()).isNull());
    EXPECT_EQ(valorDeColumna(ColumnType::Date, QVariant(S("ayer"))), QVariant(S("ayer")));
    EXPECT_EQ(valorDeColumna(ColumnType::Money, QVariant(S("doce"))), QVariant(S("doce")));
    // A date's text is read as the ISO parser reads its first ten characters, whatever they hold.
    for (const char* texto : {"2024-02-29", "2023-02-29", "2024-13-01", "2024-00-10", "0001-01-01", "9999-12-31",
                              "2024-03-05 10:11:12", "2024-03-05T10:11:12Z", "2024-3-05", "20240305", "2024/03/05",
                              "+024-03-05", "2024-03-0", "0000-01-01", "2024-03-05x"}) {
        SCOPED_TRACE(texto);
        const QDate iso = QDate::fromString(S(texto).left(10), Qt::ISODate);
        EXPECT_EQ(valorDeColumna(ColumnType::Date, QVariant(S(texto))),
                  iso.isValid() ? QVariant(iso) : QVariant(S(texto)));
    }
    // An amount asked for a number or a text gives the amount.
    EXPECT_EQ(money.toDouble(), 12.5);
    EXPECT_EQ(money.toString(), S("12.5000"));
}
