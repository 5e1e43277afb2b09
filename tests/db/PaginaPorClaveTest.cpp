// Lists read page by page from the key of a row: every way of walking the pages gives the rows
// of one full read in the list's order, with ties and NULLs in the order's columns, on both
// engines.
#include "core/catalogs/ProductoLista.h"
#include "core/data/QueryTableModel.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The orders of the product lists, plus a descending one and one that mixes directions.
std::vector<ListQuery::Orden> ordenesDePrueba() {
    std::vector<ListQuery::Orden> o = ListaProductos::catalogo().ordenes;
    o.push_back({S("Nombre desc"), S("Nombre DESC,Codigo")});
    o.push_back({S("Modelo, Nombre desc"), S("Modelo,Nombre DESC")});
    o.push_back({S("Costo desc"), S("UltimoCosto DESC")});
    return o;
}

} // namespace

class PaginaPorClaveTest : public DbTest {
  protected:
    // n products: names repeat in groups of seven and one in nine has none; models repeat in
    // threes, one in four has none; types alternate with NULL; costs tie in fives, some NULL.
    void carga(int n) {
        Transaction t(db());
        for (int i = 1; i <= n; ++i) {
            const QVariant nombre = i % 9 == 0 ? QVariant() : QVariant(S("NOMBRE %1").arg(i % 7));
            const QVariant modelo = i % 4 == 0 ? QVariant() : QVariant(S("M%1").arg(i % 3));
            const QVariant tipo = i % 3 == 0 ? QVariant() : QVariant(i % 2 ? S("MATERIAL") : S("EQUIPO"));
            const QVariant costo = i % 11 == 0 ? QVariant() : QVariant(S("%1.25").arg(i % 5));
            // Codes do not follow the insertion order, so no order is the table's own by chance.
            db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, TipoProducto, UltimoCosto) "
                           "VALUES (?, ?, ?, ?, ?)"),
                         {S("%1").arg((i * 37) % 1009, 6, 10, QLatin1Char('0')), nombre, modelo, tipo, costo});
        }
        t.commit();
    }

    ListQuery lista(int orden, bool filtrada = false) {
        ListQuery q = ListaProductos::catalogo().consulta(db().dialect());
        q.setOrdenes(ordenesDePrueba());
        q.setOrden(orden);
        if (filtrada) q.add(S("Codigo <> ?"), {S("000037")}); // a bound condition of the window
        return q;
    }

    // The codes of one full ORDER BY read.
    QStringList todas(const ListQuery& q) {
        QStringList out;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            out << r.value(QStringLiteral("Codigo")).toString();
        return out;
    }

    static QStringList leeFilas(QueryTableModel& m, const std::vector<int>& filas) {
        QStringList out;
        for (int f : filas)
            out << m.value(f, QStringLiteral("Codigo")).toString();
        return out;
    }
};

