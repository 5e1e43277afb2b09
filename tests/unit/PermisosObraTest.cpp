/*
 * Tests CalculaPermisosObra. From a work's state (authorized or not, status text, type) and the
 * user's access positions, it decides how each budget column and each part of the work screen may
 * be used. Positions are written as comma-separated numbers, and con turns them into an access
 * string. RW, RO and Oculta name the three PermisoColumna values the tables expect.
 */
#include "core/works/PermisosObra.h"
#include "core/data/RegUsuario.h"
#include "core/session/Usuarios.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Usuarios::nivelAccesoDe must accept the position list, or the case fails before any permission
// is checked.
RegUsuario con(const char* positions) {
    RegUsuario u;
    bool ok = false;
    u.NivelAcceso = Usuarios::nivelAccesoDe(S(positions), &ok);
    EXPECT_TRUE(ok) << positions;
    return u;
}

// The tables expect {false, true} for the potential column of every EDIFICACION work, the same
// value as Oculta.
constexpr PermisoColumna RW{true, false};
constexpr PermisoColumna RO{true, true};
constexpr PermisoColumna Oculta{false, true};

TEST(PermisosObra, BudgetColumnsByAuthorizationStatusTypeAndPositions) {
    struct Case {
        const char* name;
        bool autorizado;
        const char* estatus;
        const char* tipo;
        const char* positions;
        bool presupuestoSoloLectura;
        PermisoColumna presupuesto, agregado, agregadoCF, potencial, datos;
    };
    // For CONSTRUCCION works, position 52 opens potencial after authorization, hides agregadoCF
    // and leaves datos read-only unless 46 is also held. Without 52 before authorization,
    // potencial is only read.
    const std::vector<Case> cases = {
        // Before authorization the budget is typed in Presupuesto.
        {"sin autorizar", false, "ACTIVA", "EDIFICACION", "46,49,52", false, RW, RO, RO, {false, true}, RW},
        // After authorization Presupuesto is frozen; additions need 49, potentials 52.
        {"autorizada 46", true, "ACTIVA", "EDIFICACION", "46", false, RO, RO, RO, {false, true}, RW},
        {"autorizada 49", true, "ACTIVA", "EDIFICACION", "49", false, RO, RW, RW, {false, true}, RW},
        {"autorizada 52 construccion", true, "ACTIVA", "CONSTRUCCION", "52", false, RO, RO, Oculta, RW, RO},
        {"autorizada 46 y 52 construccion", true, "ACTIVA", "CONSTRUCCION", "46,52", false, RO, RO, RO, RW,
         RW},
        {"sin autorizar solo 52", false, "ACTIVA", "CONSTRUCCION", "52", false, RW, RO, RO, RO, RW},
        // A closed work keeps its budget; its additions are not typed any more.
        {"terminada", true, "TERMINADA", "CONSTRUCCION", "46,49,52", false, RO, RO, RO, RO, RW},
        {"terminada sin autorizar",
         false,
         "TERMINADA",
         "EDIFICACION",
         "46,49,52",
         false,
         RO,
         RO,
         RO,
         {false, true},
         RW},
        // Without 46, 49 and 52 nothing of the budget is typed.
        {"sin posiciones", false, "ACTIVA", "CONSTRUCCION", "41,45", true, RO, RO, RO, RO, RO},
    };
    for (const Case& c : cases) {
        // EstadoObra is built in order: authorized flag, status, type.
        EstadoObra e{c.autorizado, S(c.estatus), S(c.tipo)};
        const PermisosObra p = CalculaPermisosObra(e, con(c.positions));
        // presupuestoSoloLectura is set only in the case without 46, 49 and 52, independently of
        // the per-column values.
        EXPECT_EQ(p.presupuestoSoloLectura, c.presupuestoSoloLectura) << c.name;
        EXPECT_EQ(p.presupuesto, c.presupuesto) << c.name;
        EXPECT_EQ(p.agregado, c.agregado) << c.name;
        EXPECT_EQ(p.agregadoCF, c.agregadoCF) << c.name;
        EXPECT_EQ(p.potencial, c.potencial) << c.name;
        EXPECT_EQ(p.datos, c.datos) << c.name;
    }
}

TEST(PermisosObra, HeaderNavigatorAuthorizationAndAccountGrids) {
    struct Case {
        const char* name;
        bool autorizado;
        const char* estatus;
        const char* tipo;
        const char* positions;
        bool encabezado, navegador, autorizar, cuentasSoloLectura, cuentasPotencial;
    };
    // Without 41 and 45 the header is locked and the account grids are read-only. A TERMINADA work
    // also loses its navigator, and an empty status keeps the header editable but cannot be
    // authorized.
    const std::vector<Case> cases = {
        {"nueva con 41 y 45", false, "ACTIVA", "EDIFICACION", "41,45", true, true, true, false, false},
        {"autorizada", true, "ACTIVA", "CONSTRUCCION", "41,45", true, true, false, false, true},
        {"terminada", false, "TERMINADA", "EDIFICACION", "41,45", false, false, false, false, false},
        {"sin 41 ni 45", false, "ACTIVA", "EDIFICACION", "46", false, true, true, true, false},
        {"estatus desconocido", false, "", "EDIFICACION", "41", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        EstadoObra e{c.autorizado, S(c.estatus), S(c.tipo)};
        const PermisosObra p = CalculaPermisosObra(e, con(c.positions));
        EXPECT_EQ(p.encabezadoEditable, c.encabezado) << c.name;
        EXPECT_EQ(p.navegadorObra, c.navegador) << c.name;
        EXPECT_EQ(p.autorizar, c.autorizar) << c.name;
        EXPECT_EQ(p.cuentasSoloLectura, c.cuentasSoloLectura) << c.name;
        // Only the authorized CONSTRUCCION case opens the potential account grid.
        EXPECT_EQ(p.cuentasPotencial, c.cuentasPotencial) << c.name;
    }
}

} // namespace
