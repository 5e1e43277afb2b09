/*
 * Checks the works list and the works and account pickers. First it compares the statement text
 * and bound values each filter, tab, order and user produces. Then it runs them on a database
 * seeded with four works. For the list, only the part after the fixed head from
 * ListaObras::cabeza() is compared. The database tests show that typed quotes and OR clauses in a
 * user's filter neither break nor widen a list. They also show the picker never offers an
 * unauthorized work, and the calculated budget columns treat one cent over as within budget.
 */
#include "core/works/ListaObras.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/SqlEsperado.h"
#include "tests/support/TestDatabase.h"


using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The statement after the list's fixed head, and its bound values.
struct Texto {
    // The statement with the list's head cut off.
    QString cola;
    QVariantList binds;
};

// The startsWith check is only an expectation, so a wrong head is reported but the test carries
// on. In that case the head-sized prefix is still cut off, and the comparison after it fails too.
Texto cola(const ListQuery& q, const QString& head) {
    const QString sql = q.sql();
    EXPECT_TRUE(sql.startsWith(head)) << sql.toStdString();
    return {sql.mid(head.size()), q.binds()};
}

// Defaults to an administrator with no work type and no filter of works, a user who adds no
// conditions.
RegUsuario usuario(const char* tipo = "ADMINISTRADOR", const char* tipoObra = "", const char* filtro = "") {
    RegUsuario u;
    u.Tipo = S(tipo);
    u.TipoObra = S(tipoObra);
    u.FiltroObras = S(filtro);
    return u;
}

TEST(ListaObrasSql, TabsBoxesFiltersAndOrdersMakeTheseStatements) {
    struct Case {
        const char* name;
        FiltroListaObras f;
        RegUsuario u;
        const char* cola;
        QVariantList binds;
    };
    FiltroListaObras todas;
    todas.tab = FiltroListaObras::Todas;
    // A default filter is the Activas tab: its statement adds Estatus='ACTIVA' and orders by
    // Oficina,Obra.
    FiltroListaObras activas;
    FiltroListaObras numero;
    // The Autorizadas tab adds Autorizado=1 and also Estatus='ACTIVA'. The typed "7" is bound as
    // "0007", and order 1 gives Nombre,Oficina,Obra.
    numero.tab = FiltroListaObras::Autorizadas;
    numero.obra = S("7");
    numero.orden = 1;
    FiltroListaObras nombre;
    nombre.tab = FiltroListaObras::Terminadas;
    // "abc " is trimmed and upper-cased to the prefix "ABC%". Order 7 sorts by NumeroProyecto.
    nombre.nombre = S("abc ");
    nombre.orden = 7;
    FiltroListaObras todo;
    todo.obra = S("12");
    todo.nombre = S("TORRE");
    todo.centroCostos = S("0001");
    todo.numeroProyecto = S("P-9");
    todo.oficina = S("02");
    todo.tipoObra = S("URBANIZACION");
    // Conditions appear in a fixed sequence: Obra, Nombre, CentroCostos, NumeroProyecto, TipoObra,
    // Oficina, then the tab. Only the work number is padded ("12" → "0012"). Order 6 sorts by
    // CentroCostos.
    todo.orden = 6;
    FiltroListaObras tipo;
    tipo.tab = FiltroListaObras::Todas;
    tipo.tipoObra = S("URBANIZACION");
    tipo.orden = 3;

    // The supervisor and operator cases show that a user's own work type ("EDIFICACION ", trimmed)
    // replaces the chosen one, and an empty one leaves it. A user's filter of works is placed in
    // parentheses ahead of the tab's condition.
    const std::vector<Case> cases = {
        {"todas sin filtros", todas, usuario(), " ORDER BY Oficina,Obra", {}},
        {"activas", activas, usuario(), " WHERE (Estatus='ACTIVA') ORDER BY Oficina,Obra", {}},
        {"numero rellenado",
         numero,
         usuario(),
         " WHERE Obra = ? AND (Autorizado=1) AND (Estatus='ACTIVA') ORDER BY Nombre,Oficina,Obra",
         {S("0007")}},
        {"nombre sin blancos",
         nombre,
         usuario(),
         " WHERE Nombre LIKE ? AND (Estatus='TERMINADA') ORDER BY NumeroProyecto,Oficina,Obra",
         {S("ABC%")}},
        {"todas las cajas",
         todo,
         usuario(),
         " WHERE Obra = ? AND Nombre LIKE ? AND CentroCostos LIKE ? AND NumeroProyecto LIKE ? AND "
         "TipoObra = ? AND Oficina = ? AND (Estatus='ACTIVA') ORDER BY CentroCostos,Oficina,Obra",
         {S("0012"), S("TORRE%"), S("0001%"), S("P-9%"), S("URBANIZACION"), S("02")}},
        {"tipo elegido",
         tipo,
         usuario(),
         " WHERE TipoObra = ? ORDER BY TipoObra,Oficina,Obra",
         {S("URBANIZACION")}},
        {"supervisor con tipo propio",
         tipo,
         usuario("SUPERVISOR", "EDIFICACION "),
         " WHERE TipoObra = ? ORDER BY TipoObra,Oficina,Obra",
         {S("EDIFICACION")}},
        {"operador sin tipo",
         tipo,
         usuario("OPERADOR", ""),
         " WHERE TipoObra = ? ORDER BY TipoObra,Oficina,Obra",
         {S("URBANIZACION")}},
        {"filtro de usuario en todas",
         todas,
         usuario("OPERADOR", "", "Oficina='01' OR Oficina='02'"),
         " WHERE (Oficina='01' OR Oficina='02') ORDER BY Oficina,Obra",
         {}},
        {"filtro de usuario en activas",
         activas,
         usuario("OPERADOR", "", "Oficina='01' OR Oficina='02'"),
         " WHERE (Oficina='01' OR Oficina='02') AND (Estatus='ACTIVA') ORDER BY Oficina,Obra",
         {}},
        {"comilla tecleada",
         [] {
             // A typed quote must come out as part of the bound LIKE prefix, not in the statement.
             FiltroListaObras f;
             f.tab = FiltroListaObras::Todas;
             f.nombre = S("X' OR '1'='1");
             return f;
         }(),
         usuario(),
         " WHERE Nombre LIKE ? ORDER BY Oficina,Obra",
         {S("X' OR '1'='1%")}},
    };
    for (const Case& c : cases) {
        // A default ListQuery is enough here: the statements are only compared as text, never run.
        ListQuery q;
        ListaObras::construye(q, c.f, c.u);
        const Texto t = cola(q, ListaObras::cabeza());
        EXPECT_EQ(t.cola, comoSeEscribe(S(c.cola))) << c.name;
        EXPECT_EQ(t.binds, c.binds) << c.name;
    }
}