// Down from the top, up from the bottom, and jumping about: the same rows as one read, every
// row once, in every order, through the key (never the offset when a neighbour is known).
TEST_F(PaginaPorClaveTest, EveryWalkThroughThePagesGivesTheRowsOfOneRead) {
    carga(157);
    for (int orden = 0; orden < int(ordenesDePrueba().size()); ++orden) {
        for (bool filtrada : {false, true}) {
            const ListQuery q = lista(orden, filtrada);
            const QStringList esperadas = todas(q);
            const int n = int(esperadas.size());
            ASSERT_EQ(n, filtrada ? 156 : 157);
            ASSERT_EQ(QSet<QString>(esperadas.begin(), esperadas.end()).size(), n) << "the order is total";
            const QString caso = q.ordenColumnas() + (filtrada ? S(" filtered") : QString());

            QueryTableModel m(db());
            m.setPageSize(10);
            m.setMaxCachedPages(2);
            m.setConsulta(q);
            ASSERT_TRUE(m.lastError().isEmpty()) << m.lastError().toStdString();
            ASSERT_TRUE(m.pagesByKey()) << caso.toStdString();
            ASSERT_EQ(m.rowCount(), n);

            std::vector<int> abajo(static_cast<size_t>(n)), arriba(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                abajo[size_t(i)] = i;
                arriba[size_t(i)] = n - 1 - i;
            }
            EXPECT_EQ(leeFilas(m, abajo), esperadas) << "down, " << caso.toStdString();
            EXPECT_TRUE(m.lastError().isEmpty()) << m.lastError().toStdString();

            m.refresh(); // nothing known: up from the end
            QStringList alReves = leeFilas(m, arriba);
            std::reverse(alReves.begin(), alReves.end());
            EXPECT_EQ(alReves, esperadas) << "up, " << caso.toStdString();

            // Pages evicted and read again from their own rows or their neighbours', and pages
            // reached by an offset from the nearest row read.
            m.refresh();
            const std::vector<int> saltos = {n - 1, 0, 75, 64, 65, 140, 9, 10, 19, n - 11, 74, 76, 20, 30, 29};
            for (int f : saltos)
                EXPECT_EQ(m.value(f, S("Codigo")).toString(), esperadas.at(f))
                    << "row " << f << ", " << caso.toStdString();
            EXPECT_TRUE(m.lastError().isEmpty()) << m.lastError().toStdString();
        }
    }
}

// An export's forward read of the whole list, in blocks of any size (PostgreSQL reads each block
// after the last row of the one before): the rows of one read, every row once, in every order.
TEST_F(PaginaPorClaveTest, AForwardReadInBlocksGivesTheRowsOfOneRead) {
    carga(157);
    for (int orden = 0; orden < int(ordenesDePrueba().size()); ++orden) {
        for (bool filtrada : {false, true}) {
            const ListQuery q = lista(orden, filtrada);
            const QStringList esperadas = todas(q);
            for (int bloque : {1, 7, 155, 156, 157, 5000}) {
                QueryTableModel m(db());
                m.setBloqueRecorrido(bloque);
                m.setConsulta(q);
                ASSERT_TRUE(m.pagesByKey());
                const int codigo = int(m.fieldNames().indexOf(S("Codigo"), 0));
                ASSERT_GE(codigo, 0);
                QStringList leidas;
                EXPECT_TRUE(m.recorre([&](const std::vector<QVariant>& fila) {
                    leidas << fila[size_t(codigo)].toString();
                    return true;
                })) << m.lastError().toStdString();
                EXPECT_EQ(leidas, esperadas) << q.ordenColumnas().toStdString() << (filtrada ? " filtered" : "")
                                             << ", blocks of " << bloque;
            }
        }
    }
}

// The condition itself, from every row of the list, both ways, with and without the row:
// exactly the rows the full read puts after (or before) it.
TEST_F(PaginaPorClaveTest, TheKeyConditionFromEveryRowLeavesExactlyTheRowsBeyondIt) {
    carga(60);
    for (int orden = 0; orden < int(ordenesDePrueba().size()); ++orden) {
        const ListQuery q = lista(orden);
        const std::vector<ListQuery::ColumnaOrden> columnas = q.ordenTotal();
        ASSERT_FALSE(columnas.empty());
        std::vector<QVariantList> valores;
        QStringList esperadas;
        {
            QSqlQuery r = db().exec(q.sql(), q.binds());
            while (r.next()) {
                esperadas << r.value(QStringLiteral("Codigo")).toString();
                QVariantList v;
                for (const ListQuery::ColumnaOrden& c : columnas)
                    v << r.value(c.columna);
                valores.push_back(v);
            }
        }
        const int n = int(esperadas.size());
        for (int fila = 0; fila < n; ++fila) {
            for (bool antes : {false, true}) {
                for (bool inclusive : {false, true}) {
                    Binds binds = q.binds();
                    const QString condicion = q.condicionClave(valores[size_t(fila)], antes, inclusive, &binds);
                    ASSERT_FALSE(condicion.isEmpty());
                    ASSERT_FALSE(condicion.contains(QLatin1Char('\''))) << "values are bound";
                    QStringList leidas;
                    QSqlQuery r = db().exec(S("SELECT Codigo FROM (") + q.sqlSinOrden() + S(") k WHERE ") +
                                                condicion + S(" ORDER BY ") + q.ordenSql(antes),
                                            binds);
                    while (r.next())
                        leidas << r.value(0).toString();
                    QStringList previstas = antes ? esperadas.mid(0, fila + (inclusive ? 1 : 0))
                                                  : esperadas.mid(fila + (inclusive ? 0 : 1));
                    if (antes) std::reverse(previstas.begin(), previstas.end());
                    ASSERT_EQ(leidas, previstas) << q.ordenColumnas().toStdString() << ", row " << fila
                                                 << (antes ? " before" : " after")
                                                 << (inclusive ? " inclusive: " : ": ")
                                                 << condicion.toStdString();
                }
            }
        }
    }
}

