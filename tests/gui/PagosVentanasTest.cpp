// The payment windows: the payments of one reception paid, post-dated and cancelled through their
// dialogs as a clerk drives them, and the list of payments with its ageing and search.
#include "core/common/Formatos.h"
#include "core/payments/CalculosPago.h"
#include "core/payments/ListaPagos.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "tests/gui/GuiFixture.h"
#include "tests/gui/PagosDialogos.h"
#include "ui/app/TfmMainCompras.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/ListGrid.h"
#include "ui/payments/TfmPagos1.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/payments/SolicitudPago.h"
#include "ui/payments/TfmRecCPagos1.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace krv3;
using namespace krv3::pruebas;

namespace {

// Builds every literal of these tests from UTF-8, so accented texts such as "¿ Acepta Pago ?" and
// " de Recepción: " are compared character for character with what the windows and messages hold.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Parses an amount written as text into Money; a text that does not parse records a non-fatal
// failure naming that text, and the test goes on with whatever m then holds.
Money M(const char* text) {
    Money m;
    EXPECT_TRUE(Money::parse(S(text), &m)) << text;
    return m;
}

// The fixed day every test treats as today: SetUp makes the context's clock return it at 10:30,
// and the ageing cases are offsets from it, so overdue days never depend on the day the suite
// runs.
const QDate Hoy(2026, 12, 14);

class PagosVentanasTest : public GuiTest {
  protected:
    // Runs before each test: an ADMINISTRADOR user with no work-type or work filters, and clock
    // mode 1 with a PC clock that always answers Hoy at 10:30.
    void SetUp() override {
        GuiTest::SetUp();
        // A skipped base fixture may leave the context unusable, so nothing below may touch it.
        if (IsSkipped()) return;
        ctx->usuario.Tipo = S("ADMINISTRADOR");
        ctx->usuario.TipoObra.clear();
        ctx->usuario.FiltroObras.clear();
        ctx->usuario.FiltroObrasB.clear();
        ctx->reloj.setModo(1);
        ctx->reloj.setPcClock([] { return QDateTime(Hoy, QTime(10, 30)); });
    }
    // Resets the three static hooks before the base teardown; their lambdas hold references to
    // this test's objects and locals, so a hook left installed would reach destroyed objects in
    // the next test.
    void TearDown() override {
        TfmRecCPagos::setAlAbrirDialogo({});
        TfmPagos1::setMuestraPagos({});
        setMuestraSolicitudPago({});
        GuiTest::TearDown();
    }

