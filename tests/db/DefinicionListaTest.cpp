// The lists described once in core: each definition's statement, its bound values for the
// typed filters, and the small catalogs the capture boxes offer.
#include "core/catalogs/Catalogos.h"
#include "core/catalogs/ProductoLista.h"
#include "core/catalogs/ProveedorLista.h"
#include "core/data/CondicionEspecial.h"
#include "core/data/Dataset.h"
#include "core/app/DemoSeed.h"
#include "core/data/Parametros.h"
#include "core/reports/ReportCatalog.h"
#include "core/data/RegUsuario.h"
#include "core/works/ListaObras.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/SqlEsperado.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

using namespace krv3;

namespace {

// Tests how the list definitions turn typed filters into statements and bound values. The first
// group builds product, work and account-picker statements without a database and compares the
// exact SQL and binds. The fixture groups then seed a test database and run every definition in
// each of its orders, checking rows, ordering, columns, row search, supplier movements and
// balances, the demo lookup catalogs, a module's report list, and special conditions. Across
// these, typed text, including quotes, percent, underscore and backslash, is expected to travel
// only as bound values and never to widen a list beyond its other conditions.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Turns the bound values into text so they compare against a plain QStringList; a non-text bind
// would appear as its string form.
QStringList textos(const Binds& binds) {
    QStringList out;
    for (const QVariant& v : binds)
        out << v.toString();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Product list statements, built headless

TEST(ListaProductosSql, ConditionsAndBoundValuesForEachFilter) {
    // One filter case: the WHERE fragment expected between the definition's head and its ORDER BY,
    // and the binds in placeholder order.
    struct Caso {
        const char* nombre;
        FiltroProducto filtro;
        const char* where;
        QStringList binds;
    };
    // Arguments follow FiltroProducto's member order: code, name, model, whether the type box is
    // open, the type, and services only.
    const auto filtro = [](const char* codigo, const char* nombre, const char* modelo, bool conTipo,
                           const char* tipo, bool servicios) {
        return FiltroProducto{S(codigo), S(nombre), S(modelo), conTipo, S(tipo), servicios};
    };
    // The expectations show the builder's rules: code, name and model are upper-cased and get a
    // trailing percent for a prefix match, so "ab1  " binds "AB1%". The type is used only when its
    // box is open and a value is chosen, and services only adds a literal condition with no bind.
    // A typed "%" is kept as typed plus the appended one, giving "%%".
    const Caso casos[] = {
        {"nothing typed", {}, "", {}},
        {"code, trailing blanks dropped",
         filtro("ab1  ", "", "", false, "", false),
         " WHERE Codigo LIKE ?",
         {S("AB1%")}},
        {"three boxes in their order",
         filtro("00", "cemento", "gris", false, "", false),
         " WHERE Codigo LIKE ? AND Nombre LIKE ? AND Modelo LIKE ?",
         {S("00%"), S("CEMENTO%"), S("GRIS%")}},
        {"type chosen",
         filtro("", "", "", true, "MATERIAL", false),
         " WHERE TipoProducto = ?",
         {S("MATERIAL")}},
        {"type box open but nothing chosen", filtro("", "", "", true, "", false), "", {}},
        {"type chosen but box closed", filtro("", "", "", false, "MATERIAL", false), "", {}},
        {"services only", filtro("", "", "", false, "", true), " WHERE Servicio = 1", {}},
        {"everything",
         filtro("1", "a", "b", true, "EQUIPO", true),
         " WHERE Codigo LIKE ? AND Nombre LIKE ? AND Modelo LIKE ? AND TipoProducto = ? AND Servicio = 1",
         {S("1%"), S("A%"), S("B%"), S("EQUIPO")}},
        {"a quote is a value",
         filtro("", "x' OR '1'='1", "", false, "", true),
         " WHERE Nombre LIKE ? AND Servicio = 1",
         {S("X' OR '1'='1%")}},
        {"percent, underscore and backslash stay values",
         filtro("%", "_a\\b", "", true, "' --", false),
         " WHERE Codigo LIKE ? AND Nombre LIKE ? AND TipoProducto = ?",
         {S("%%"), S("_A\\B%"), S("' --")}},
    };
    // Each case runs against both the catalog and the selector, since both go through the same
    // builder.
    for (const Caso& c : casos) {
        for (const DefinicionLista& d : {ListaProductos::catalogo(), ListaProductos::selector()}) {
            ListQuery q = d.consulta(Dialect(Engine::SQLite));
            // The stale condition is absent from the expected statement, so construye must rebuild
            // from the definition rather than append to what the query already holds.
            q.add(S("Nombre = ?"), {S("left over")}); // a previous filter's condition
            ListaProductos::construye(q, c.filtro);
            // Expected text: head, the case's fragment, then the columns of the definition's
            // default order.
            EXPECT_EQ(q.sql(), comoSeEscribe(d.cabeza + QLatin1String(c.where) + S(" ORDER BY ") +
                                             d.ordenes[size_t(d.orden)].columnas))
                << c.nombre;
            EXPECT_EQ(textos(q.binds()), c.binds) << c.nombre;
            // Even cases whose filter text contains quotes must yield a statement without a quote
            // character; the quote lives only in the binds.
            EXPECT_FALSE(q.sql().contains(QLatin1Char('\''))) << c.nombre;
            EXPECT_TRUE(q.rechazo().isEmpty()) << c.nombre;
        }
    }
}

// The catalog reads every column while the selector names nine, yet both must offer the same
// orders in the same positions and the same captions, so one order index means the same sort in
// either.
TEST(ListaProductosSql, CatalogAndSelectorShareOrdersAndCaptions) {
    const DefinicionLista cat = ListaProductos::catalogo();
    const DefinicionLista sel = ListaProductos::selector();
    EXPECT_EQ(cat.cabeza, S("SELECT * FROM KRVProducto"));
    EXPECT_EQ(
        sel.cabeza,
        S("SELECT Codigo,Nombre,Costo,Moneda,Unidad,TipoProducto,PorcIva,Servicio,Modelo FROM KRVProducto"));
    // The default orders differ: the catalog opens by code, the selector by name then code.
    EXPECT_EQ(cat.ordenes[size_t(cat.orden)].columnas, S("Codigo"));
    EXPECT_EQ(sel.ordenes[size_t(sel.orden)].columnas, S("Nombre,Codigo"));
    ASSERT_EQ(cat.ordenes.size(), sel.ordenes.size());
    for (size_t i = 0; i < cat.ordenes.size(); ++i)
        EXPECT_EQ(cat.ordenes[i].columnas, sel.ordenes[i].columnas) << i;
    EXPECT_EQ(cat.titulos, sel.titulos);
    EXPECT_EQ(cat.titulos.value(S("Codigo")), S("Código"));
    EXPECT_EQ(sel.visibles, ListaProductos::columnasSelector());
    EXPECT_EQ(cat.tablas, QStringList{S("KRVProducto")});
}

// A control character in a box makes the builder record a refusal instead of a statement, and no
// value is left bound.
TEST(ListaProductosSql, AControlCharacterIsRefused) {
    ListQuery q = ListaProductos::catalogo().consulta(Dialect(Engine::SQLite));
    FiltroProducto f;
    f.nombre = S("CEM\nENTO");
    ListaProductos::construye(q, f);
    EXPECT_FALSE(q.rechazo().isEmpty());
    EXPECT_TRUE(q.binds().isEmpty());
}

// A work-type setting of CONSTRUCCION adds the DisponiblePotencial column; EDIFICACION does not,
// for the same user type.
TEST(ListaObrasSql, DefinitionsCarryTheirOwnHeadsAndPickerOrders) {
    RegUsuario operador;
    operador.Tipo = S("OPERADOR");
    operador.TipoObra = S("EDIFICACION");
    RegUsuario construccion = operador;
    construccion.TipoObra = S("CONSTRUCCION");
    EXPECT_FALSE(ListaObras::definicion(operador).visibles.contains(S("DisponiblePotencial")));
    EXPECT_TRUE(ListaObras::definicion(construccion).visibles.contains(S("DisponiblePotencial")));
    EXPECT_EQ(ListaObras::definicion(operador).cabeza, ListaObras::cabeza());
    EXPECT_TRUE(ListaObras::definicion(operador).importes.contains(S("ComprometidoSRet")));

    // The picker's builder starts from its definition: a stale head or condition never survives.
    ListQuery q(S("SELECT * FROM KRVProveedor"));
    // A leftover condition and a head from another table, to show the picker's builder replaces
    // both.
    q.add(S("Clave = ?"), {S("0001")});
    FiltroSelecObra f;
    f.nombre = S("torre");
    // With an empty user record the work picker still adds Autorizado=1 as a literal condition and
    // binds only the upper-cased name prefix.
    SelecObra::construye(q, f, RegUsuario{});
    EXPECT_EQ(q.sql(), comoSeEscribe(S("SELECT * FROM KRVObra WHERE Autorizado=1 AND Nombre LIKE ? "
                                       "ORDER BY Nombre,Oficina,Obra")));
    EXPECT_EQ(textos(q.binds()), QStringList{S("TORRE%")});

    // The account level chooses the table and order: SubCuenta reads KRVObraSubCuenta ordered by
    // SubCuenta, with the office bound as is and the name given its trailing percent, so "50%_'"
    // binds "50%_'%".
    FiltroSelecCuenta c;
    c.nivel = NivelCuenta::SubCuenta;
    c.oficina = S("01");
    c.nombre = S("50%_'");
    ListQuery qc(S("SELECT * FROM KRVObra"));
    SelecCuentaObra::construye(qc, c, Parametros{});
    EXPECT_EQ(qc.sql(), comoSeEscribe(S("SELECT * FROM KRVObraSubCuenta WHERE Oficina = ? AND Nombre LIKE ? "
                                        "ORDER BY SubCuenta")));
    EXPECT_EQ(textos(qc.binds()), (QStringList{S("01"), S("50%_'%")}));
    // Deeper levels show every parent key before the name.
    EXPECT_EQ(SelecCuentaObra::definicion(NivelCuenta::SubSubCuenta).visibles,
              (QStringList{S("Cuenta"), S("SubCuenta"), S("SubSubCuenta"), S("Nombre")}));
}

// ---------------------------------------------------------------------------------------
// On the engine

namespace {

// Seeds eight products whose names and models hold the awkward characters: an underscore, a
// percent, a quote and a backslash. Three are services, so the filter cases can tell wildcard
// matches from condition leaks.
class DefinicionListaTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skipped engine has no database to seed.
        if (IsSkipped()) return;
        struct {
            const char* codigo;
            const char* nombre;
            const char* modelo;
            const char* tipo;
            int servicio;
        } const productos[] = {
            {"000001", "CEMENTO GRIS", "cg-50", "MATERIAL", 0},
            {"000002", "CALIDRA", "cal", "MATERIAL", 0},
            {"000003", "CAL_VIVA", "cal_v", "MATERIAL", 0},
            {"000004", "100% ALGODON", "a100", "MATERIAL", 0},
            {"000005", "O'HARA RENTA", "oh", "EQUIPO", 1},
            {"000006", "BARRA\\INVERTIDA", "b\\i", "HERRAMIENTA", 0},
            {"000007", "FLETE LOCAL", "fl", "SERVICIO", 1},
            {"000008", "CALAFATEO", "cf", "SERVICIO", 1},
        };
        for (const auto& p : productos)
            db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, TipoProducto, Servicio) "
                           "VALUES (?, ?, ?, ?, ?)"),
                         {S(p.codigo), S(p.nombre), S(p.modelo), S(p.tipo), p.servicio});
    }

    // The codes (last digit) the list shows, in its order.
    QStringList lista(const DefinicionLista& d, const FiltroProducto& f) {
        // Runs the definition with the filter on the current engine. Codes run 000001 to 000008,
        // so the last digit alone names each product.
        ListQuery q = d.consulta(db().dialect());
        ListaProductos::construye(q, f);
        EXPECT_TRUE(q.rechazo().isEmpty());
        QStringList codes;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            codes << r.value(QStringLiteral("Codigo")).toString().right(1);
        return codes;
    }

    // The column names a definition's statement gives, upper case.
    QStringList columnas(const DefinicionLista& d, int orden) {
        // Runs the definition unfiltered in the given order. Field names are upper-cased so the
        // comparison below ignores how each engine reports case.
        ListQuery q = d.consulta(db().dialect());
        q.setOrden(orden);
        QSqlQuery r = db().exec(q.sql(), q.binds());
        QStringList names;
        const QSqlRecord rec = r.record();
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i).toUpper();
        return names;
    }
};

