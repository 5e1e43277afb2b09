/*
 * Seeds three demo works into the database: for each one it inserts the KRVObra row, then walks a
 * fixed account plan down to its leaves, inserting the account, sub-account and leaf rows and one
 * to three dated budget entries per leaf. Amounts, entry counts and MatrizOrden come from one
 * running seed that is never reset between works, so reordering the works or the plan changes
 * every later value. After its entries a work is recalculated; an authorized work is then marked
 * authorized, its accounts frozen, four later additions inserted and the work recalculated again.
 * The offices' work folios are set last to match the works inserted.
 */
#include "core/works/DemoObras.h"

#include "core/common/Money.h"
#include "core/data/Database.h"
#include "core/works/ObraRules.h"
#include "core/works/OperacionesObra.h"

#include <QDate>
#include <QDateTime>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

struct DemoObra {
    const char* oficina;
    const char* obra;
    const char* nombre;
    const char* tipo;
    const char* centroCostos;
    const char* responsable;
    QDate inicio, fin;
    // Capped by the plan's size in the account loop, so a larger number only seeds the accounts
    // the plan has.
    int cuentas; // how many of the account plan the work uses
    bool autorizada;
};

struct Rama {
    const char* nombre;
    std::vector<const char*> partidas; // the leaves under each sub-account
};

// The account plan: accounts, their sub-accounts and the leaves of each.
struct CuentaPlan {
    const char* nombre;
    std::vector<Rama> subCuentas;
};

// Built once, on first call. An account's position sets its code ((index + 1) * 100) and a
// sub-account's or leaf's position sets its code, so the fixed additions further down depend on
// this order.
const std::vector<CuentaPlan>& plan() {
    static const std::vector<CuentaPlan> p = {
        {"PRELIMINARES",
         {{"TRAZO Y NIVELACION",
           {"TRAZO CON EQUIPO TOPOGRAFICO", "NIVELACION DE TERRENO", "BANCOS DE NIVEL"}},
          {"DEMOLICIONES", {"DEMOLICION DE FIRMES", "RETIRO DE ESCOMBRO", "LIMPIEZA DE TERRENO"}}}},
        {"CIMENTACION",
         {{"EXCAVACIONES",
           {"EXCAVACION A MAQUINA", "EXCAVACION A MANO", "ACARREO DE MATERIAL", "RELLENO COMPACTADO"}},
          {"ZAPATAS Y CONTRATRABES",
           {"PLANTILLA DE CONCRETO", "ACERO DE REFUERZO", "CIMBRA COMUN", "CONCRETO F'C 250"}},
          {"IMPERMEABILIZACION", {"IMPERMEABILIZANTE ASFALTICO", "MEMBRANA PREFABRICADA"}}}},
        {"ESTRUCTURA",
         {{"COLUMNAS", {"ACERO EN COLUMNAS", "CIMBRA APARENTE", "CONCRETO EN COLUMNAS"}},
          {"LOSAS", {"LOSACERO CAL. 22", "MALLA ELECTROSOLDADA", "CONCRETO EN LOSAS", "CURADO DE CONCRETO"}},
          {"ACERO ESTRUCTURAL", {"VIGAS IPR", "PLACAS Y CONEXIONES", "PINTURA ANTICORROSIVA"}}}},
        {"ALBAÑILERIA",
         {{"MUROS", {"BLOCK DE CONCRETO 15 CM", "CASTILLOS", "DALAS DE CERRAMIENTO"}},
          {"APLANADOS", {"APLANADO DE MORTERO", "YESO EN MUROS", "BOQUILLAS"}}}},
        {"INSTALACIONES",
         {{"ELECTRICA", {"CANALIZACION CONDUIT", "CABLEADO THW", "TABLEROS", "LUMINARIAS LED"}},
          {"HIDROSANITARIA", {"TUBERIA CPVC", "TUBERIA PVC SANITARIA", "MUEBLES SANITARIOS"}},
          {"AIRE ACONDICIONADO", {"EQUIPOS MINISPLIT", "DUCTOS GALVANIZADOS"}}}},
        {"ACABADOS",
         {{"PISOS", {"PORCELANATO 60X60", "ZOCLO", "FIRME PULIDO"}},
          {"PINTURA", {"SELLADOR", "PINTURA VINILICA", "PINTURA ESMALTE"}}}},
    };
    return p;
}

