// The direct exercise of a processed order: the whole order, or one of its sub-sub-accounts,
// becomes a reception processed to cash and paid, in one unit, and every amount it feeds equals
// what the stored rows give when recomputed.
#include "core/receptions/EjercicioDirecto.h"
#include "core/data/AppContext.h"
#include "core/orders/AcumuladosObra.h"
#include "core/orders/TotalesOrden.h"
#include "core/orders/VerificaAcumulados.h"
#include "core/payments/VerificaPagos.h"
#include "core/receptions/TotalesRecepcion.h"
#include "tests/db/AcumuladosFixture.h"
#include "tests/support/ScriptedUiPort.h"

#include <QSqlQuery>

using namespace krv3;

namespace {

Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

class EjercicioDirectoTest : public AcumuladosTest {
  protected:
    void SetUp() override {
        AcumuladosTest::SetUp();
        if (IsSkipped()) return;
        grant(S("116"));
        // The codes of the accounts below are stored at these widths.
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 2;
        exec("INSERT INTO KRVOficina (Clave, Nombre, FolioRecepcionPago) VALUES ('01', 'MATRIZ', 40)");
        exec("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, FormaPago, Plazo, Activo, SaldoPesos, SaldoDolares, "
             "SaldoEuros) VALUES ('01', 'P001', 'ACEROS DEL NORTE', 'Cheque', 30, 1, 0, 0, 0)");
        exec("INSERT INTO KRVProducto (Codigo, Nombre, Servicio, UltimoCosto) VALUES ('000001', 'VARILLA', 0, 80)");
        exec("INSERT INTO QALProducto (Codigo, UltimoCosto) VALUES ('000001', 80)");
        obra("0001", "EDIFICACION", "100000");
        exec("UPDATE KRVObra SET Presupuesto = 400000 WHERE Obra = '0001'");
    }

    // A processed order of work 0001 (an EDIFICACION work bought by the CONSTRUCCION area) with
    // two lines of the same product numbered 1 and 3: 10 x 100 less 10 % (1,044.00 with VAT) and
    // 10 x 100 less 20 % and 5 % (881.60), charged to two rows of leaf 100-01-01, Num 1 with
    // 1,044.00 and Num 2 with 881.60; committed in the work as the system commits it.
    ClaveOrden ordenProcesada(int num) {
        orden(num, "0001", true, "No Recibido");
        exec("UPDATE KRVOCC SET Proveedor = 'P001', ProveedorNombre = 'ACEROS DEL NORTE', Referencia = ?, "
             "Area = 'CONSTRUCCION', TipoRecepcion = 'NORMAL', TipoDocumento = 'FACTURA', TipoCompra = 'GENERAL', "
             "RequiereObra = 1, Comprador = 'NA' WHERE NumOC = ?",
             {S("COT-%1").arg(num), num});
        const struct {
            int orden;
            double desc, desc2;
            const char* total;
        } lineas[] = {{1, 10, 0, "1044"}, {3, 20, 5, "881.60"}};
        for (const auto& l : lineas)
            exec("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Unidad, Costo, PorcDesc, "
                 "PorcDesc2, PorcIva, Facturado, Pendiente, Cancelado, Ahorrado, Proveedor) VALUES ('CIA1', '01', ?, ?, "
                 "'000001', 'VARILLA', 10, 'PZA', 100, ?, ?, 16, 0, ?, 0, 0, 'P001')",
                 {num, l.orden, l.desc, l.desc2, S(l.total)});
        renglones(num, {{hojas()[0], 1, "1044"}, {hojas()[0], 2, "881.60"}});
        const ClaveOrden oc{S("CIA1"), S("01"), num};
        EXPECT_TRUE(ActualizaTotalesOC(*ctx, oc));
        EXPECT_TRUE(ActualizaMontoCuentasOC(*ctx, oc));
        EXPECT_TRUE(CalculaOCMontoComprometido(*ctx, S("01"), S("0001"), QString(), S("CIA1"), S("EDIFICACION")));
        return oc;
    }