// The key completes the chosen order, so ties always come in the same sequence; a list with
// no key, or whose order is an expression, keeps reading by offset and still reads right.
TEST_F(PaginaPorClaveTest, TheKeyCompletesTheOrderAndAListWithoutOneReadsByOffset) {
    ListQuery q = ListaProductos::catalogo().consulta(Dialect(Engine::SQLite));
    q.setOrden(2);
    EXPECT_EQ(q.sql(), S("SELECT * FROM KRVProducto ORDER BY Modelo,Codigo"));
    q.setOrdenes({{S("Nombre"), S("Nombre")}, {S("Código"), S("codigo DESC")}});
    q.setOrden(0);
    EXPECT_EQ(q.sql(), S("SELECT * FROM KRVProducto ORDER BY Nombre,Codigo"));
    q.setOrden(1);
    EXPECT_EQ(q.sql(), S("SELECT * FROM KRVProducto ORDER BY codigo DESC"));
    EXPECT_EQ(q.ordenSql(true), S("codigo"));
    EXPECT_TRUE(q.paginablePorClave());

    carga(45);
    ListQuery sinClave(db().dialect(), S("SELECT * FROM KRVProducto"));
    sinClave.setOrdenes({{S("Nombre"), S("Nombre,Codigo")}});
    ListQuery expresion = lista(1);
    expresion.setOrdenes({{S("Nombre"), S("COALESCE(Nombre, ''),Codigo")}});
    for (const ListQuery& l : {sinClave, expresion}) {
        EXPECT_FALSE(l.paginablePorClave());
        QueryTableModel m(db());
        m.setPageSize(10);
        m.setConsulta(l);
        EXPECT_FALSE(m.pagesByKey());
        std::vector<int> filas;
        for (int i = 44; i >= 0; --i)
            filas.push_back(i);
        QStringList leidas = leeFilas(m, filas);
        std::reverse(leidas.begin(), leidas.end());
        EXPECT_EQ(leidas, todas(l));
    }
}

// Jumping to the last row of a fresh list reads one page, backwards from the end.
TEST_F(PaginaPorClaveTest, TheLastPageIsReadWithoutThePagesAboveIt) {
    carga(95);
    const ListQuery q = lista(1);
    const QStringList esperadas = todas(q);
    QueryTableModel m(db());
    m.setPageSize(10);
    m.setConsulta(q);
    EXPECT_EQ(m.value(94, S("Codigo")).toString(), esperadas.at(94));
    EXPECT_EQ(m.value(90, S("Codigo")).toString(), esperadas.at(90));
    EXPECT_EQ(m.pagesFetched(), 1);
    EXPECT_EQ(m.value(89, S("Codigo")).toString(), esperadas.at(89));
    EXPECT_EQ(m.value(80, S("Codigo")).toString(), esperadas.at(80));
    EXPECT_EQ(m.pagesFetched(), 2);
}