// A filter on the name box only, optionally limited to services.
FiltroProducto nombre(const char* n, bool servicios = false) {
    FiltroProducto f;
    f.nombre = S(n);
    f.soloServicios = servicios;
    return f;
}

} // namespace

TEST_F(DefinicionListaTest, TypedTextNeverReachesBeyondItsOwnBox) {
    struct Caso {
        const char* nombre;
        FiltroProducto filtro;
        QStringList catalogo; // in code order
        QStringList selector; // in name order
    };
    FiltroProducto tipo;
    tipo.conTipo = true;
    tipo.tipo = S("SERVICIO");
    FiltroProducto tipoHostil = tipo;
    tipoHostil.tipo = S("SERVICIO' OR '1'='1");
    FiltroProducto modelo;
    modelo.modelo = S("B\\");
    // Selector name order, in binary character order: 100% ALGODON, BARRA\INVERTIDA, CALAFATEO,
    // CALIDRA, CAL_VIVA, CEMENTO GRIS, FLETE LOCAL, O'HARA RENTA; CALIDRA precedes CAL_VIVA
    // because "I" sorts before "_". With "cal_" plus services only, the underscore matches
    // CALAFATEO's "A" as a wildcard, but CAL_VIVA is not a service, so only product 8 remains.
    const Caso casos[] = {
        {"every product",
         {},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {"4", "6", "8", "2", "3", "1", "7", "5"}},
        {"start of a name", nombre("cal"), {"2", "3", "8"}, {"8", "2", "3"}},
        {"services only", nombre("", true), {"5", "7", "8"}, {"8", "7", "5"}},
        // "%" and "_" match within the box; they never lift the services condition beside it.
        {"percent with services", nombre("%", true), {"5", "7", "8"}, {"8", "7", "5"}},
        {"underscore with services", nombre("cal_", true), {"8"}, {"8"}},
        {"percent alone", nombre("100%"), {"4"}, {"4"}},
        {"a quote finds its own name", nombre("o'hara", true), {"5"}, {"5"}},
        {"an injected OR finds nothing", nombre("x' OR '1'='1"), {}, {}},
        {"a comment finds nothing", nombre("CEMENTO' --"), {}, {}},
        {"a backslash is a character", modelo, {"6"}, {"6"}},
        {"a type", tipo, {"7", "8"}, {"8", "7"}},
        {"a hostile type", tipoHostil, {}, {}},
    };
    // Each filter is checked on both definitions because their orders differ while their
    // conditions must not.
    for (const Caso& c : casos) {
        EXPECT_EQ(lista(ListaProductos::catalogo(), c.filtro), c.catalogo) << c.nombre;
        EXPECT_EQ(lista(ListaProductos::selector(), c.filtro), c.selector) << c.nombre;
    }
}