    // The dialog answered with these data; what it was offered is kept.
    PideDatosEjercicio dialogo(const char* forma, const char* total = nullptr, const char* factura = "FAC-77") {
        return [this, forma, total, factura](const PropuestaEjercicio& p) -> std::optional<DatosEjercicio> {
            propuesta = p;
            DatosEjercicio d = p.datos;
            if (total) d.total = S(total);
            d.formaPago = S(forma);
            d.banco = S("BANORTE");
            d.referencia = S(factura);
            d.fecha = QDate(2026, 5, 4);
            return d;
        };
    }

    QString texto(const char* sql, const Binds& b = {}) { return db().scalar(S(sql), b).toString().trimmed(); }
    QStringList audit() { return db().column(S("SELECT Referencia FROM KRVUsuarioLog")); }
    // The rows of a query as text: the first `claves` columns as they are, the rest as amounts.
    QStringList renglonesDe(const char* sql, int columnas, int claves = 1) {
        QStringList out;
        QSqlQuery q = db().exec(S(sql));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < columnas; ++i)
                v << (i < claves ? q.value(i).toString().trimmed() : Money::fromVariant(q.value(i)).toString(2));
            out << v.join(S(" "));
        }
        return out;
    }
    // Every check of what orders, receptions and payments feed: nothing differs.
    void sinDiferencias() {
        std::vector<Diferencia> d = verificaAcumulados(db(), false);
        for (auto* f : {&verificaOrdenes, &verificaRecepciones, &verificaPagos}) {
            const std::vector<Diferencia> mas = f(db(), false);
            d.insert(d.end(), mas.begin(), mas.end());
        }
        for (const Diferencia& x : d)
            ADD_FAILURE() << x.tabla.toStdString() << " " << x.clave.toStdString() << " " << x.columna.toStdString()
                          << ": " << x.guardado.toStdString() << " vs " << x.calculado.toStdString();
    }
    static QStringList tablas() {
        return tablasObra() + tablasOrden() +
               QStringList{S("KRVOCC"), S("KRVOCD"), S("KRVRecC"), S("KRVRecD"), S("KRVRecPago"), S("KRVRecObra"),
                           S("KRVRecCuenta"), S("KRVRecSubCuenta"), S("KRVRecSubSubCuenta"), S("KRVProveedor"),
                           S("KRVProveedorMS"), S("KRVProducto"), S("QALProducto"), S("KRVOficina")};
    }

    PropuestaEjercicio propuesta;
};

