/*
 * Builds the contract pickers' statements (contracts, works of a contract, accounts and change
 * orders), runs them on the test database and compares the listed column in the order returned.
 * The fixture plants data that exposes ordering and padding: works and change orders inserted in
 * reverse order, and account codes that differ only in where the 5 sits. One contract whose number
 * looks like SQL and whose name holds a quote checks that typed text is bound as a value. The
 * digit widths 6, 3 and 2 are what typed codes get padded to.
 */
#include "core/contracts/ListaContratos.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class ListaContratosTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // The fourth contract belongs to another company. Its number and name would change the
        // statement if they were pasted into it instead of bound.
        const struct {
            const char *cia, *oficina, *contrato, *estatus, *proveedor, *tipoObra, *nombre;
        } contratos[] = {{"AB0001", "01", "AB-24-001-OB", "ABIERTO", "0001", "EDIFICACION", "CIMENTACION"},
                         {"AB0001", "01", "AB-24-002-OB", "CERRADO", "0001", "EDIFICACION", "ESTRUCTURA"},
                         {"AB0001", "02", "AB-24-003-OB", "ABIERTO", "0002", "CONSTRUCCION", "ACABADOS"},
                         {"CD0001", "01", "' OR 1=1--", "ABIERTO", "0001", "EDIFICACION", "O'HARA"}};
        for (const auto& c : contratos)
            db().execute(
                S("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Estatus, Proveedor, TipoObra, Nombre) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {S(c.cia), S(c.oficina), S(c.contrato), S(c.estatus), S(c.proveedor), S(c.tipoObra),
                 S(c.nombre)});
        // Work 0002 is inserted before 0001, so a listing that comes back as 0001, 0002 shows the
        // picker sorts by work.
        db().execute(S(
            "INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre) VALUES "
            "('AB0001', '01', 'AB-24-001-OB', '0002', 'B'), ('AB0001', '01', 'AB-24-001-OB', '0001', 'A')"));
        // Padded to six digits, a typed "5" becomes 000005 and matches only the first account. The
        // name prefix "CTA 0000" matches the first two accounts but not 000500.
        for (const char* cuenta : {"000005", "000050", "000500"})
            db().execute(
                S("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre) VALUES "
                  "('AB0001', '01', 'AB-24-001-OB', '0001', ?, ?)"),
                {S(cuenta), S("CTA ") + S(cuenta)});
        // Order 2 is inserted before order 1, so the picker's result 1, 2 shows it sorts by
        // OrdenCambio. Both rows share SubSubCuenta '07'.
        for (int orden : {2, 1})
            db().execute(
                S("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                  "SubSubCuenta, OrdenCambio, Nombre) VALUES ('AB0001', '01', 'AB-24-001-OB', '0001', "
                  "'000005', '001', '07', ?, 'CAMBIO')"),
                {orden});
        p.SICDigitosCuenta = 6;
        p.SICDigitosSubCuenta = 3;
        p.SICDigitosSubSubCuenta = 2;
        u.Tipo = S("ADMINISTRADOR");
    }
    // Fails the expectation if the builder refused the filter, then runs the statement with its
    // bound values and collects the named column in the order the rows come back.
    QStringList corre(const ListQuery& q, const char* columna) {
        EXPECT_TRUE(q.rechazo().isEmpty());
        QStringList out;
        QSqlQuery r = db().exec(q.sql(), q.binds());
        while (r.next())
            out << r.value(S(columna)).toString();
        return out;
    }
    Parametros p;
    RegUsuario u;
};

} // namespace