// Order 7's label is its column list, while order 5's label is the text "Vicerrectoría". The type
// label is TODAS when no type is chosen. A supervisor's own type wins over the chosen one, and an
// administrator's does not.
TEST(ListaObrasSql, OrderLabelsAndTheWorkTypeLabel) {
    ListQuery q;
    FiltroListaObras f;
    f.orden = 7;
    ListaObras::construye(q, f, usuario());
    EXPECT_EQ(q.ordenEtiqueta(), S("NumeroProyecto,Oficina,Obra"));
    f.orden = 5;
    ListaObras::construye(q, f, usuario());
    EXPECT_EQ(q.ordenEtiqueta(), S("Vicerrectoría"));
    EXPECT_EQ(ListaObras::etiquetaTipo(f, usuario()), S("TODAS"));
    f.tipoObra = S("URBANIZACION");
    EXPECT_EQ(ListaObras::etiquetaTipo(f, usuario()), S("URBANIZACION"));
    EXPECT_EQ(ListaObras::etiquetaTipo(f, usuario("SUPERVISOR", "EDIFICACION")), S("EDIFICACION"));
    EXPECT_EQ(ListaObras::etiquetaTipo(f, usuario("ADMINISTRADOR", "EDIFICACION")), S("URBANIZACION"));
}

TEST(ListaObrasSql, SearchByNumberIgnoresTheTabButKeepsTheBoxesAndUserFilter) {
    ListQuery q;
    FiltroListaObras f;
    f.tab = FiltroListaObras::Terminadas;
    f.nombre = S("TORRE");
    // Searching by number drops the Terminadas tab condition. It keeps the name box and the
    // parenthesized user filter, then binds the office and work exactly as passed.
    ListaObras::construyeBusqueda(q, f, usuario("OPERADOR", "", "Oficina<>'09'"), S("OFA"), S("0012"));
    const Texto t = cola(q, ListaObras::cabeza());
    EXPECT_EQ(
        t.cola,
        comoSeEscribe(S(
            " WHERE Nombre LIKE ? AND (Oficina<>'09') AND Oficina = ? AND Obra = ? ORDER BY Oficina,Obra")));
    EXPECT_EQ(t.binds, (QVariantList{S("TORRE%"), S("OFA"), S("0012")}));
}