// The whole order: a cash reception of both lines as ordered, each discounted once and landing on
// its own order line, paid in full; the order received in full and the work's amounts moved from
// committed to exercised.
TEST_F(EjercicioDirectoTest, TheWholeOrderBecomesAPaidCashReception) {
    const ClaveOrden oc = ordenProcesada(5);
    const ClaveRecepcion rec = AsignaEjercido(*ctx, oc, {}, dialogo("Transferencia"));
    ASSERT_GT(rec.NumRec, 0) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(propuesta.datos.total, S("1925.60"));
    EXPECT_EQ(propuesta.datos.formaPago, S("Cheque")); // the supplier's own
    EXPECT_EQ(propuesta.datos.referencia, S("COT-5"));
    EXPECT_EQ(propuesta.datos.proveedor, S("P001"));
    EXPECT_FALSE(propuesta.totalEditable);
    EXPECT_EQ(ui.questions,
              (QStringList{S("¿ Desea Asignar como Ejercido la O.C. Completa ?"), S("¿ Acepta Datos ?")}));
    EXPECT_TRUE(ui.messages.contains(S("Se Generó Recepción ") + rec.texto() + S(" Ligada a O.C.")));

    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC"), 1);
    const Binds k = {rec.Cia, rec.Oficina, rec.NumRec};
    EXPECT_EQ(texto("SELECT Tipo FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?", k), S("Contado"));
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?", k), S("Tot.Pagada"));
    EXPECT_EQ(texto("SELECT Factura FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?", k), S("FAC-77"));
    EXPECT_EQ(entero("SELECT NumOC FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?", k), 5);
    EXPECT_EQ(entero("SELECT Plazo FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?", k), 30);
    EXPECT_EQ(renglonesDe("SELECT SubTotal, Iva, Total, Pagado, Saldo FROM KRVRecC", 5, 0),
              QStringList{S("1660.00 265.60 1925.60 1925.60 0.00")});
    // The lines as the order has them: quantity, cost and each line's own discounts.
    EXPECT_EQ(renglonesDe("SELECT Orden, Cantidad, Costo, PorcDesc, PorcDesc2, PorcIva FROM KRVRecD ORDER BY Orden", 6),
              (QStringList{S("1 10.00 100.00 10.00 0.00 16.00"), S("3 10.00 100.00 20.00 5.00 16.00")}));
    EXPECT_EQ(renglonesDe("SELECT Estatus, Monto, FormaPago, Banco, Referencia FROM KRVRecPago", 1),
              QStringList{S("Pagado")});
    EXPECT_EQ(monto("SELECT Monto FROM KRVRecPago"), M("1925.60"));
    EXPECT_EQ(texto("SELECT FormaPago FROM KRVRecPago"), S("Transferencia"));
    EXPECT_EQ(texto("SELECT Banco FROM KRVRecPago"), S("BANORTE"));
    EXPECT_EQ(monto("SELECT SaldoPesos FROM KRVProveedor WHERE Clave = 'P001'"), Money());

    // Each order line received what its own reception line is worth.
    EXPECT_EQ(renglonesDe("SELECT Orden, Facturado, Pendiente FROM KRVOCD WHERE NumOC = 5 ORDER BY Orden", 3),
              (QStringList{S("1 1044.00 0.00"), S("3 881.60 0.00")}));
    EXPECT_EQ(texto("SELECT Estatus FROM KRVOCC WHERE NumOC = 5"), S("Tot.Recibido"));
    EXPECT_EQ(renglonesDe("SELECT Num, Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 5 ORDER BY Num", 2),
              (QStringList{S("1 1044.00"), S("2 881.60")}));
    EXPECT_EQ(deObra("0001", "Comprometido", hojas()[0]), Money());
    EXPECT_EQ(deObra("0001", "PorPagar", hojas()[0]), Money());
    EXPECT_EQ(deObra("0001", "Ejercido", hojas()[0]), M("1925.60"));
    EXPECT_EQ(deObra("0001", "Comprometido"), Money());
    EXPECT_EQ(deObra("0001", "Ejercido"), M("1925.60"));
    sinDiferencias();

    EXPECT_TRUE(audit().contains(S("Asignó como Ejercido OC: CIA1-01-5")));
    EXPECT_TRUE(audit().contains(S("Procesó Contado RecC: ") + rec.texto() + S(" Ref: FAC-77")));

    // Received in full, the order is not exercised again.
    ui.clear();
    EXPECT_EQ(AsignaEjercido(*ctx, oc, {}, dialogo("Transferencia")).NumRec, 0);
    EXPECT_TRUE(ui.messages.contains(
        S("La Ord.Compra YA tiene Estatus de Parc.Recibido ó Tot.Recibido. No Factible...")));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC"), 1);
}