// Every definition must run in each of its orders on the engine, and every column it shows, totals
// or marks, and every column it sorts by, must come back from its statement.
TEST_F(DefinicionListaTest, EveryDefinitionRunsInEachOrderAndShowsColumnsItReads) {
    RegUsuario admin;
    admin.Tipo = S("ADMINISTRADOR");
    admin.TipoObra = S("CONSTRUCCION");
    const std::pair<const char*, DefinicionLista> definiciones[] = {
        {"product catalog", ListaProductos::catalogo()},
        {"product selector", ListaProductos::selector()},
        {"supplier catalog", ListaCatalogoProveedor()},
        {"supplier picker", ListaSelecProveedor()},
        {"supplier movements", ListaMovimientosProveedor()},
        {"works", ListaObras::definicion(admin)},
        {"work picker", SelecObra::definicion()},
        {"account picker", SelecCuentaObra::definicion(NivelCuenta::Cuenta)},
        {"subaccount picker", SelecCuentaObra::definicion(NivelCuenta::SubCuenta)},
        {"subsubaccount picker", SelecCuentaObra::definicion(NivelCuenta::SubSubCuenta)},
        {"companies", SeleccionCatalogo::companias()},
        {"offices", SeleccionCatalogo::oficinas()},
        {"work types", SeleccionCatalogo::tiposObra()},
        {"cancellation reasons", SeleccionCatalogo::motivosCancelacion()},
    };
    for (const auto& [nombre, d] : definiciones) {
        ASSERT_FALSE(d.ordenes.empty()) << nombre;
        // The default order must index an existing order before it is used to build statements.
        ASSERT_TRUE(d.orden >= 0 && d.orden < int(d.ordenes.size())) << nombre;
        ASSERT_FALSE(d.visibles.isEmpty()) << nombre;
        ASSERT_FALSE(d.tablas.isEmpty()) << nombre;
        for (int o = 0; o < int(d.ordenes.size()); ++o) {
            QStringList cols;
            // A failing order is reported and skipped so the remaining orders and definitions are
            // still checked.
            try {
                cols = columnas(d, o);
            } catch (const DbError& e) {
                ADD_FAILURE() << nombre << " order " << o << ": " << e.text().toStdString();
                continue;
            }
            for (const QString& c : d.visibles + d.importes + d.marcas)
                EXPECT_TRUE(cols.contains(c.toUpper())) << nombre << ": " << c.toStdString();
            // Order columns are a comma-separated list; each one must be among the returned
            // columns.
            for (const QString& c : d.ordenes[size_t(o)].columnas.split(QLatin1Char(',')))
                EXPECT_TRUE(cols.contains(c.toUpper()))
                    << nombre << " order " << o << ": " << c.toStdString();
        }
        // Each table a definition declares must exist and be readable.
        for (const QString& t : d.tablas)
            EXPECT_NO_THROW(db().scalar(S("SELECT COUNT(*) FROM ") + t)) << nombre << ": " << t.toStdString();
    }
}