// Even an empty filter brings Autorizado=1, and the default order is Nombre,Oficina,Obra.
TEST(SelecObraSql, TheWorkPickerAlwaysAsksForAuthorizedWorks) {
    FiltroSelecObra f;
    ListQuery q;
    SelecObra::construye(q, f, usuario());
    EXPECT_EQ(q.sql(), S("SELECT * FROM KRVObra WHERE Autorizado=1 ORDER BY Nombre,Oficina,Obra"));
    f.oficina = S("01");
    f.estatus = S("ACTIVA");
    f.contrato = S("C-7");
    f.obra = S("3");
    f.nombre = S("nave ");
    f.tipoObra = S("URBANIZACION ");
    // With order 0 the statement sorts by Oficina,Obra. The contract becomes an EXISTS test
    // against KRVContratoObra, "3" is padded to "0003", and "nave " becomes "NAVE%".
    f.orden = 0;
    SelecObra::construye(q, f, usuario("SUPERVISOR", "EDIFICACION", "Cia='CIA1'"));
    EXPECT_EQ(q.sql(),
              comoSeEscribe(S(
                  "SELECT * FROM KRVObra WHERE Autorizado=1 AND Oficina = ? AND Estatus = ? AND "
                  "EXISTS(SELECT 1 FROM KRVContratoObra AS B WHERE KRVObra.Obra=B.Obra AND B.Contrato=?) AND "
                  "Obra = ? AND Nombre LIKE ? AND TipoObra = ? AND TipoObra = ? AND (Cia='CIA1') "
                  "ORDER BY Oficina,Obra")));
    // The user's type and the chosen type are both bound as separate TipoObra conditions, so the
    // two must agree for any work to match.
    EXPECT_EQ(q.binds(), (QVariantList{S("01"), S("ACTIVA"), S("C-7"), S("0003"), S("NAVE%"),
                                       S("EDIFICACION"), S("URBANIZACION")}));
    // The title shows the type as typed, trailing blank included, while the bound value is
    // trimmed.
    EXPECT_EQ(
        SelecObra::titulo(f),
        S("Selecciona Obra Autorizada. Oficina: 01 Estatus: ACTIVA TipoObra: URBANIZACION  Contrato: C-7"));
}

// With widths 3, 2 and 4, the typed "5" is padded to the width of the chosen level: 005, 05 or
// 0005. The parent codes are bound as given. Order 1 sorts by name, then that level's column.
TEST(SelecObraSql, AccountPickersPadTheTypedCodeToTheirLevelWidth) {
    Parametros p;
    p.SICDigitosCuenta = 3;
    p.SICDigitosSubCuenta = 2;
    p.SICDigitosSubSubCuenta = 4;
    struct Case {
        NivelCuenta nivel;
        const char* sql;
        QVariantList binds;
        const char* titulo;
    };
    const std::vector<Case> cases = {
        {NivelCuenta::Cuenta,
         "SELECT * FROM KRVObraCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND "
         "Nombre LIKE ? ORDER BY Nombre,Cuenta",
         {S("01"), S("0007"), S("005"), S("CIM%")},
         "Selecciona Cuenta Contable. Oficina: 01 Obra: 0007"},
        {NivelCuenta::SubCuenta,
         "SELECT * FROM KRVObraSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND "
         "Nombre LIKE ? ORDER BY Nombre,SubCuenta",
         {S("01"), S("0007"), S("100"), S("05"), S("CIM%")},
         "Selecciona SubCuenta Contable. Oficina: 01 Obra: 0007 Cta: 100"},
        {NivelCuenta::SubSubCuenta,
         "SELECT * FROM KRVObraSubSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? "
         "AND "
         "SubSubCuenta = ? AND Nombre LIKE ? ORDER BY Nombre,SubSubCuenta",
         {S("01"), S("0007"), S("100"), S("20"), S("0005"), S("CIM%")},
         "Selecciona SubSubCuenta Contable. Oficina: 01 Obra: 0007 Cta: 100 SubCta: 20"},
    };
    for (const Case& c : cases) {
        FiltroSelecCuenta f;
        f.nivel = c.nivel;
        f.oficina = S("01");
        f.obra = S("0007");
        f.cuenta = S("100");
        f.subCuenta = S("20");
        f.codigo = S("5");
        f.nombre = S("CIM");
        f.orden = 1;
        ListQuery q;
        SelecCuentaObra::construye(q, f, p);
        EXPECT_EQ(q.sql(), comoSeEscribe(S(c.sql)));
        EXPECT_EQ(q.binds(), c.binds);
        EXPECT_EQ(SelecCuentaObra::titulo(f), S(c.titulo));
    }
    // An empty filter lists the Cuenta level with no conditions, ordered by code.
    FiltroSelecCuenta vacio;
    ListQuery q;
    SelecCuentaObra::construye(q, vacio, p);
    EXPECT_EQ(q.sql(), S("SELECT * FROM KRVObraCuenta ORDER BY Cuenta"));
}