// One sub-sub-account: one line of the chosen order line for the amount typed (its cost without
// VAT and already net of the line's discounts), the distribution row with the order row's own
// Num, and the amounts of that row and that line only.
TEST_F(EjercicioDirectoTest, OneSubSubAccountIsExercisedOnItsOwnRowAndLine) {
    const ClaveOrden oc = ordenProcesada(6);
    AlcanceEjercicio alcance;
    alcance.renglon = RenglonCuentaOC{hojas()[0][0], hojas()[0][1], hojas()[0][2], 2};
    alcance.lineaOC = 3;
    const ClaveRecepcion rec = AsignaEjercido(*ctx, oc, alcance, dialogo("Efectivo", "881.60"));
    ASSERT_GT(rec.NumRec, 0) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(propuesta.datos.total, S("881.60"));
    EXPECT_TRUE(propuesta.totalEditable);
    EXPECT_EQ(ui.questions,
              (QStringList{S("¿ Desea Asignar como Ejercido la SubSub-Cta. seleccionada ?"), S("¿ Acepta Datos ?")}));

    EXPECT_EQ(renglonesDe("SELECT Orden, Cantidad, Costo, PorcDesc, PorcDesc2, PorcIva FROM KRVRecD", 6),
              QStringList{S("3 1.00 760.00 0.00 0.00 16.00")});
    EXPECT_EQ(renglonesDe("SELECT SubTotal, Iva, Total, Pagado, Saldo FROM KRVRecC", 5, 0),
              QStringList{S("760.00 121.60 881.60 881.60 0.00")});
    EXPECT_EQ(texto("SELECT Estatus FROM KRVRecC"), S("Tot.Pagada"));
    EXPECT_EQ(renglonesDe("SELECT Num, Monto FROM KRVRecSubSubCuenta", 2), QStringList{S("2 881.60")});
    // Cash has no bank.
    EXPECT_EQ(texto("SELECT FormaPago FROM KRVRecPago"), S("Efectivo"));
    EXPECT_EQ(texto("SELECT COALESCE(Banco, '') FROM KRVRecPago"), QString());
    EXPECT_EQ(monto("SELECT Monto FROM KRVRecPago WHERE Estatus = 'Pagado'"), M("881.60"));

    EXPECT_EQ(renglonesDe("SELECT Orden, Facturado, Pendiente FROM KRVOCD WHERE NumOC = 6 ORDER BY Orden", 3),
              (QStringList{S("1 0.00 1044.00"), S("3 881.60 0.00")}));
    EXPECT_EQ(renglonesDe("SELECT Num, Ejercido FROM KRVOCSubSubCuenta WHERE NumOC = 6 ORDER BY Num", 2),
              (QStringList{S("1 0.00"), S("2 881.60")}));
    EXPECT_EQ(texto("SELECT Estatus FROM KRVOCC WHERE NumOC = 6"), S("Parc.Recibido"));
    EXPECT_EQ(deObra("0001", "Comprometido", hojas()[0]), M("1044"));
    EXPECT_EQ(deObra("0001", "Ejercido", hojas()[0]), M("881.60"));
    sinDiferencias();
    EXPECT_TRUE(audit().contains(S("Asignó como Ejercido SubSubCta OC: CIA1-01-6")));

    // The row is exercised now; the other one, of an order received in part, still may be.
    ui.clear();
    EXPECT_EQ(AsignaEjercido(*ctx, oc, alcance, dialogo("Efectivo", "881.60")).NumRec, 0);
    EXPECT_TRUE(ui.messages.contains(S("La SubSub-Cta. ya está Ejercida. No Factible...")));
    alcance.renglon->Num = 1;
    alcance.lineaOC = 1;
    ui.clear();
    // Another invoice: the same one is refused for the same supplier.
    EXPECT_EQ(AsignaEjercido(*ctx, oc, alcance, dialogo("Efectivo", "1044")).NumRec, 0);
    EXPECT_TRUE(ui.messages.contains(S("La Factura YA existe para el Proveedor: P001 en Recepción: ") + rec.texto()));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC"), 1);
    ASSERT_GT(AsignaEjercido(*ctx, oc, alcance, dialogo("Efectivo", "1044", "FAC-78")).NumRec, 0)
        << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(texto("SELECT Estatus FROM KRVOCC WHERE NumOC = 6"), S("Tot.Recibido"));
    EXPECT_EQ(deObra("0001", "Comprometido", hojas()[0]), Money());
    sinDiferencias();
}