TEST_F(DefinicionListaTest, RowSearchFollowsTheListOrderAndItsConditions) {
    // The selector in name order, services only: CALAFATEO, FLETE LOCAL, O'HARA RENTA.
    ListQuery q = ListaProductos::selector().consulta(db().dialect());
    ListaProductos::construye(q, nombre("", true));
    // sqlBuscaFila yields a statement whose scalar is the 1-based position of the first matching
    // row after despues, in the list's order and under its conditions; a null result is read as no
    // match, 0.
    const auto fila = [&](const char* column, const char* text, int despues, bool exact) {
        Binds binds;
        const QString sql = q.sqlBuscaFila(S(column), S(text), despues, exact, &binds);
        EXPECT_FALSE(sql.isEmpty());
        const QVariant v = db().scalar(sql, binds);
        return v.isNull() ? 0 : v.toInt();
    };
    struct Caso {
        const char* nombre;
        const char* column;
        const char* text;
        int despues;
        bool exact;
        // Example: "fle" matches FLETE LOCAL, second of the three services. "c" after row 1 finds
        // nothing, because CALAFATEO is the only service starting with C. CEMENTO exists but is
        // not a service, so it is outside the list.
        int fila; // from 1; 0 none
    } const casos[] = {
        {"start of a name", "Nombre", "fle", 0, false, 2},
        {"case ignored", "Nombre", "o'HA", 0, false, 3},
        {"after the first match", "Nombre", "c", 1, false, 0},
        {"from the start", "Nombre", "c", 0, false, 1},
        {"a product outside the list", "Nombre", "CEMENTO", 0, false, 0},
        {"exact code", "Codigo", "000007", 0, true, 2},
        {"exact code is not a start", "Codigo", "00000", 0, true, 0},
        {"an injected OR", "Nombre", "x' OR '1'='1", 0, false, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fila(c.column, c.text, c.despues, c.exact), c.fila) << c.nombre;
    Binds binds;
    // A column name that is not a plain identifier yields no statement at all.
    EXPECT_TRUE(q.sqlBuscaFila(S("Nombre; DROP TABLE KRVProducto"), S("x"), 0, false, &binds).isEmpty());
}

TEST_F(DefinicionListaTest, SupplierMovementsAndBalancesOfOneSupplier) {
    // Two suppliers share key 0001 in different offices, so the office must be part of every
    // lookup; the balances include a fraction and a negative value.
    db().execute(S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, SaldoPesos, SaldoDolares, SaldoEuros) "
                   "VALUES ('01', '0001', 'ACEROS', 1234.5, 0.0001, -7)"));
    db().execute(
        S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, SaldoPesos) VALUES ('02', '0001', 'OTRO', 9)"));
    const auto mov = [&](const char* oficina, const char* fecha, const char* concepto) {
        db().execute(S("INSERT INTO KRVProveedorMS (Oficina, Proveedor, Fecha, Hora, Concepto) "
                       "VALUES (?, '0001', ?, '10:00:00', ?)"),
                     {S(oficina), QDate::fromString(S(fecha), Qt::ISODate), S(concepto)});
    };
    // Movements are inserted out of date order, and one belongs to the other office.
    mov("01", "2026-02-01", "SEGUNDO");
    mov("02", "2026-01-15", "DE OTRA OFICINA");
    mov("01", "2026-01-10", "PRIMERO");
    ListQuery q = ListaMovimientosProveedor().consulta(db().dialect());
    AplicaMovimientosProveedor(q, S("01"), S("0001"));
    QStringList conceptos;
    QSqlQuery r = db().exec(q.sql(), q.binds());
    while (r.next())
        conceptos << r.value(QStringLiteral("Concepto")).toString();
    // Only office 01's movements come back, ordered by date, so PRIMERO precedes SEGUNDO.
    EXPECT_EQ(conceptos, (QStringList{S("PRIMERO"), S("SEGUNDO")}));

    const SaldosProveedor s = LeeSaldosProveedor(db(), S("01"), S("0001"));
    EXPECT_EQ(s.empresa, S("ACEROS"));
    EXPECT_EQ(s.pesos, m("1234.5"));
    // The smallest fraction survives the read into Money.
    EXPECT_EQ(s.dolares, m("0.0001"));
    EXPECT_EQ(s.euros, m("-7"));
    // A quote in the key is bound as part of the key, so no supplier matches and the result keeps
    // its empty defaults.
    const SaldosProveedor ninguno = LeeSaldosProveedor(db(), S("01"), S("0001' OR '1'='1"));
    EXPECT_TRUE(ninguno.empresa.isEmpty());
    EXPECT_EQ(ninguno.pesos, Money());
}