// Zero-pads a decimal number to at least `width` characters, e.g. codigo(200, 6) gives "000200"
// and codigo(3, 2) gives "03"; longer numbers are not cut.
QString codigo(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// A stable amount of whole pesos and cents for a leaf and entry.
Money importe(int semilla) {
    // For a non-negative seed, pesos stay in 8000..247999 and cents in 0..99; seed 1 gives 8000 +
    // 7919 = 15919 pesos and 37 cents, that is 15,919.37.
    const qint64 pesos = 8000 + (qint64(semilla) * 7919) % 240000;
    const qint64 centavos = (qint64(semilla) * 37) % 100;
    return Money::fromCents(pesos * 100 + centavos);
}

} // namespace

void seedDemoObras(Database& db) {
    const std::vector<DemoObra> obras = {
        {"01", "0001", "TORRE DE OFICINAS VALLE ORIENTE", "EDIFICACION", "000101", "ING. ROBERTO GARZA",
         QDate(2026, 1, 5), QDate(2027, 6, 30), 6, true},
        {"01", "0002", "URBANIZACION FRACC. LAS CUMBRES 2A ETAPA", "URBANIZACION", "000102",
         "ARQ. SOFIA TREVIÑO", QDate(2026, 2, 1), QDate(2026, 12, 31), 4, false},
        {"02", "0001", "NAVE INDUSTRIAL DERRAMADERO", "CONSTRUCCION", "000201", "ING. MIGUEL DE LA FUENTE",
         QDate(2026, 3, 2), QDate(2027, 3, 31), 5, false},
    };
    const QDate alta(2026, 1, 5);
    const QTime hora(9, 30);
    const QString capturo = L("ADMINISTRADOR");
    // Shared by all works and advanced once per budget entry.
    int semilla = 1;
    for (const DemoObra& o : obras) {
        const QString oficina = L(o.oficina), obra = L(o.obra);
        // Inserted unauthorized; MatrizAge takes the start year, MatrizOrden the seed's value
        // before this work's entries, and NumeroProyecto reads like "P-01-0001".
        db.execute(
            L("INSERT INTO KRVObra (Oficina, Obra, Nombre, CentroCostos, FechaInicio, FechaFin, TipoObra, "
              "Estatus, Moneda, Autorizado, Vicerrectoria, Direccion, Responsable, Matriz, MatrizAge, "
              "MatrizOrden, Cia, NumeroProyecto, Capturo, FechaAlta, FechaAltaHora, CapturoCambio, "
              "UltimoCambio, UltimoCambioHora) VALUES (?, ?, ?, ?, ?, ?, ?, 'ACTIVA', 'PESOS', 0, 'NA', "
              "'NA', ?, 1, ?, ?, 'CIA1', ?, ?, ?, ?, ?, ?, ?)"),
            {oficina, obra, L(o.nombre), L(o.centroCostos), o.inicio, o.fin, L(o.tipo), L(o.responsable),
             o.inicio.year(), semilla, L("P-%1-%2").arg(oficina, obra), capturo, alta, hora, capturo, alta,
             hora});
        // Inserts one tree node; the key columns are Oficina, Obra and as many of Cuenta,
        // SubCuenta and SubSubCuenta as there are keys. A leaf has 3 keys, so 5 key columns plus
        // the 4 named ones give 9 placeholders for the 9 bound values.
        const auto nodo = [&](const char* tabla, const QStringList& claves, const QString& nombre) {
            QStringList cols = {L("Oficina"), L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")};
            cols = cols.mid(0, 2 + claves.size());
            Binds binds = {oficina, obra};
            for (const QString& k : claves)
                binds << k;
            binds << nombre << capturo << alta << hora;
            db.execute(L("INSERT INTO %1 (%2, Nombre, Capturo, FechaAlta, FechaAltaHora) VALUES (%3)")
                           .arg(L(tabla), cols.join(L(", ")),
                                QStringList(int(cols.size()) + 4, L("?")).join(L(", "))),
                       binds);
        };
        for (int c = 0; c < o.cuentas && c < int(plan().size()); ++c) {
            const CuentaPlan& cp = plan()[size_t(c)];
            const QString cuenta = codigo((c + 1) * 100, 6);
            nodo("KRVObraCuenta", {cuenta}, L(cp.nombre));
            for (int s = 0; s < int(cp.subCuentas.size()); ++s) {
                const Rama& r = cp.subCuentas[size_t(s)];
                const QString sub = codigo(s + 1, 3);
                nodo("KRVObraSubCuenta", {cuenta, sub}, L(r.nombre));
                for (int h = 0; h < int(r.partidas.size()); ++h) {
                    const QString hoja = codigo(h + 1, 2);
                    nodo("KRVObraSubSubCuenta", {cuenta, sub, hoja}, L(r.partidas[size_t(h)]));
                    // One to three entries a leaf, a month or so apart.
                    const int entradas = 1 + (semilla % 3);
                    for (int e = 0; e < entradas; ++e) {
                        // 17 days per account, 5 per leaf and 35 per entry past the start; account
                        // index 1, leaf index 2, entry index 1 falls 17 + 10 + 35 = 62 days after
                        // the start.
                        const QDate fecha = o.inicio.addDays(17 * c + 5 * h + 35 * e);
                        // The amount goes to Presupuesto; Potencial is set only on the first entry
                        // of a CONSTRUCCION work, from seed + 3, and is zero otherwise.
                        db.execute(
                            L("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, "
                              "SubSubCuenta, "
                              "Fecha, Presupuesto, Dolares, TipoCambio, PresupuestoAgregado, Potencial, "
                              "PresupuestoAgregadoC, PresupuestoAgregadoF, Comentario, Capturo, FechaAlta, "
                              "FechaAltaHora) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1, 0, ?, 0, 0, ?, ?, ?, ?)"),
                            {oficina, obra, cuenta, sub, hoja, fecha, importe(semilla).toSqlText(),
                             (L(o.tipo) == QLatin1String("CONSTRUCCION") && e == 0 ? importe(semilla + 3)
                                                                                   : Money())
                                 .toSqlText(),
                             e == 0 ? L("PRESUPUESTO INICIAL") : L("AJUSTE DE CANTIDADES"), capturo, fecha,
                             hora});
                        ++semilla;
                    }
                }
            }
        }
        // Runs after all of the work's entries are in, stamped 60 days after its start.
        RecalculaPresupuestoObra(db, oficina, obra, QDateTime(o.inicio.addDays(60), hora));
        // Only the first demo work has autorizada set.
        if (!o.autorizada) continue;
        // Authorized two months after the start; later changes come as added amounts.
        const QDate autorizada = o.inicio.addMonths(2);
        // PresupuestoOriginal copies the Presupuesto left by the recalculation above, so that call
        // has to come first.
        db.execute(L("UPDATE KRVObra SET Autorizado = 1, AutorizadoFecha = ?, AutorizadoCapturo = ?, "
                     "PresupuestoOriginal = Presupuesto, PresupuestoOriginalFecha = ? WHERE Oficina = ? AND "
                     "Obra = ?"),
                   {autorizada, capturo, autorizada, oficina, obra});
        CongelaCuentasObra(db, oficina, obra, autorizada);
        // Each key must be a leaf created for a work of six accounts, e.g. "000200"/"002"/"04" is
        // CIMENTACION, ZAPATAS Y CONTRATRABES, CONCRETO F'C 250.
        const struct {
            const char* cuenta;
            const char* sub;
            const char* hoja;
            const char* monto;
            int flag; // 0 none, 1 "Deductiva Compras", 2 "Monto a Liberar"
            const char* comentario;
        } agregados[] = {{"000200", "002", "04", "185000.00", 0, "AMPLIACION DE CIMENTACION"},
                         {"000300", "002", "01", "92500.50", 0, "CAMBIO DE CALIBRE EN LOSACERO"},
                         {"000500", "001", "04", "-45000.00", 1, "DEDUCTIVA POR COMPRA DIRECTA"},
                         {"000600", "001", "01", "30000.00", 2, "LIBERACION DE RESERVA"}};
        // Additions fall 3, 4, 5 and 6 months after the start, after the authorization at month 2;
        // mes ends at 7, which dates the final recalculation.
        int mes = 3;
        for (const auto& a : agregados) {
            const QDate fecha = o.inicio.addMonths(mes++);
            // Presupuesto is 0 and the amount goes to PresupuestoAgregado; flag 1 sets
            // PresupuestoAgregadoC and flag 2 sets PresupuestoAgregadoF.
            db.execute(
                L("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Fecha, "
                  "Presupuesto, Dolares, TipoCambio, PresupuestoAgregado, Potencial, PresupuestoAgregadoC, "
                  "PresupuestoAgregadoF, Comentario, Capturo, FechaAlta, FechaAltaHora) "
                  "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 1, ?, 0, ?, ?, ?, ?, ?, ?)"),
                {oficina, obra, L(a.cuenta), L(a.sub), L(a.hoja), fecha, L(a.monto), a.flag == 1 ? 1 : 0,
                 a.flag == 2 ? 1 : 0, L(a.comentario), capturo, fecha, hora});
        }
        RecalculaPresupuestoObra(db, oficina, obra, QDateTime(o.inicio.addMonths(mes), hora));
    }
    // Matches the number of works seeded per office, two in "01" and one in "02"; changing the
    // list above means changing these.
    db.execute(L("UPDATE KRVOficina SET FolioObra = 2 WHERE Clave = '01'"));
    db.execute(L("UPDATE KRVOficina SET FolioObra = 1 WHERE Clave = '02'"));
}

} // namespace krv3