// A failure halfway (the payment refused by the database) leaves nothing: no reception, no
// payment, no counter drawn and every amount as before; once the cause is gone the exercise
// gives one reception.
TEST_F(EjercicioDirectoTest, AFailureHalfwayLeavesNothingAndARepeatGivesOneReception) {
    const ClaveOrden oc = ordenProcesada(5);
    if (db().dialect().engine() == Engine::PostgreSQL) {
        exec("CREATE FUNCTION sin_pagos() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'pago rechazado'; END $$ "
             "LANGUAGE plpgsql");
        exec("CREATE TRIGGER NoPagos BEFORE INSERT ON KRVRecPago FOR EACH ROW EXECUTE FUNCTION sin_pagos()");
    } else {
        exec("CREATE TRIGGER NoPagos BEFORE INSERT ON KRVRecPago BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END");
    }
    const QStringList antes = filas(tablas());
    EXPECT_EQ(AsignaEjercido(*ctx, oc, {}, dialogo("Cheque")).NumRec, 0);
    EXPECT_EQ(filas(tablas()), antes);
    EXPECT_TRUE(audit().contains(S("Error al Asignar Ejercido Ord.Compra: CIA1-01-5")));

    exec(db().dialect().engine() == Engine::PostgreSQL ? "DROP TRIGGER NoPagos ON KRVRecPago"
                                                        : "DROP TRIGGER NoPagos");
    ui.clear();
    ASSERT_GT(AsignaEjercido(*ctx, oc, {}, dialogo("Cheque")).NumRec, 0) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC"), 1);
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecPago"), 1);
    sinDiferencias();
}

// Each refusal is told and changes nothing.
TEST_F(EjercicioDirectoTest, RefusalsChangeNothing) {
    const struct {
        const char* caso;
        const char* sql; // run on order 5 before the exercise
        bool subSub;
        const char* total;
        const char* forma;
        const char* mensaje;
    } casos[] = {
        {"sin procesar", "UPDATE KRVOCC SET Procesada = 0", false, nullptr, "Cheque",
         "La Ord.Compra NO Está Procesada. No Factible..."},
        {"cancelada", "UPDATE KRVOCC SET Estatus = 'Cancelada'", false, nullptr, "Cheque",
         "La Ord.Compra Está Cancelada. No Factible..."},
        {"recibida en parte", "UPDATE KRVOCC SET Estatus = 'Parc.Recibido'", false, nullptr, "Cheque",
         "La Ord.Compra YA tiene Estatus de Parc.Recibido ó Tot.Recibido. No Factible..."},
        {"renglón ejercido", "UPDATE KRVOCSubSubCuenta SET Ejercido = 800, MontoAhorrado = 81.60 WHERE Num = 2", true,
         nullptr, "Cheque", "La SubSub-Cta. ya está Ejercida. No Factible..."},
        {"total vacío", nullptr, true, " ", "Cheque", "Es Necesario Especificar el Total..."},
        {"total cero", nullptr, true, "0", "Cheque", "Es Necesario Especificar el Total>0..."},
        {"total negativo", nullptr, true, "-5", "Cheque", "Es Necesario Especificar el Total>0..."},
        {"total ilegible", nullptr, true, "12a", "Cheque", "Error al Interpretar el Total..."},
        {"sin forma", nullptr, false, nullptr, "", "Es Necesario Especificar Forma de Pago..."},
    };
    const ClaveOrden oc = ordenProcesada(5);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Transaction t(db()); // each case on the order as prepared
        if (c.sql) exec(c.sql);
        const QStringList antes = filas(tablas());
        ui.clear();
        AlcanceEjercicio alcance;
        if (c.subSub) {
            alcance.renglon = RenglonCuentaOC{hojas()[0][0], hojas()[0][1], hojas()[0][2], 2};
            alcance.lineaOC = 3;
        }
        EXPECT_EQ(AsignaEjercido(*ctx, oc, alcance, dialogo(c.forma, c.total)).NumRec, 0);
        EXPECT_TRUE(ui.messages.contains(S(c.mensaje))) << ui.messages.join(S("|")).toStdString();
        EXPECT_EQ(filas(tablas()), antes);
    }
    // Without the right nothing is asked.
    grant(S("15"));
    ui.clear();
    EXPECT_EQ(AsignaEjercido(*ctx, oc, {}, dialogo("Cheque")).NumRec, 0);
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(entero("SELECT COUNT(*) FROM KRVRecC"), 0);
}

} // namespace