    // A copy of a demo reception on credit in pesos, entered as not processed and then processed
    // to credit by the reception's own operation: one scheduled payment for its total.
    ClaveRecepcion recepcionACredito() {
        // The template is the first processed, unpaid reception in pesos that has at least one
        // work row; the ORDER BY makes the choice the same on every run.
        QSqlQuery q = db().exec(S("SELECT Cia, Oficina, NumRec FROM KRVRecC C WHERE Procesada = 1 AND "
                                  "Estatus = 'No Pagada' AND Moneda = 'PESOS' AND EXISTS (SELECT 1 FROM KRVRecObra O "
                                  "WHERE O.Cia = C.Cia AND O.Oficina = C.Oficina AND O.NumRec = C.NumRec) "
                                  "ORDER BY Cia, Oficina, NumRec"));
        // EXPECT rather than ASSERT because this helper returns a value; with no matching row the
        // key below is built from invalid values.
        EXPECT_TRUE(q.next());
        const ClaveRecepcion origen{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        q.finish();
        // MAX plus 100 gives a number no existing reception uses, so the copy never collides with
        // a demo row.
        const int nueva = db().scalar(S("SELECT MAX(NumRec) FROM KRVRecC")).toInt() + 100;
        // Header, lines, work and account rows are all copied, so the new reception is complete
        // before it is processed.
        for (const char* tabla : {"KRVRecC", "KRVRecD", "KRVRecObra", "KRVRecCuenta", "KRVRecSubCuenta",
                                  "KRVRecSubSubCuenta"}) {
            // A query that returns no rows still yields the table's record, which gives the column
            // names without hard-coding them.
            QSqlQuery r = db().exec(S("SELECT * FROM %1 WHERE 1 = 0").arg(S(tabla)));
            const QSqlRecord rec = r.record();
            r.finish();
            QStringList columnas, valores;
            // The select list repeats every column except NumRec, which becomes the new number as
            // a literal; for columns Cia, NumRec, Total and a new number 1234 it reads
            // "Cia,1234,Total".
            for (int i = 0; i < rec.count(); ++i) {
                const QString c = rec.fieldName(i);
                columnas << c;
                if (c.compare(S("NumRec"), Qt::CaseInsensitive) == 0)
                    valores << QString::number(nueva);
                else
                    valores << c;
            }
            // INSERT … SELECT within the same table copies the template's rows under the new
            // number; the three bound values pick the template's key.
            db().execute(S("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE Cia = ? AND Oficina = ? AND NumRec = ?")
                             .arg(S(tabla), columnas.join(S(",")), valores.join(S(","))),
                         {origen.Cia, origen.Oficina, origen.NumRec});
        }
        // Puts the copy back to unprocessed and pending with nothing paid, and gives it its own
        // invoice "PV-<number>", which the payment request test looks for in the printed form.
        db().execute(S("UPDATE KRVRecC SET Procesada = 0, Estatus = 'Pendiente', Pagado = 0, Saldo = 0, "
                       "NCredito = 0, Factura = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                     {S("PV-%1").arg(nueva), origen.Cia, origen.Oficina, nueva});
        const ClaveRecepcion rec{origen.Cia, origen.Oficina, nueva};
        // The catalog of these tests starts empty: the lines' products are put back.
        for (const QString& p : db().column(S("SELECT DISTINCT Producto FROM KRVRecD WHERE Cia = ? AND Oficina = ? AND "
                                              "NumRec = ?"),
                                            {rec.Cia, rec.Oficina, nueva}))
            db().execute(S("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, UltimoCosto, Servicio, "
                           "TipoProducto) VALUES (?, ?, '', 'PESOS', 1, 0, 'MATERIAL')"),
                         {p, S("PRODUCTO ") + p});
        // Processing to credit is what creates the single scheduled payment for the total; on
        // failure the UI messages are shown, and ui.clear() keeps them out of the test's own
        // checks.
        EXPECT_TRUE(ProcesaRecepcion(*ctx, rec, FormaProceso::Credito)) << ui.messages.join(S(" | ")).toStdString();
        ui.clear();
        return rec;
    }
    // Money columns of the reception's header plus its status, as read by cabecera().
    struct Cabecera {
        Money total, pagado, saldo;
        QString estatus;
    };
    // Reads the header row of one reception; a missing row is a non-fatal failure.
    Cabecera cabecera(const ClaveRecepcion& r) {
        QSqlQuery q = db().exec(S("SELECT Total, Pagado, Saldo, Estatus FROM KRVRecC WHERE Cia = ? AND Oficina = ? "
                                  "AND NumRec = ?"),
                                {r.Cia, r.Oficina, r.NumRec});
        EXPECT_TRUE(q.next());
        // The status is trimmed so a padded column value still compares equal to texts like "No
        // Pagada".
        return {Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)),
                q.value(3).toString().trimmed()};
    }
    // "Estatus Monto" of each payment row, in number order.
    QStringList pagos(const ClaveRecepcion& r) {
        // Each payment becomes one string of status and amount with two decimals, so a whole
        // schedule is checked in one comparison.
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Estatus, Monto FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? "
                                  "ORDER BY Pago"),
                                {r.Cia, r.Oficina, r.NumRec});
        while (q.next())
            out << q.value(0).toString().trimmed() + S(" ") + Money::fromVariant(q.value(1)).toString(2);
        return out;
    }
    // Joins the reception to its supplier by office and supplier key and returns the supplier's
    // balance in pesos.
    Money saldoProveedor(const ClaveRecepcion& r) {
        return Money::fromVariant(db().scalar(S("SELECT P.SaldoPesos FROM KRVProveedor P, KRVRecC C WHERE "
                                                "P.Oficina = C.Oficina AND P.Clave = C.Proveedor AND C.Cia = ? AND "
                                                "C.Oficina = ? AND C.NumRec = ?"),
                                              {r.Cia, r.Oficina, r.NumRec}));
    }
    // The ledger's payment movements of the reception: "Concepto Monto".
    QStringList movimientos(const ClaveRecepcion& r) {
        // Only PAGO movements, in date, time and payment order, so the first element is the first
        // payment made.
        QStringList out;
        QSqlQuery q = db().exec(S("SELECT Concepto, Monto FROM KRVProveedorMS WHERE Cia = ? AND Recepcion = ? AND "
                                  "Tipo = 'PAGO' ORDER BY Fecha, Hora, Pago"),
                                {r.Cia, QString::number(r.NumRec).rightJustified(6, QLatin1Char('0'))});
        while (q.next())
            out << q.value(0).toString() + S(" ") + Money::fromVariant(q.value(1)).toString(2);
        return out;
    }
    // The exercised amount of the work the reception is assigned to, reached through its
    // KRVRecObra row.
    Money ejercidoObra(const ClaveRecepcion& r) {
        return Money::fromVariant(db().scalar(S("SELECT O.Ejercido FROM KRVObra O, KRVRecObra R WHERE "
                                                "O.Oficina = R.Oficina AND O.Obra = R.Obra AND R.Cia = ? AND "
                                                "R.Oficina = ? AND R.NumRec = ?"),
                                              {r.Cia, r.Oficina, r.NumRec}));
    }
    // The amount the reception puts on its work; a reception paid in full adds exactly this to the
    // work's exercised amount.
    Money montoObra(const ClaveRecepcion& r) {
        return Money::fromVariant(db().scalar(S("SELECT Monto FROM KRVRecObra WHERE Cia = ? AND Oficina = ? AND "
                                                "NumRec = ?"),
                                              {r.Cia, r.Oficina, r.NumRec}));
    }
    // The next operation's dialog is filled by f, as the person at the screen would, once it runs.
    void alAbrir(std::function<void(QDialog&)> f) { pruebas::alAbrir(abiertos, std::move(f)); }
    // Same as the shared helper, with this fixture's abiertos list.
    void pagaConDialogo(TfmRecCPagos& w, const QString& monto, const QString& forma = S("Cheque")) {
        pruebas::pagaConDialogo(w, abiertos, monto, forma);
    }
    // Titles of every dialog the hook saw during the test; a test clears it where it must prove
    // that no dialog opened.
    QStringList abiertos;
};