// Each case builds the contract statement from a filter and a user, then checks the contracts it
// returns. A lower-case number prefix matches all three AB contracts. "ESTR  " matches only after
// trimming. An operator's own type "CONSTRUCCION " (trailing blank) restricts the list to
// AB-24-003-OB. An administrator's type restricts nothing. A supervisor still gets the type chosen
// in the filter.
TEST_F(ListaContratosTest, TheContractPickerFiltersByItsParametersBoxesAndWorkType) {
    const struct {
        const char* caso;
        FiltroSelecContrato f;
        const char* tipoUsuario;
        const char* tipoObraUsuario;
        QStringList esperado;
    } casos[] = {
        {"todos",
         {},
         "ADMINISTRADOR",
         "",
         {S("AB-24-001-OB"), S("AB-24-002-OB"), S("AB-24-003-OB"), S("' OR 1=1--")}},
        {"abiertos de AB0001",
         {S("AB0001"), QString(), QString(), S("ABIERTO")},
         "ADMINISTRADOR",
         "",
         {S("AB-24-001-OB"), S("AB-24-003-OB")}},
        {"oficina y proveedor",
         {QString(), S("01"), S("0001")},
         "ADMINISTRADOR",
         "",
         {S("AB-24-001-OB"), S("AB-24-002-OB"), S("' OR 1=1--")}},
        {"caja de número",
         {.contrato = S("ab-24-00")},
         "ADMINISTRADOR",
         "",
         {S("AB-24-001-OB"), S("AB-24-002-OB"), S("AB-24-003-OB")}},
        {"caja de nombre", {.nombre = S("ESTR  ")}, "ADMINISTRADOR", "", {S("AB-24-002-OB")}},
        {"tipo de obra del operador", {}, "OPERADOR", "CONSTRUCCION ", {S("AB-24-003-OB")}},
        {"el administrador no queda atado",
         {},
         "ADMINISTRADOR",
         "CONSTRUCCION",
         {S("AB-24-001-OB"), S("AB-24-002-OB"), S("AB-24-003-OB"), S("' OR 1=1--")}},
        {"parámetro tipo de obra",
         {.tipoObra = S("EDIFICACION")},
         "SUPERVISOR",
         "",
         {S("AB-24-001-OB"), S("AB-24-002-OB"), S("' OR 1=1--")}},
        {"un texto que parece SQL", {.contrato = S("' OR 1=1--")}, "ADMINISTRADOR", "", {S("' OR 1=1--")}},
        {"comilla en el nombre", {.nombre = S("O'H")}, "ADMINISTRADOR", "", {S("' OR 1=1--")}},
    };
    for (const auto& c : casos) {
        // A fresh user for each case, so one case's type or filter cannot carry over into the
        // next.
        RegUsuario usuario;
        usuario.Tipo = S(c.tipoUsuario);
        usuario.TipoObra = S(c.tipoObraUsuario);
        ListQuery q(db().dialect(), QString());
        SelecContrato::construye(q, c.f, usuario);
        QStringList got = corre(q, "Contrato");
        QStringList want = c.esperado;
        EXPECT_EQ(got, want) << c.caso;
        // The typed and passed values are bound, never written into the statement.
        for (const QString& v : {c.f.contrato, c.f.nombre, c.f.cia, c.f.proveedor})
            if (!v.trimmed().isEmpty()) EXPECT_FALSE(q.sql().contains(v.trimmed())) << c.caso;
    }
    FiltroSelecContrato f;
    f.cia = S("AB0001");
    f.oficina = S("01");
    f.estatus = S("ABIERTO");
    // The title shows the company, office and status taken from the filter.
    EXPECT_EQ(SelecContrato::titulo(f), S("Selecciona Contrato. Cía: AB0001 Oficina: 01 Estatus: ABIERTO"));
}

TEST_F(ListaContratosTest, WorksOfTheCurrentContractAreListedByWork) {
    ListQuery q(db().dialect(), QString());
    // The works of AB-24-001-OB come back as 0001, 0002 even though 0002 was inserted first.
    // Naming work 0002 narrows the list to it, and AB-24-002-OB has no works, so its list is
    // empty.
    SelecContrato::construyeObras(q, S("AB0001"), S("01"), S("AB-24-001-OB"), QString());
    EXPECT_EQ(corre(q, "Obra"), (QStringList{S("0001"), S("0002")}));
    SelecContrato::construyeObras(q, S("AB0001"), S("01"), S("AB-24-001-OB"), S("0002"));
    EXPECT_EQ(corre(q, "Obra"), QStringList{S("0002")});
    SelecContrato::construyeObras(q, S("AB0001"), S("01"), S("AB-24-002-OB"), QString());
    EXPECT_TRUE(corre(q, "Obra").isEmpty());
}

