/*
 * Loads three demo contracts into office 02, work 0001 of company CIA1. Names and free budgets
 * come from the work's own account tree when it has them; otherwise fixed names and amounts are
 * used. For each contract it inserts the header, its link to the work, the account, sub-account
 * and leaf rows, the change orders, annexes and surveys, then writes the header's annex and survey
 * flags. Leaf rows must be inserted before their change orders, because each change order is
 * copied from its leaf row. Every header is inserted as ABIERTO and gets the status in its data
 * only after the company folio and two passes of RecalculaTotalesContrato.
 */
#include "core/contracts/DemoContratos.h"

#include "core/common/Money.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/Database.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// One leaf of the work's three-level account tree that a contract takes, given by its account,
// sub-account and leaf codes; several leaves may share an account or sub-account.
struct Partida {
    const char* cuenta;
    const char* sub;
    const char* hoja;
    double parte; // share of the leaf's budget the contract takes
};

// A change order on one of the contract's leaves; both amounts are text read with Money::parse,
// and a zero peso amount means the dollar amount times the contract's rate.
struct OrdenDemo {
    int partida; // index into the contract's leaves
    const char* monto;
    const char* dolares;
    const char* comentario;
};

// Everything seeded for one contract; an empty vector means no rows of that kind are written.
struct DemoContrato {
    const char* contrato;
    const char* nombre;
    const char* tipo;
    const char* estatus; // as it ends; refreshed while still in force
    const char* proveedor; // registered and active in the contracts' office
    const char* proveedorNombre;
    const char* moneda;
    double paridad;
    QDate fecha;
    std::vector<Partida> partidas;
    std::vector<OrdenDemo> ordenes;
    std::vector<std::pair<const char*, bool>> anexos; // description, delivered
    // Survey scores in order; each becomes one survey row, and their mean becomes the header's
    // average score.
    std::vector<double> encuestas;
};

} // namespace