// A reception on credit paid in two parts through its payments window: its paid amount,
// balance and status, the supplier's balance and ledger, and the work's exercised amount.
TEST_F(PagosVentanasTest, ReceptionPaidInTwoPartsThroughTheDialogs) {
    // Every test works on its own fresh copy, so payments made here never touch the demo data
    // other tests read.
    const ClaveRecepcion rec = recepcionACredito();
    const Cabecera antes = cabecera(rec);
    ASSERT_EQ(antes.estatus, S("No Pagada"));
    // Above 100 so both parts of the split are well above zero.
    ASSERT_GT(antes.total, M("100"));
    ASSERT_EQ(pagos(rec), QStringList{S("Programado ") + antes.total.toString(2)});
    const Money saldoProv = saldoProveedor(rec);
    const Money ejercido = ejercidoObra(rec);
    // 40% rounded to cents and the rest, so the parts always add up to the total exactly: a total
    // of 1234.57 gives 493.83 and 740.74.
    const Money primera = antes.total.times(0.4).roundedToCents();
    const Money segunda = antes.total - primera;

    // The window is built on the reception's key; encontrada() confirms it loaded the header.
    TfmRecCPagos w(*ctx, rec);
    ASSERT_TRUE(w.encontrada());
    EXPECT_EQ(w.windowTitle(), S("Pagos de Facturas de Proveedores"));
    EXPECT_EQ(w.etiqueta(S("Estatus"))->text(), S("No Pagada"));
    EXPECT_TRUE(w.procesada()->isChecked());
    EXPECT_TRUE(w.boton(S("bbProcesa"))->isEnabled());
    EXPECT_EQ(w.grid()->rowCount(), 1);

    // More than the balance: refused in the dialog, which puts the balance back.
    ASSERT_TRUE(seleccionaPago(w, S("Programado")));
    QString devuelto;
    // Types one more than the balance and presses OK; the dialog refuses, writes the balance back
    // into the amount field and stays open, so the test rejects it itself.
    alAbrir([&](QDialog& d) {
        auto* p = qobject_cast<TfmRecCPagos1*>(&d);
        teclea(p->monto(), (antes.total + M("1")).toString(2));
        clicOK(d);
        devuelto = p->monto()->lectura().valor.toString(2);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    // The dialog is filled from inside this click, so when it returns `devuelto` already holds the
    // amount the dialog put back.
    QTest::mouseClick(w.boton(S("bbProcesa")), Qt::LeftButton);
    EXPECT_EQ(devuelto, antes.total.toString(2));
    EXPECT_TRUE(ui.messages.contains(S("Monto de Pago > Saldo. No Factible...")));
    // The refusal left the single scheduled payment as it was.
    EXPECT_EQ(pagos(rec), QStringList{S("Programado ") + antes.total.toString(2)});

    // Cleared so the question checked next can only come from the first payment.
    ui.clear();
    pagaConDialogo(w, primera.toString(2));
    EXPECT_EQ(abiertos.last(), S("Pagos a Proveedores"));
    EXPECT_TRUE(ui.questions.contains(S("¿ Acepta Pago ?")));
    Cabecera c = cabecera(rec);
    EXPECT_EQ(c.estatus, S("Parc.Pagada"));
    EXPECT_EQ(c.pagado, primera);
    EXPECT_EQ(c.saldo, segunda);
    // Paying part splits the schedule: a paid row for the part and a new scheduled row for what
    // remains.
    EXPECT_EQ(pagos(rec), (QStringList{S("Pagado ") + primera.toString(2), S("Programado ") + segunda.toString(2)}));
    EXPECT_EQ(saldoProveedor(rec), saldoProv - primera);
    EXPECT_EQ(ejercidoObra(rec), ejercido); // only a reception paid in full is exercised
    EXPECT_EQ(w.etiqueta(S("Estatus"))->text(), S("Parc.Pagada"));
    EXPECT_EQ(w.etiqueta(S("Saldo"))->text(), Formato::importe(segunda));
    // The form of payment is stored on the paid row: "Cheque" is the helper's default.
    EXPECT_EQ(QString(db().scalar(S("SELECT FormaPago FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? "
                                   "AND Estatus = 'Pagado'"),
                                 {rec.Cia, rec.Oficina, rec.NumRec})
                          .toString()),
              S("Cheque"));

    // Paying the remainder brings the balance to zero and the status to "Tot.Pagada".
    pagaConDialogo(w, segunda.toString(2), S("Transferencia"));
    c = cabecera(rec);
    EXPECT_EQ(c.estatus, S("Tot.Pagada"));
    EXPECT_EQ(c.pagado, antes.total);
    EXPECT_TRUE(c.saldo.isZero());
    EXPECT_EQ(pagos(rec), (QStringList{S("Pagado ") + primera.toString(2), S("Pagado ") + segunda.toString(2)}));
    EXPECT_EQ(saldoProveedor(rec), saldoProv - antes.total);
    const QStringList mov = movimientos(rec);
    ASSERT_EQ(mov.size(), 2);
    // The ledger concept starts with "Pago: " and names the reception, and there is one movement
    // per payment.
    EXPECT_TRUE(mov[0].startsWith(S("Pago: "))) << mov[0].toStdString();
    EXPECT_TRUE(mov[0].contains(S(" de Recepción: ") + rec.texto())) << mov[0].toStdString();
    // The work's exercised amount grows by the reception's work amount only now, at full payment.
    EXPECT_EQ(ejercidoObra(rec), ejercido + montoObra(rec));
    // Paid in full: nothing more to process or modify.
    EXPECT_FALSE(w.boton(S("bbProcesa"))->isEnabled());
    EXPECT_FALSE(w.boton(S("bbModifica"))->isEnabled());
}

// Post-dating a scheduled payment re-schedules nothing while it covers the balance, and the
// post-dated payment is then paid.
TEST_F(PagosVentanasTest, PostDatedThenPaid) {
    const ClaveRecepcion rec = recepcionACredito();
    const Cabecera antes = cabecera(rec);
    TfmRecCPagos w(*ctx, rec);
    ASSERT_TRUE(seleccionaPago(w, S("Programado")));
    // Post-dating opens a TfmRecCPagos2; the date typed as day/month/year is stored as 20 January
    // 2027.
    alAbrir([](QDialog& d) {
        auto* p = qobject_cast<TfmRecCPagos2*>(&d);
        ASSERT_NE(p, nullptr);
        teclea(p->fecha(), S("20/01/2027"));
        teclea(p->referencia(), S("POSTF-1"));
        clicOK(d);
    });
    QTest::mouseClick(w.boton(S("bbPostfechado")), Qt::LeftButton);
    EXPECT_EQ(abiertos.last(), S("Preparación de Pago Postfechado"));
    // The same row changes status and keeps the whole amount: no new scheduled row, since it still
    // covers the balance.
    EXPECT_EQ(pagos(rec), QStringList{S("Postfechado ") + antes.total.toString(2)});
    EXPECT_EQ(db().scalar(S("SELECT Fecha FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                          {rec.Cia, rec.Oficina, rec.NumRec})
                  .toDate(),
              QDate(2027, 1, 20));

    // Post-dating again is refused with a beep: it is post-dated already.
    ASSERT_TRUE(seleccionaPago(w, S("Postfechado")));
    // Counted before the click, so the check below proves exactly one beep.
    const int beeps = ui.beeps;
    // Cleared so an empty list proves the refused click opened no dialog.
    abiertos.clear();
    QTest::mouseClick(w.boton(S("bbPostfechado")), Qt::LeftButton);
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_TRUE(abiertos.isEmpty());

    // The post-dated payment is paid in full.
    ASSERT_TRUE(seleccionaPago(w, S("Postfechado")));
    // Paying a post-dated payment offers today's date, not the post-dated one.
    alAbrir([&](QDialog& d) {
        auto* p = qobject_cast<TfmRecCPagos1*>(&d);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->fecha()->fecha(), Hoy); // paid today
        teclea(p->monto(), antes.total.toString(2));
        clicOK(d);
    });
    QTest::mouseClick(w.boton(S("bbProcesa")), Qt::LeftButton);
    EXPECT_EQ(pagos(rec), QStringList{S("Pagado ") + antes.total.toString(2)});
    EXPECT_EQ(cabecera(rec).estatus, S("Tot.Pagada"));
}

// Cancelling a paid payment gives the money back to the supplier and schedules the balance
// again; the reception goes back to its former status.
TEST_F(PagosVentanasTest, CancellingAPaidPaymentRestoresTheBalances) {
    const ClaveRecepcion rec = recepcionACredito();
    const Cabecera antes = cabecera(rec);
    const Money saldoProv = saldoProveedor(rec);
    // A quarter of the total, rounded to cents, paid first so there is something to cancel.
    const Money parte = antes.total.times(0.25).roundedToCents();
    TfmRecCPagos w(*ctx, rec);
    pagaConDialogo(w, parte.toString(2));
    ASSERT_EQ(cabecera(rec).estatus, S("Parc.Pagada"));
    ASSERT_EQ(saldoProveedor(rec), saldoProv - parte);

    // The answer No leaves it paid.
    ASSERT_TRUE(seleccionaPago(w, S("Pagado")));
    // The single confirmation is answered No, so the payment must stay paid.
    ui.confirmAnswers = {false};
    QTest::mouseClick(w.boton(S("bbCancela")), Qt::LeftButton);
    EXPECT_EQ(cabecera(rec).estatus, S("Parc.Pagada"));

    // This time the confirmation goes through, as the status change below shows, and exactly one
    // question is asked.
    ASSERT_TRUE(seleccionaPago(w, S("Pagado")));
    ui.questions.clear();
    QTest::mouseClick(w.boton(S("bbCancela")), Qt::LeftButton);
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Cancelar Pago ?")});
    const Cabecera c = cabecera(rec);
    EXPECT_EQ(c.estatus, S("No Pagada"));
    EXPECT_TRUE(c.pagado.isZero());
    EXPECT_EQ(c.saldo, antes.total);
    EXPECT_EQ(saldoProveedor(rec), saldoProv);
    // The cancelled row keeps its amount, and a new scheduled row is made for the whole balance.
    EXPECT_EQ(pagos(rec), (QStringList{S("Cancelado ") + parte.toString(2), S("Programado ") + antes.total.toString(2)}));
    EXPECT_EQ(w.etiqueta(S("Estatus"))->text(), S("No Pagada"));

    // A cancelled payment cannot be cancelled again.
    ASSERT_TRUE(seleccionaPago(w, S("Cancelado")));
    // Counted so the check proves one beep and no question for an already cancelled payment.
    const int beeps = ui.beeps;
    ui.questions.clear();
    QTest::mouseClick(w.boton(S("bbCancela")), Qt::LeftButton);
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_TRUE(ui.questions.isEmpty());
}

// The payment request prints the company's form for the reception's currency with every payment
// and its amount in words; a cancelled reception and a missing form are refused.
TEST_F(PagosVentanasTest, PaymentRequestPrintsTheCompanysFormForTheCurrency) {
    const ClaveRecepcion rec = recepcionACredito();
    const Cabecera antes = cabecera(rec);
    // Installs the included report forms into the data folder, so the pesos form exists for this
    // company.
    instalaReportesIncluidos(ctx->dataFolder());
    TfmRecCPagos w(*ctx, rec);
    QStringList textos;
    QString titulo;
    // Instead of showing the preview, the hook collects the text of every draw item on every page.
    setMuestraSolicitudPago([&](TfmVistaPreliminar& v) {
        titulo = v.windowTitle();
        for (const ReportPage& p : v.document().pages)
            for (const ReportDrawItem& i : p.items)
                textos << i.text;
    });
    QTest::mouseClick(w.boton(S("bbSolicitud")), Qt::LeftButton);
    ASSERT_FALSE(textos.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(textos.contains(S("SOLICITUD DE PAGO")));
    EXPECT_TRUE(textos.contains(S("Moneda: PESOS")));
    // The total must also appear in words, as MontoLetra writes it for pesos.
    EXPECT_TRUE(textos.contains(MontoLetra(antes.total, S("PESOS")))) << textos.join(S(" | ")).toStdString();
    EXPECT_TRUE(textos.contains(Formato::importe(antes.total)));
    EXPECT_TRUE(textos.contains(S("PV-%1").arg(rec.NumRec)));

    // In dollars the dollar form is used: without it, the message names the file.
    db().execute(S("UPDATE KRVRecC SET Moneda = 'DOLARES' WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                 {rec.Cia, rec.Oficina, rec.NumRec});
    QFile::remove(archivoReporte(ctx->dataFolder(), S("SolicitudPago") + rec.Cia + S("Dolares.QR2")));
    textos.clear();
    ui.clear();
    QTest::mouseClick(w.boton(S("bbSolicitud")), Qt::LeftButton);
    // No preview, one beep and one message that ends with the form's file name.
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(S("No Encontró Formato: ")));
    EXPECT_TRUE(ui.messages[0].endsWith(S("SolicitudPago") + rec.Cia + S("Dolares.QR2"))) << ui.messages[0].toStdString();

    // Back to pesos, so the only reason left for refusing is the cancelled status.
    db().execute(S("UPDATE KRVRecC SET Moneda = 'PESOS', Estatus = 'Cancelada' WHERE Cia = ? AND Oficina = ? AND "
                   "NumRec = ?"),
                 {rec.Cia, rec.Oficina, rec.NumRec});
    // The window read the header when it was built; carga() reloads it so the new status is seen.
    w.carga();
    ui.clear();
    QTest::mouseClick(w.boton(S("bbSolicitud")), Qt::LeftButton);
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ(ui.messages, QStringList{S("No se Permite Imprimir Solicitud de Pago en Recepción Cancelada")});
}

// The ageing of the list on a fixed day: each row's overdue days, bucket, base-currency and
// currency split, as the payment rules compute them.
TEST_F(PagosVentanasTest, ListAgeingAndBaseCurrencyPerRow) {
    // Empties every payment, so the list holds only the cases below.
    db().execute(S("DELETE FROM KRVRecPago"));
    // One payment row and the results the list must show for it: days overdue, ageing bucket, and
    // amount in base currency.
    struct Caso {
        int pago;
        const char* estatus;
        const char* tipo;
        const char* moneda;
        double paridad;
        const char* monto;
        QDate fecha;
        int dias;
        int bucket; // -1: none
        const char* base;
    };
    // Base is amount times parity: 100 dollars at 17.5 is 1750. Buckets: 30 days overdue is 1, 31
    // is 2, 61 is 3, 91 is 4; not yet due or due today is 0 days in bucket 0; paid rows have 0
    // days and no bucket; cancelled ones are still aged.
    const Caso casos[] = {
        {1, "Programado", "PAGO", "PESOS", 1, "1000", Hoy.addDays(10), 0, 0, "1000"},
        {2, "Programado", "PAGO", "PESOS", 1, "200", Hoy.addDays(-1), 1, 1, "200"},
        {3, "Programado", "PAGO", "DOLARES", 17.5, "100", Hoy.addDays(-30), 30, 1, "1750"},
        {4, "Postfechado", "PAGO", "DOLARES", 18, "50", Hoy.addDays(-31), 31, 2, "900"},
        {5, "Programado", "PAGO", "PESOS", 1, "300", Hoy.addDays(-60), 60, 2, "300"},
        {6, "Programado", "PAGO", "PESOS", 1, "400", Hoy.addDays(-61), 61, 3, "400"},
        {7, "Programado", "PAGO", "PESOS", 1, "500", Hoy.addDays(-90), 90, 3, "500"},
        {8, "Programado", "PAGO", "EUROS", 20, "10", Hoy.addDays(-91), 91, 4, "200"},
        {9, "Pagado", "PAGO", "PESOS", 1, "700", Hoy.addDays(-200), 0, -1, "700"},
        {10, "Pagado", "NOTA DE CREDITO", "DOLARES", 17, "20", Hoy.addDays(-5), 0, -1, "340"},
        {11, "Cancelado", "PAGO", "PESOS", 1, "80", Hoy.addDays(-3), 3, 1, "80"},
        {12, "Programado", "PAGO", "PESOS", 1, "90", Hoy, 0, 0, "90"},
    };
    // All rows belong to reception CIA1/01/900; only the payment number, status, type, currency,
    // parity, amount and date vary.
    for (const Caso& c : casos)
        db().execute(S("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago, Proveedor, ProveedorNombre, NumOC, Monto, "
                       "Moneda, Paridad, Estatus, Tipo, Fecha, Comprador, TipoObra) VALUES ('CIA1', '01', 900, ?, "
                       "'0001', 'PROVEEDOR', 0, ?, ?, ?, ?, ?, ?, 'ANA', 'EDIFICACION')"),
                     {c.pago, S(c.monto), S(c.moneda), c.paridad, S(c.estatus), S(c.tipo), c.fecha});
    TfmPagos1 w(*ctx, nullptr);
    // "Todos" over the whole year: every row.
    w.pestanas()->setCurrentIndex(FiltroListaPagos::Todos);
    QTest::mouseClick(w.abreCierra(), Qt::LeftButton);
    // The range runs from the start of 2026 to the end of 2027, which covers every date from
    // Hoy−200 to Hoy+10.
    w.setRango(QDate(2026, 1, 1), QDate(2027, 12, 31));
    ListGrid* g = w.gridTodos();
    ASSERT_EQ(g->rowCount(), int(std::size(casos)));
    // Column names are indexed by bucket and spelled exactly as the grid's columns, including
    // "AntporVencer" next to "AntPorVencer".
    const char* const buckets[5] = {"AntPorVencer", "AntVenc1", "AntVenc2", "AntVenc3", "AntVenc4"};
    const char* const base[5] = {"AntporVencerMonedaBase", "AntVenc1MonedaBase", "AntVenc2MonedaBase",
                                 "AntVenc3MonedaBase", "AntVenc4MonedaBase"};
    const char* const pesos[5] = {"AntporVencerPESOS", "AntVenc1PESOS", "AntVenc2PESOS", "AntVenc3PESOS",
                                  "AntVenc4PESOS"};
    const char* const dolares[5] = {"AntPorVencerDOLARES", "AntVenc1DOLARES", "AntVenc2DOLARES", "AntVenc3DOLARES",
                                    "AntVenc4DOLARES"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pago);
        // The grid is positioned on the case's row by payment number before its values are read.
        ASSERT_TRUE(g->locate(S("Pago"), c.pago));
        const Money monto = M(c.monto);
        EXPECT_EQ(g->value(S("DiasVencidos")).toInt(), c.dias);
        EXPECT_EQ(Money::fromVariant(g->value(S("MontoMonedaBase"))), M(c.base));
        // Only PESOS and DOLARES have their own columns; the EUROS row leaves both empty and
        // appears only in the base-currency columns.
        const bool esPesos = QLatin1String(c.moneda) == QLatin1String("PESOS");
        const bool esDolares = QLatin1String(c.moneda) == QLatin1String("DOLARES");
        EXPECT_EQ(Money::fromVariant(g->value(S("MontoPESOS"))), esPesos ? monto : Money());
        EXPECT_EQ(Money::fromVariant(g->value(S("MontoDOLARES"))), esDolares ? monto : Money());
        // EstatusPago is true for paid and cancelled rows only.
        const bool cerrado = QLatin1String(c.estatus) == QLatin1String("Pagado") ||
                             QLatin1String(c.estatus) == QLatin1String("Cancelado");
        EXPECT_EQ(g->value(S("EstatusPago")).toBool(), cerrado);
        // At most one bucket holds the amount, in each of its four column families; every other
        // bucket must be empty.
        for (int i = 0; i < 5; ++i) {
            const bool aqui = i == c.bucket;
            EXPECT_EQ(Money::fromVariant(g->value(S(buckets[i]))), aqui ? monto : Money()) << buckets[i];
            EXPECT_EQ(Money::fromVariant(g->value(S(base[i]))), aqui ? M(c.base) : Money()) << base[i];
            EXPECT_EQ(Money::fromVariant(g->value(S(pesos[i]))), aqui && esPesos ? monto : Money()) << pesos[i];
            EXPECT_EQ(Money::fromVariant(g->value(S(dolares[i]))), aqui && esDolares ? monto : Money()) << dolares[i];
        }
        // The statement and the payment rules agree.
        DatosPago d{S(c.estatus), S(c.tipo), S(c.moneda), monto, c.paridad, c.fecha};
        // CalculaAntiguedad must give the same days and base amount as the grid, so the list and
        // the payment rules cannot drift apart.
        const AntiguedadPago a = CalculaAntiguedad(d, Hoy);
        EXPECT_EQ(a.diasVencidos, c.dias);
        EXPECT_EQ(a.montoMonedaBase, M(c.base));
    }

    // "Programados" ignores the range; "Postfechados" keeps it and both show "Antig.Saldos".
    w.pestanas()->setCurrentIndex(FiltroListaPagos::Predefinidos);
    // Programados holds cases 1, 2, 3, 5, 6, 7, 8 and 12: eight rows, since the post-dated, paid
    // and cancelled rows are left out.
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Programados);
    EXPECT_EQ(w.gridPredefinidos()->rowCount(), 8);
    // The ageing control is visible and the range label hidden for Programados; for Pagados it is
    // the other way round.
    EXPECT_FALSE(w.antiguedad()->isHidden());
    EXPECT_TRUE(w.lbDesde()->isHidden());
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Pagados);
    // Pagados holds cases 9 and 10; NCredito holds only case 10, the paid credit note.
    EXPECT_EQ(w.gridPredefinidos()->rowCount(), 2);
    EXPECT_TRUE(w.antiguedad()->isHidden());
    EXPECT_FALSE(w.lbDesde()->isHidden());
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::NCredito);
    EXPECT_EQ(w.gridPredefinidos()->rowCount(), 1);

    // The sums by currency of the list shown.
    w.subPestanas()->setCurrentIndex(FiltroListaPagos::Programados);
    ui.clear();
    // Pesos add up to 1000+200+300+400+500+90 = 2490 over six rows, with one dollar row of 100 and
    // one euro row of 10.
    w.sumatoria();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], S("Pagos PESOS: 6 Monto PESOS: $2,490.00\nPagos DOLARES: 1 Monto DOLARES: $100.00\n"
                                "Pagos EUROS: 1 Monto EUROS: $10.00"));
}