TEST_F(ListaContratosTest, AccountPickersPadTheTypedCodeAndOfferTwoOrders) {
    FiltroSelecCuentaContrato f;
    f.cia = S("AB0001");
    f.oficina = S("01");
    f.contrato = S("AB-24-001-OB");
    f.obra = S("0001");
    ListQuery q(db().dialect(), QString());
    SelecCuentaContrato::construye(q, f, p);
    EXPECT_EQ(corre(q, "Cuenta"), (QStringList{S("000005"), S("000050"), S("000500")}));
    // "5" is padded to the six account digits, 000005, and compared exactly, so 000050 and 000500
    // drop out.
    f.codigo = S("5");
    SelecCuentaContrato::construye(q, f, p);
    EXPECT_EQ(corre(q, "Cuenta"), QStringList{S("000005")});
    f.codigo.clear();
    f.nombre = S("CTA 0000");
    // Order 1 sorts by name, then code. The name prefix leaves out CTA 000500.
    f.orden = 1;
    SelecCuentaContrato::construye(q, f, p);
    EXPECT_EQ(corre(q, "Cuenta"), (QStringList{S("000005"), S("000050")}));
    EXPECT_TRUE(q.sql().endsWith(S("ORDER BY Nombre,Cuenta"))) << q.sql().toStdString();
    // At the SubSubCuenta level the two orders are by code and by name then code, using that
    // level's column.
    const auto ordenes = SelecCuentaContrato::ordenes(NivelCuenta::SubSubCuenta);
    ASSERT_EQ(ordenes.size(), 2u);
    EXPECT_EQ(ordenes[0].columnas, S("SubSubCuenta"));
    EXPECT_EQ(ordenes[1].columnas, S("Nombre,SubSubCuenta"));
    f.nivel = NivelCuenta::SubSubCuenta;
    f.cuenta = S("000005");
    f.subCuenta = S("001");
    // The title names every parent set in the filter above the chosen level.
    EXPECT_EQ(
        SelecCuentaContrato::titulo(f),
        S("Selecciona SubSubCuenta Contable. Cía: AB0001 Oficina: 01 Contrato: AB-24-001-OB Obra: 0001 Cta: "
          "000005 SubCta: 001"));
}

TEST_F(ListaContratosTest, TheChangeOrderPickerListsByOrderAndTakesASubSubAccountCode) {
    FiltroSelecCuentaContrato f;
    f.cia = S("AB0001");
    f.oficina = S("01");
    f.contrato = S("AB-24-001-OB");
    f.obra = S("0001");
    ListQuery q(db().dialect(), QString());
    // Change orders list in OrdenCambio order (1, 2) whatever the insertion order.
    SelecOrdenCambioContrato::construye(q, f, p);
    EXPECT_EQ(corre(q, "OrdenCambio"), (QStringList{S("1"), S("2")}));
    // The typed "7" is taken as a SubSubCuenta code. Padded to 2 digits it matches '07' on both
    // rows, while "8" matches nothing.
    f.codigo = S("7");
    SelecOrdenCambioContrato::construye(q, f, p);
    EXPECT_EQ(corre(q, "OrdenCambio").size(), 2);
    f.codigo = S("8");
    SelecOrdenCambioContrato::construye(q, f, p);
    EXPECT_TRUE(corre(q, "OrdenCambio").isEmpty());
    EXPECT_EQ(SelecOrdenCambioContrato::titulo(f), S("Selecciona Orden de Cambio de Contrato. Cía: AB0001 "
                                                     "Oficina: 01 Contrato: AB-24-001-OB Obra: 0001"));
}