namespace {
// Plain database fixture; these tests seed their own data.
class CatalogosTest : public DbTest {};
} // namespace

TEST_F(CatalogosTest, LookupsGiveTheDemoCatalogsInTheirOrder) {
    seedDemo(db(), S("PLYHUD5072"), tdb->folder() + S("/documentos"));
    // A person listed under two offices is offered once.
    db().execute(S("INSERT INTO KRVPersona (Oficina, Persona) VALUES ('02', 'ING. ROBERTO GARZA')"));
    struct Caso {
        const char* nombre;
        // Each lookup reads a catalog from the database and returns its names sorted, as the
        // expectations show.
        QStringList (*lee)(Database&);
        QStringList esperado;
    } const casos[] = {
        {"offices", oficinas, {S("01"), S("02")}},
        {"companies", companias, {S("CIA1"), S("CIA2")}},
        {"work types",
         tiposObra,
         {S("CONSTRUCCION"), S("EDIFICACION"), S("MANTENIMIENTO"), S("URBANIZACION")}},
        {"product types",
         tiposProducto,
         {S("EQUIPO"), S("HERRAMIENTA"), S("MATERIAL"), S("NA"), S("SERVICIO")}},
        {"cities",
         ciudades,
         {S("CIUDAD DE MEXICO"), S("GUADALAJARA"), S("MONTERREY"), S("NO ASIGNADA"), S("SALTILLO")}},
        {"states",
         estados,
         {S("CIUDAD DE MEXICO"), S("COAHUILA"), S("JALISCO"), S("NO ASIGNADO"), S("NUEVO LEON")}},
        {"countries", paises, {S("ESPAÑA"), S("ESTADOS UNIDOS"), S("MEXICO"), S("NO ASIGNADO")}},
        {"supplier types",
         tiposProveedor,
         {S("MATERIALES"), S("RENTA DE EQUIPO"), S("SERVICIOS"), S("SUBCONTRATISTA")}},
        {"supplier document types",
         tiposDocumentoProveedor,
         {S("FACTURA"), S("NOTA DE VENTA"), S("RECIBO HONORARIOS")}},
        {"persons",
         personas,
         {S("ARQ. SOFIA TREVIÑO"), S("ING. MIGUEL DE LA FUENTE"), S("ING. ROBERTO GARZA")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.lee(db()), c.esperado) << c.nombre;

    // Shows a key-name catalog as "key=name" so both fields compare in one list, ordered by key.
    const auto pares = [](const std::vector<ClaveNombre>& v) {
        QStringList out;
        for (const ClaveNombre& r : v)
            out << r.clave + QLatin1Char('=') + r.nombre;
        return out;
    };
    EXPECT_EQ(pares(vicerrectorias(db())), (QStringList{S("NA=NO ASIGNADA"), S("VAC=VICERRECTORÍA ACADÉMICA"),
                                                        S("VAD=VICERRECTORÍA ADMINISTRATIVA")}));
    EXPECT_EQ(pares(direcciones(db())), (QStringList{S("DMA=DIRECCIÓN DE MANTENIMIENTO"),
                                                     S("DOB=DIRECCIÓN DE OBRAS"), S("NA=NO ASIGNADA")}));
}

TEST_F(CatalogosTest, TheReportListOfAModuleHoldsOnlyItsReportsInReportOrder) {
    // Each report row gets a file name derived from its name, so the file column can be checked
    // too.
    const auto rep = [&](int sistema, int modulo, int reporte, const char* nombre) {
        db().execute(S("INSERT INTO KRVRep (Sistema, Modulo, Reporte, ReporteNombre, ReporteArchivo) "
                       "VALUES (?, ?, ?, ?, ?)"),
                     {sistema, modulo, reporte, S(nombre), S(nombre) + S(".QR2")});
    };
    // Rows are inserted out of report order, and two belong to another module or system, to test
    // both the condition and the order.
    rep(1, 0, 3, "TERCERO");
    rep(1, 1, 2, "DE OTRO MODULO");
    rep(1, 0, 1, "PRIMERO");
    rep(6, 0, 2, "DE OTRO SISTEMA");
    Dataset ds(db(), S("KRVRep"), nullptr); // only read
    // The module list supplies its own condition and bound values for system 1, module 0.
    ds.open(ListaReportesModulo::condicion(), ListaReportesModulo::valores(1, 0));
    QStringList filas;
    // Each row is visited in turn and read through the module list's columns, number, name and
    // file, so the joined rows show order and filtering at once.
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.moveTo(r);
        QStringList celdas;
        for (const QString& c : ListaReportesModulo::columnas())
            celdas << ds.text(c);
        filas << celdas.join(QLatin1Char('|'));
    }
    EXPECT_EQ(filas, (QStringList{S("1|PRIMERO|PRIMERO.QR2"), S("3|TERCERO|TERCERO.QR2")}));
    // Captions and columns must stay paired one to one.
    EXPECT_EQ(ListaReportesModulo::titulos().size(), ListaReportesModulo::columnas().size());
}

TEST_F(DefinicionListaTest, SpecialFilterConditionsNarrowTheListAndBindTheirValues) {
    using Op = CondicionEspecial::Operador;
    struct Caso {
        const char* nombre;
        CondicionEspecial condicion;
        QStringList codigos;
    } const casos[] = {
        {"contains", {S("Nombre"), Op::Contiene, S("ALA")}, {"8"}},
        {"starts with, case ignored", {S("Modelo"), Op::EmpiezaCon, S("CAL")}, {"2", "3"}},
        {"equal", {S("TipoProducto"), Op::Igual, S("equipo")}, {"5"}},
        {"different", {S("TipoProducto"), Op::Distinto, S("MATERIAL")}, {"5", "6", "7", "8"}},
        {"an injected OR", {S("Nombre"), Op::Contiene, S("x' OR '1'='1")}, {}},
        {"a quote is a character", {S("Nombre"), Op::EmpiezaCon, S("O'H")}, {"5"}},
    };
    for (const Caso& c : casos) {
        // Each condition is added to a freshly built unfiltered catalog query, so only the special
        // condition narrows the list.
        ListQuery q = ListaProductos::catalogo().consulta(db().dialect());
        ListaProductos::construye(q, nombre("", false));
        Binds binds;
        const QString sql = c.condicion.sql(db().dialect(), &binds);
        ASSERT_FALSE(sql.isEmpty()) << c.nombre;
        // The typed value travels bound, never inside the statement.
        EXPECT_EQ(binds.size(), 1) << c.nombre;
        // When the value holds a quote, the statement must not contain the value, showing it went
        // into the binds.
        if (c.condicion.valor.contains(QLatin1Char('\'')))
            EXPECT_FALSE(sql.contains(c.condicion.valor, Qt::CaseInsensitive)) << c.nombre;
        q.add(sql, binds);
        QStringList codes;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            codes << r.value(QStringLiteral("Codigo")).toString().right(1);
        EXPECT_EQ(codes, c.codigos) << c.nombre;
    }
    Binds binds;
    // A field name carrying SQL text is refused: no statement is produced and nothing is bound.
    const CondicionEspecial mala{S("Nombre) OR (1=1"), Op::Igual, S("x")};
    EXPECT_TRUE(mala.sql(db().dialect(), &binds).isEmpty());
    EXPECT_TRUE(binds.isEmpty());
}