// "P&agos" of the main window opens the list once, and only with position 151.
TEST_F(PagosVentanasTest, TheMainWindowOpensThePaymentListOnce) {
    {
        // The first main window lives in its own block, so it is destroyed before access is
        // changed.
        TfmMainCompras main(*ctx);
        ASSERT_TRUE(main.abreModulo(Modulo::Pagos));
        auto* lista = main.findChild<TfmPagos1*>();
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->windowTitle(), S("Pagos a Proveedores"));
        // A second open reuses the existing list instead of adding another.
        ASSERT_TRUE(main.abreModulo(Modulo::Pagos));
        EXPECT_EQ(main.findChildren<TfmPagos1*>().size(), 1);
    }
    // 255 positions all granted except position 151, which is index 150.
    QString niveles(255, QLatin1Char('1'));
    niveles[150] = QLatin1Char('0');
    grant(niveles);
    TfmMainCompras main(*ctx);
    // Refused: no list window is created.
    EXPECT_FALSE(main.abreModulo(Modulo::Pagos));
    EXPECT_EQ(main.findChild<TfmPagos1*>(), nullptr);
}

// Each payment operation asks for its own access position before anything is shown or changed.
TEST_F(PagosVentanasTest, OperationsNeedTheirAccessPositions) {
    const ClaveRecepcion rec = recepcionACredito();
    const QStringList antes = pagos(rec);
    struct Caso {
        int posicion;
        const char* boton;
    };
    // The access position each button checks.
    const Caso casos[] = {{131, "bbProcesa"}, {131, "bbModifica"}, {131, "bbPostfechado"},
                          {131, "bbPrograma"}, {123, "bbCancela"},  {132, "bbSolicitud"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        // Only the tested position is denied; position p is at index p−1.
        QString niveles(255, QLatin1Char('1'));
        niveles[c.posicion - 1] = QLatin1Char('0');
        grant(niveles);
        // Each case builds its own window after its grant.
        TfmRecCPagos w(*ctx, rec);
        ASSERT_TRUE(seleccionaPago(w, S("Programado")));
        abiertos.clear();
        // A dialog that did open would be rejected at once and its title recorded, which the check
        // below would catch.
        alAbrir([](QDialog& d) { d.reject(); });
        ui.clear();
        w.boton(S(c.boton))->click();
        EXPECT_TRUE(abiertos.isEmpty());
        EXPECT_TRUE(ui.questions.isEmpty());
        // The only effect is the message naming the denied position, and the payments stay as they
        // were.
        EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso %1 Restringido").arg(c.posicion)});
        EXPECT_EQ(pagos(rec), antes);
    }
}

// Enter on a row of the list opens that reception's payments.
TEST_F(PagosVentanasTest, EnterOnTheListOpensTheReceptionsPayments) {
    const ClaveRecepcion rec = recepcionACredito();
    // A list with no parent window.
    TfmPagos1 w(*ctx, nullptr);
    EXPECT_EQ(w.windowTitle(), S("Pagos a Proveedores"));
    // The list opens on the Predefinidos tab, where the new reception's scheduled payment shows.
    EXPECT_EQ(w.pestanas()->currentIndex(), int(FiltroListaPagos::Predefinidos));
    ListGrid* g = w.gridPredefinidos();
    // The row is found by its three-column key before Enter is pressed.
    ASSERT_TRUE(g->locate({S("Cia"), S("Oficina"), S("NumRec")}, {rec.Cia, rec.Oficina, rec.NumRec}));
    ClaveRecepcion abierta;
    bool sinNavegador = false;
    // Replaces showing the payments window: records which reception it opened and whether its
    // navigator is hidden.
    TfmPagos1::setMuestraPagos([&](QDialog& d) {
        auto* p = qobject_cast<TfmRecCPagos*>(&d);
        ASSERT_NE(p, nullptr);
        abierta = p->clave();
        sinNavegador = p->navegador()->isHidden();
    });
    // Return on the grid's view opens the payments of the current row.
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(abierta, rec);
    EXPECT_TRUE(sinNavegador);
}

// The search panel takes any typed text as a value: quotes, wildcards, statements and control
// characters never change the statement; numbers and dates are checked.
TEST_F(PagosVentanasTest, HostileTextInTheSearchPanelIsOnlyAValue) {
    db().execute(S("DELETE FROM KRVRecPago"));
    // Invoices containing a quote, a percent sign and an underscore, each of which has a meaning
    // in SQL text or LIKE patterns.
    const char* const facturas[] = {"F-1", "A'B", "100%", "X_Y"};
    int n = 0;
    // Pre-increment numbers the payments 1 to 4; all share the supplier "000012", the name
    // "O'BRIEN" and today's date.
    for (const char* f : facturas)
        db().execute(S("INSERT INTO KRVRecPago (Cia, Oficina, NumRec, Pago, Proveedor, ProveedorNombre, NumOC, Monto, "
                       "Moneda, Paridad, Estatus, Tipo, Fecha, Comprador, Factura) VALUES ('CIA1', '01', 900, ?, "
                       "'000012', ?, 0, 10, 'PESOS', 1, 'Programado', 'PAGO', ?, 'ANA', ?)"),
                     {++n, S("O'BRIEN"), Hoy, S(f)});
    TfmPagos1 w(*ctx, nullptr);
    w.pestanas()->setCurrentIndex(FiltroListaPagos::Todos);
    // Shows the search panel.
    w.busquedaEspecial();
    ASSERT_FALSE(w.panelBusqueda()->isHidden());
    struct Caso {
        int tipo;
        const char* texto;
        int filas; // -1: refused
    };
    // "100%" and "X_Y" match one row each, so the percent sign and underscore are taken literally;
    // "12" finds supplier "000012" in all four rows; a non-number, a non-date or a newline is
    // refused with a beep and a message.
    const Caso casos[] = {
        {ListaPagos::PorFactura, "A'B", 1},
        {ListaPagos::PorFactura, "100%", 1},
        {ListaPagos::PorFactura, "X_Y", 1},
        {ListaPagos::PorFactura, "' OR '1'='1", 0},
        {ListaPagos::PorFactura, "F-1'; DELETE FROM KRVRecPago; --", 0},
        {ListaPagos::PorNombreProveedor, "O'BRIEN", 4},
        {ListaPagos::PorProveedor, "12", 4},
        {ListaPagos::PorRecepcion, "900 OR 1=1", -1},
        {ListaPagos::PorPago, "3", 1},
        {ListaPagos::PorFechaPago, "14/12/2026", 4},
        {ListaPagos::PorFechaPago, "2026-12-14' OR ''='", -1},
        {ListaPagos::PorFactura, "F-1\nX", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ui.clear();
        // The enumerator's value is used directly as the combo's index.
        w.tipoBusqueda()->setCurrentIndex(c.tipo);
        w.textoBusqueda()->setText(S(c.texto));
        QTest::keyClick(w.textoBusqueda(), Qt::Key_Return);
        if (c.filas < 0) {
            EXPECT_EQ(ui.beeps, 1);
            EXPECT_EQ(ui.messages.size(), 1);
        } else {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S(" | ")).toStdString();
            EXPECT_EQ(w.resultados()->rowCount(), c.filas);
        }
    }
    // All four rows are still there after the text that carried a DELETE.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecPago")).toInt(), 4);
    // The searched column comes first.
    w.tipoBusqueda()->setCurrentIndex(ListaPagos::PorFactura);
    // A search by invoice puts the Factura column first in the results.
    w.textoBusqueda()->setText(S("A'B"));
    QTest::keyClick(w.textoBusqueda(), Qt::Key_Return);
    EXPECT_EQ(w.resultados()->horizontalHeaderItem(0)->text(), S("Factura"));
}

} // namespace