void seedDemoContratos(Database& db) {
    // Every row this function writes uses these fixed company, office and work keys.
    const QString cia = L("CIA1"), oficina = L("02"), obra = L("0001");
    // Names come from the work's tree when the works' demo is loaded.
    QString obraNombre =
        db.scalar(L("SELECT Nombre FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra}).toString();
    // An empty result, whether there is no such work or it has no name, falls back to a fixed
    // name.
    if (obraNombre.isEmpty()) obraNombre = L("NAVE INDUSTRIAL DERRAMADERO");
    const QString capturo = L("ADMINISTRADOR");
    const QTime hora(10, 15);
    const std::vector<DemoContrato> contratos = {
        {"CI-26-001-PA", "CIMENTACION Y ESTRUCTURA DE NAVE INDUSTRIAL", "OBRA A PRECIO ALZADO", "ABIERTO", "0001",
         "BLOCKERA Y MATERIALES SALTILLO SA", "PESOS", 1.0, QDate(2026, 3, 16),
         {{"000200", "001", "02", 0.55}, {"000200", "002", "02", 0.6}, {"000300", "002", "01", 0.5}},
         {{0, "12500.00", "0", "AMPLIACION DE EXCAVACION POR ROCA"},
          {2, "-12750.00", "0", "DEDUCTIVA POR SUMINISTRO DE ACERO DIRECTO"},
          {0, "9800.50", "0", "ACARREO ADICIONAL"}},
         {{"PROGRAMA DE OBRA", true}, {"CATALOGO DE CONCEPTOS FIRMADO", true}},
         {9.0}},
        {"CI-26-002-PU", "INSTALACION ELECTRICA DE NAVE", "PRECIOS UNITARIOS", "PENDIENTE", "0001",
         "BLOCKERA Y MATERIALES SALTILLO SA", "DOLARES", 18.5, QDate(2026, 4, 6),
         {{"000500", "001", "02", 0.3}, {"000500", "001", "04", 0.25}},
         {{1, "0", "1500.00", "TABLERO ADICIONAL DE ALUMBRADO"}},
         {{"FIANZA DE CUMPLIMIENTO", true}, {"POLIZA DE RESPONSABILIDAD CIVIL", false}},
         {}},
        {"CI-26-003-PA", "TRAZO, NIVELACION Y LIMPIEZA DE TERRENO", "OBRA A PRECIO ALZADO", "CERRADO", "0002",
         "LABORATORIO DE SUELOS Y CONCRETOS DEL NORTE", "PESOS", 1.0, QDate(2026, 3, 2),
         {{"000100", "001", "01", 0.7}, {"000100", "001", "02", 0.65}},
         {},
         {{"PROGRAMA DE OBRA", true}},
         {8.0, 9.0}},
    };

    // Six binds in the order of cols: the same user, date and time serve as both the creation
    // stamp and the last-change stamp.
    const auto stamps = [&](const QDate& d) { return Binds{capturo, d, hora, capturo, d, hora}; };
    // Substituted for %1 in each insert below, so each of those inserts ends with six placeholders
    // that stamps() fills.
    const QString cols = L("Capturo, FechaAlta, FechaAltaHora, CapturoCambio, UltimoCambio, UltimoCambioHora");
    for (const DemoContrato& c : contratos) {
        const QString numero = L(c.contrato);
        // Only the exact text DOLARES marks a dollar contract; any other currency is handled as
        // pesos.
        const bool dolares = QLatin1String(c.moneda) == QLatin1String("DOLARES");
        // Binds for the header placeholders in order; the start date is 14 days and the end date 7
        // months after the contract date, so 2026-03-16 gives 2026-03-30 and 2026-10-16.
        Binds h = {cia, oficina, numero, L(c.nombre), c.fecha, c.fecha.addDays(14), c.fecha.addMonths(7), L(c.tipo),
                   L(c.proveedor), L(c.proveedorNombre), L(c.moneda), c.paridad, L("ING. MIGUEL DE LA FUENTE")};
        h += stamps(c.fecha);
        // Status, work type, the 20, 5 and 16 percent advance, retention and VAT, the budget flags
        // and the three signers are literals; the status is replaced with the contract's own once
        // the totals have been refreshed.
        db.execute(L("INSERT INTO KRVContrato (Cia, Oficina, Contrato, Nombre, Fecha, FechaInicio, FechaFin, "
                     "TipoContrato, Estatus, Proveedor, ProveedorNombre, Moneda, Paridad, TipoObra, Responsable, "
                     "AnticipoPorc, RetencionPorc, IvaPorc, EstatusPresupuesto, EstatusPresupuestoG, "
                     "Elaboro, Revisado, Autorizado, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'ABIERTO', ?, ?, ?, ?, "
                     "'CONSTRUCCION', ?, 20, 5, 16, 1, 1, 'ARQ. SOFIA TREVIÑO', 'ING. ROBERTO GARZA', "
                     "'DIRECCION DE OBRAS', ?, ?, ?, ?, ?, ?)")
                       .arg(cols),
                   h);
        db.execute(L("INSERT INTO KRVContratoObra (Cia, Oficina, Contrato, Obra, ObraNombre, EstatusPresupuestoG, %1) "
                     "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)")
                       .arg(cols),
                   Binds{cia, oficina, numero, obra, obraNombre} + stamps(c.fecha));
        std::vector<Money> montos;
        for (const Partida& p : c.partidas) {
            const QString cuenta = L(p.cuenta), sub = L(p.sub), hoja = L(p.hoja);
            // Looks up the name of the work's account, sub-account or leaf from however many codes
            // are given (one to three); when no name is found it builds one such as PARTIDA
            // 000200-001-02.
            const auto nombre = [&](const char* tabla, const QStringList& codigos) {
                QString where = L("Oficina = ? AND Obra = ? AND Cuenta = ?");
                Binds b = {oficina, obra, codigos[0]};
                // The comma operator extends the condition and the binds together under one if.
                if (codigos.size() > 1) where += L(" AND SubCuenta = ?"), b << codigos[1];
                if (codigos.size() > 2) where += L(" AND SubSubCuenta = ?"), b << codigos[2];
                const QString n = db.scalar(L("SELECT Nombre FROM %1 WHERE %2").arg(L(tabla), where), b).toString();
                return n.isEmpty() ? L("PARTIDA ") + codigos.join(L("-")) : n;
            };
            // True when the contract has no row in the table for this work that matches the extra
            // condition, so a parent row shared by several leaves is written once.
            const auto falta = [&](const char* tabla, const QString& where, const Binds& b) {
                return db.scalar(L("SELECT COUNT(*) FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? "
                                   "AND %2")
                                     .arg(L(tabla), where),
                                 Binds{cia, oficina, numero, obra} + b)
                           .toInt() == 0;
            };
            // In the first contract two leaves sit under account 000200, so only the first of them
            // inserts the account row.
            if (falta("KRVContratoCuenta", L("Cuenta = ?"), {cuenta}))
                db.execute(L("INSERT INTO KRVContratoCuenta (Cia, Oficina, Contrato, Obra, Cuenta, Nombre, "
                             "EstatusPresupuesto, %1) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)")
                               .arg(cols),
                           Binds{cia, oficina, numero, obra, cuenta, nombre("KRVObraCuenta", {cuenta})} +
                               stamps(c.fecha));
            // In the second contract both leaves sit under 000500-001, so the sub-account row is
            // inserted once and the second leaf adds only its own row.
            if (falta("KRVContratoSubCuenta", L("Cuenta = ? AND SubCuenta = ?"), {cuenta, sub}))
                db.execute(L("INSERT INTO KRVContratoSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                             "Nombre, EstatusPresupuesto, %1) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)")
                               .arg(cols),
                           Binds{cia, oficina, numero, obra, cuenta, sub, nombre("KRVObraSubCuenta", {cuenta, sub})} +
                               stamps(c.fecha));
            // A share of what the leaf's budget leaves free, in whole pesos (or dollars at the rate).
            const Money libre = Money::fromVariant(
                db.scalar(L("SELECT Presupuesto + PresupuestoAgregado - Potencial FROM KRVObraSubSubCuenta WHERE "
                            "Oficina = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                          {oficina, obra, cuenta, sub, hoja}));
            // The free amount times the share, cut down to whole units by integer division: a
            // product of 6,172.8 becomes 6,172.
            Money monto = Money::fromUnits(libre.times(p.parte).units() / Money::Scale * Money::Scale);
            // A zero or negative result, as with a leaf whose budget is used up, falls back to
            // 1,500,000 cents, that is 15,000.00.
            if (monto <= Money()) monto = Money::fromCents(1500000);
            Money enDolares;
            // For dollars the peso amount is turned into whole dollars and back, so pesos are
            // exactly dollars times the rate: 30,000 pesos at 18.5 gives 1,621.62, kept as 1,621
            // dollars, which is 29,988.50 pesos.
            if (dolares) {
                enDolares = Money::fromUnits(monto.times(1.0 / c.paridad).units() / Money::Scale * Money::Scale);
                monto = enDolares.times(c.paridad);
            }
            montos.push_back(monto);
            // Peso contracts keep the default dollar amount and a rate of 1.0.
            db.execute(L("INSERT INTO KRVContratoSubSubCuenta (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                         "SubSubCuenta, Nombre, Monto, Dolares, TipoCambio, EstatusPresupuesto, %1) VALUES (?, ?, ?, ?, "
                         "?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)")
                           .arg(cols),
                       Binds{cia, oficina, numero, obra, cuenta, sub, hoja,
                             nombre("KRVObraSubSubCuenta", {cuenta, sub, hoja}), monto.toSqlText(),
                             enDolares.toSqlText(), dolares ? c.paridad : 1.0} +
                           stamps(c.fecha));
        }
        // Change orders are dated 30 days after the contract and 21 days apart: day 30, 51, 72.
        int dias = 30;
        for (const OrdenDemo& o : c.ordenes) {
            const Partida& p = c.partidas[size_t(o.partida)];
            Money monto, usd;
            Money::parse(L(o.monto), &monto);
            Money::parse(L(o.dolares), &usd);
            // A dollar-only order gets its peso amount at the contract's rate: 1,500.00 dollars at
            // 18.5 gives 27,750.00 pesos.
            if (monto.isZero()) monto = usd.times(c.paridad);
            const QString codigo[] = {L(p.cuenta), L(p.sub), L(p.hoja)};
            // Orders are numbered per leaf starting at 1: the first contract's two orders on its
            // first leaf get 1 and 2, and its order on the third leaf gets 1.
            const int numeroOrden =
                db.scalar(L("SELECT COALESCE(MAX(OrdenCambio), 0) + 1 FROM KRVContratoSubSubCuentaA WHERE Cia = ? AND "
                            "Oficina = ? AND Contrato = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND "
                            "SubSubCuenta = ?"),
                          {cia, oficina, numero, obra, codigo[0], codigo[1], codigo[2]})
                    .toInt();
            const QDate fecha = c.fecha.addDays(dias);
            dias += 21;
            // INSERT ... SELECT copies the keys and name from the leaf row inserted above, so an
            // order whose leaf row is missing writes nothing. The binds follow the placeholders:
            // order number, date, amount, dollars, rate (1.0 with no dollars), comment, ADITIVA
            // for a positive amount and DEDUCTIVA otherwise, the six stamps, then the leaf's keys
            // for the WHERE.
            db.execute(L("INSERT INTO KRVContratoSubSubCuentaA (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, "
                         "SubSubCuenta, OrdenCambio, Fecha, Nombre, MontoAgregado, Dolares, TipoCambio, Comentario, "
                         "Tipo, %1) SELECT Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, ?, ?, Nombre, "
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND "
                         "Contrato = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?")
                           .arg(cols),
                       Binds{numeroOrden, fecha, monto.toSqlText(), usd.toSqlText(), usd.isZero() ? 1.0 : c.paridad,
                             L(o.comentario), monto.sign() > 0 ? L("ADITIVA") : L("DEDUCTIVA")} +
                           stamps(fecha) + Binds{cia, oficina, numero, obra, codigo[0], codigo[1], codigo[2]});
        }
        int documento = 0;
        // Starts false when there are no annexes, so an empty list never counts as complete; any
        // undelivered annex clears it.
        bool completos = !c.anexos.empty();
        for (const auto& [descripcion, entregado] : c.anexos) {
            completos = completos && entregado;
            // Documents are numbered from 1; a delivered annex is dated 7 days after the contract,
            // and an undelivered one gets a null value of date type.
            db.execute(L("INSERT INTO KRVContratoAnexo (Cia, Oficina, Contrato, Documento, Descripcion, Entregado, "
                         "EntregadoFecha, Capturo, FechaAlta, FechaAltaHora) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {cia, oficina, numero, ++documento, L(descripcion), entregado ? 1 : 0,
                        entregado ? QVariant(c.fecha.addDays(7)) : QVariant(QMetaType(QMetaType::QDate)), capturo,
                        c.fecha, hora});
        }
        int folio = 0;
        double suma = 0;
        QDate ultima;
        for (double calificacion : c.encuestas) {
            // Computed before folio is incremented in the binds, so the first survey falls 4
            // months after the contract and the next 5: the third contract's surveys fall on
            // 2026-07-02 and 2026-08-02.
            ultima = c.fecha.addMonths(4 + folio);
            suma += calificacion;
            // A score of 9 or more gets the on-time remark; anything lower gets the minor-delay
            // remark.
            db.execute(L("INSERT INTO KRVContratoCalificacion (Cia, Oficina, Contrato, Folio, Proveedor, FechaEncuesta, "
                         "Calificacion, Observaciones, CapturoCambio, UltimoCambio, UltimoCambioHora) VALUES (?, ?, ?, "
                         "?, ?, ?, ?, ?, ?, ?, ?)"),
                       {cia, oficina, numero, ++folio, L(c.proveedor), ultima, calificacion,
                        calificacion >= 9 ? L("CUMPLIO EN TIEMPO Y CALIDAD") : L("RETRASO MENOR EN ENTREGA"), capturo,
                        ultima, hora});
        }
        // With no surveys the flag is 0, the last date null and the average 0.0, which also keeps
        // suma / folio from dividing by zero; the third contract averages (8 + 9) / 2 = 8.5.
        db.execute(L("UPDATE KRVContrato SET FormatoAnexosCompletos = ?, Encuesta = ?, UltimaEncuesta = ?, "
                     "CalificacionPromedio = ? WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                   {completos ? 1 : 0, folio > 0 ? 1 : 0, folio > 0 ? QVariant(ultima) : QVariant(QMetaType(QMetaType::QDate)),
                    folio > 0 ? suma / folio : 0.0, cia, oficina, numero});
    }
    // The company's contract folio for 2026 is set to the number of contracts seeded, 3.
    db.execute(L("INSERT INTO KRVCiaFolio (Clave, PeriodoAge, FolioContrato) VALUES (?, 2026, ?)"),
               {cia, int(contratos.size())});

    // Twice: the first pass brings every contract's amounts into the work, the second sets each
    // contract's flags against the work's final amounts. Then the finished contract is closed.
    const QDateTime stamp(QDate(2026, 6, 1), hora);
    for (int pasada = 0; pasada < 2; ++pasada)
        for (const DemoContrato& c : contratos)
            RecalculaTotalesContrato(db, {cia, oficina, L(c.contrato)}, stamp);
    // Runs after both refresh passes, so every contract is refreshed as ABIERTO and ends with the
    // status given in its data.
    for (const DemoContrato& c : contratos)
        db.execute(L("UPDATE KRVContrato SET Estatus = ? WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                   {L(c.estatus), cia, oficina, L(c.contrato)});
}

} // namespace krv3