// ------------------------------------------------------------------ run on the database

class ListaObrasDbTest : public DbTest {
  protected:
    // Amounts are passed as Money's SQL text so the stored values are exact.
    void obra(const char* oficina, const char* numero, const char* nombre, const char* estatus,
              int autorizado, const char* tipo, const char* presupuesto = "0",
              const char* comprometido = "0") {
        db().execute(
            S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, Autorizado, TipoObra, Presupuesto, "
              "Comprometido) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {S(oficina), S(numero), S(nombre), S(estatus), autorizado, S(tipo), m(presupuesto).toSqlText(),
             m(comprometido).toSqlText()});
    }
    QStringList obras(const ListQuery& q, const char* column = "Obra") {
        QStringList out;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            out << r.value(S(column)).toString();
        return out;
    }
    // Four works seed the list. 01/0001 is authorized, has a quote in its name and is one cent
    // over budget. 01/0002 is active but unauthorized and 0.0101 over. 02/0001 is terminated.
    // 02/0003 is active and authorized.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        obra("01", "0001", "TORRE O'HARA", "ACTIVA", 1, "EDIFICACION", "100", "100.01");
        obra("01", "0002", "TORRE NORTE", "ACTIVA", 0, "EDIFICACION", "100", "100.0101");
        obra("02", "0001", "NAVE SUR", "TERMINADA", 1, "URBANIZACION");
        obra("02", "0003", "NAVE ESTE", "ACTIVA", 1, "URBANIZACION");
    }
};

TEST_F(ListaObrasDbTest, AQuoteTypedInABoxNeitherBreaksNorWidensTheList) {
    FiltroListaObras f;
    f.tab = FiltroListaObras::Todas;
    f.nombre = S("X' OR '1'='1");
    ListQuery q(db().dialect(), QString());
    ListaObras::construye(q, f, usuario());
    // The quoted OR text is matched literally as a name prefix, so it finds nothing. The real name
    // with its quote finds work 0001.
    EXPECT_TRUE(obras(q).isEmpty());
    f.nombre = S("TORRE O'");
    ListaObras::construye(q, f, usuario());
    EXPECT_EQ(obras(q), QStringList{S("0001")});
    f.nombre.clear();
    f.obra = S("1' OR '1'='1");
    ListaObras::construye(q, f, usuario());
    EXPECT_TRUE(obras(q).isEmpty());
}

TEST_F(ListaObrasDbTest, TabsAndTheUserFilterSelectTheirWorks) {
    ListQuery q(db().dialect(), QString());
    FiltroListaObras f;
    // Rows come back in Oficina,Obra order, which repeats 0001 for the two offices under Todas.
    // Autorizadas leaves out the terminated 02/0001 because that tab also requires ACTIVA.
    for (const auto& [tab, expected] : std::vector<std::pair<int, QStringList>>{
             {FiltroListaObras::Todas, {S("0001"), S("0002"), S("0001"), S("0003")}},
             {FiltroListaObras::Activas, {S("0001"), S("0002"), S("0003")}},
             {FiltroListaObras::Autorizadas, {S("0001"), S("0003")}},
             {FiltroListaObras::Terminadas, {S("0001")}}}) {
        f.tab = tab;
        ListaObras::construye(q, f, usuario());
        EXPECT_EQ(obras(q), expected) << tab;
    }
    // An OR inside the user's filter cannot undo the tab.
    f.tab = FiltroListaObras::Terminadas;
    // The user's filter is wrapped in parentheses, so its OR stays inside and the Terminadas tab
    // still applies.
    ListaObras::construye(q, f, usuario("OPERADOR", "", "Oficina='01' OR Oficina='02'"));
    EXPECT_EQ(obras(q, "Oficina"), QStringList{S("02")});
}

TEST_F(ListaObrasDbTest, CalculatedAmountsCountOneCentOverAsWithinBudget) {
    // 01/0001 has budget 100 and commitment 100.01, so 0.01 remains negative yet still counts as
    // within budget (status 1). Net of retentions 1.5 and 2 the commitment is 96.51. 01/0002 is
    // 0.0101 over and gets status 0.
    db().execute(S("UPDATE KRVObra SET RetencionIVA = 1.5, RetencionISR = 2 WHERE Oficina = '01'"));
    ListQuery q(db().dialect(), QString());
    FiltroListaObras f;
    f.oficina = S("01");
    ListaObras::construye(q, f, usuario());
    QSqlQuery r = db().exec(q.sql(), q.binds());
    ASSERT_TRUE(r.next());
    EXPECT_EQ(Money::fromVariant(r.value(S("PresupuestoRestante"))), m("-0.01"));
    EXPECT_EQ(r.value(S("EstatusPresupuesto")).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(r.value(S("PresupuestoTotal"))), m("100"));
    EXPECT_EQ(Money::fromVariant(r.value(S("ComprometidoSRet"))), m("96.51"));
    EXPECT_EQ(Money::fromVariant(r.value(S("EjercidoSRet"))), m("3.5"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(Money::fromVariant(r.value(S("PresupuestoRestante"))), m("-0.0101"));
    EXPECT_EQ(r.value(S("EstatusPresupuesto")).toInt(), 0);
}

TEST_F(ListaObrasDbTest, TheWorkPickerNeverOffersAnUnauthorizedWork) {
    ListQuery q(db().dialect(), QString());
    FiltroSelecObra f;
    f.orden = 0;
    // Order 0 sorts by office then work, so the three authorized works come back as 01/0001,
    // 02/0001, 02/0003, and the unauthorized 01/0002 never appears.
    SelecObra::construye(q, f, usuario());
    EXPECT_EQ(obras(q, "Nombre"), (QStringList{S("TORRE O'HARA"), S("NAVE SUR"), S("NAVE ESTE")}));
    f.estatus = S("ACTIVA");
    SelecObra::construye(q, f, usuario());
    EXPECT_EQ(obras(q, "Nombre"), (QStringList{S("TORRE O'HARA"), S("NAVE ESTE")}));
    // Asking for the unauthorized work by number or name still offers nothing.
    f.obra = S("2");
    SelecObra::construye(q, f, usuario());
    EXPECT_TRUE(obras(q).isEmpty());
    f.obra.clear();
    f.nombre = S("TORRE NORTE");
    SelecObra::construye(q, f, usuario());
    EXPECT_TRUE(obras(q).isEmpty());
    // A user bound to a work type, or with a filter of works, sees only those.
    f.nombre.clear();
    SelecObra::construye(q, f, usuario("OPERADOR", "URBANIZACION"));
    EXPECT_EQ(obras(q, "Nombre"), QStringList{S("NAVE ESTE")});
    // The filter's "OR 1=1" stays inside its parentheses, so Autorizado=1 and ACTIVA still hold
    // and only the two active authorized works come back.
    SelecObra::construye(q, f, usuario("OPERADOR", "", "Oficina='02' OR 1=1"));
    EXPECT_EQ(obras(q, "Nombre"), (QStringList{S("TORRE O'HARA"), S("NAVE ESTE")}));
    SelecObra::construye(q, f, usuario("OPERADOR", "", "Oficina='02'"));
    EXPECT_EQ(obras(q, "Nombre"), QStringList{S("NAVE ESTE")});
    // A contract narrows to the works it is charged to.
    db().execute(
        S("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra) VALUES ('CIA1', '02', 'C-1', '0003')"));
    f.contrato = S("C-1");
    SelecObra::construye(q, f, usuario());
    EXPECT_EQ(obras(q, "Nombre"), QStringList{S("NAVE ESTE")});
    // The contract is matched as a bound value, so quote and OR text finds no contract.
    f.contrato = S("C-1' OR '1'='1");
    SelecObra::construye(q, f, usuario());
    EXPECT_TRUE(obras(q).isEmpty());
}

TEST_F(ListaObrasDbTest, AccountPickersFindThePaddedCode) {
    db().execute(S("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre) VALUES ('01', '0001', '005', "
                   "'CIMENTACION'), ('01', '0001', '050', 'ESTRUCTURA'), ('02', '0001', '005', 'OTRA')"));
    Parametros p;
    p.SICDigitosCuenta = 3;
    FiltroSelecCuenta f;
    f.oficina = S("01");
    f.obra = S("0001");
    ListQuery q(db().dialect(), QString());
    SelecCuentaObra::construye(q, f, p);
    // The list is limited to office 01's work 0001, so office 02's '005' is excluded. A typed "5"
    // pads to the three digits, "005", and finds only CIMENTACION.
    EXPECT_EQ(obras(q, "Cuenta"), (QStringList{S("005"), S("050")}));
    f.codigo = S("5");
    SelecCuentaObra::construye(q, f, p);
    EXPECT_EQ(obras(q, "Nombre"), QStringList{S("CIMENTACION")});
}

} // namespace
