/*
 * Drives the reception editor TfmRecCDet through a reception's life: created from a processed
 * order or by hand, distributed, processed to credit or cash, paid in parts, checked against the
 * budget, cancelled, deleted and reported. The fixture's contestador() stands in for every modal
 * window. Pickers take the next (field, value) pair from the elecciones queue, the cash dialog
 * takes the form, bank and reference from pago, and dialogosPago records the total that dialog
 * showed. Most tests start from ordenProcesada(), which builds a processed order through the order
 * editor. The money helpers read stored amounts straight from the database so each test can
 * compare before and after.
 */
#include "tests/gui/GuiFixture.h"
#include "tests/gui/PagosDialogos.h"

#include "core/common/Formatos.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"
#include "core/receptions/TotalesRecepcion.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/TfmOCDet.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/receptions/HabilitacionRecC.h"
#include "ui/reports/AbreReportes.h"
#include "ui/reports/TfmReporte.h"
#include "ui/receptions/TfmRecC3.h"
#include "ui/receptions/TfmRecCDet.h"
#include "ui/receptions/TfmRecCProd.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <QScopeGuard>
#include <QSqlQuery>

#include <deque>
#include <functional>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

class RecepcionEditorTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        // Three products exist, so product 2 used by the order and product 3 typed by hand can
        // both be found.
        addProducts(3);
        ctx->parametros.CiaDefault = S("CIA1");
        ctx->parametros.OficinaDefault = S("01");
        // The clerk works on the work type of the work received for.
        ctx->usuario.TipoObra =
            db().scalar(S("SELECT TipoObra FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")).toString();
    }

    // Answers each picker a window opens with the next (field, value) of the list; the cash
    // payment dialog takes the form, bank and reference of `pago`.
    std::function<bool(QDialog&)> contestador() {
        // The queue and pago are read when a dialog opens, not when the lambda is made, so a
        // choice must be pushed before the click or call that opens its picker.
        return [this](QDialog& dlg) {
            // The cash dialog is handled first and consumes no queued choice. The bank is set only
            // when the combo has entries and pago names one. accept() can be refused, for example
            // with no form of payment, so the dialog's result is returned.
            if (auto* p = qobject_cast<TfmRecC3*>(&dlg)) {
                dialogosPago << p->total()->text();
                p->formaPago()->setCurrentText(pago.formaPago);
                if (p->banco()->count() > 0 && !pago.banco.isEmpty()) p->banco()->setCurrentText(pago.banco);
                p->referencia()->setText(pago.referencia);
                p->accept();
                return p->result() == QDialog::Accepted;
            }
            // An empty queue means any picker is left unaccepted, which the editor sees as a
            // cancelled choice.
            if (elecciones.empty()) return false;
            const auto [campo, valor] = elecciones.front();
            elecciones.pop_front();
            ListGrid* grid = nullptr;
            // Work and supplier pickers must build their list before locate() can find the value;
            // the generic selection window is positioned on the value instead.
            if (auto* p = qobject_cast<SelecObraBase*>(&dlg)) {
                p->buildList();
                grid = p->grid();
            } else if (auto* p = qobject_cast<TfmSelecProv*>(&dlg)) {
                p->buildList();
                grid = p->grid();
            } else if (auto* p = qobject_cast<TfmSeleccion*>(&dlg)) {
                p->posiciona(valor);
                grid = p->grid();
            }
            // An unknown dialog type, or a value missing from the list, leaves the dialog
            // unaccepted after the choice has already been popped.
            if (!grid || !grid->locate(campo, valor)) return false;
            dlg.accept();
            return dlg.result() == QDialog::Accepted;
        };
    }

    Money dinero(const QString& sql, const Binds& b = {}) { return Money::fromVariant(db().scalar(sql, b)); }
    Money porPagarObra() { return dinero(S("SELECT PorPagar FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")); }
    Money ejercidoObra() { return dinero(S("SELECT Ejercido FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")); }
    // Sub-sub-account 000200-002-02 of work 0001, the leaf that ordenProcesada() distributes the
    // whole order on.
    Money porPagarHoja() {
        return dinero(S("SELECT PorPagar FROM KRVObraSubSubCuenta WHERE Oficina = '01' AND Obra = '0001' AND "
                        "Cuenta = '000200' AND SubCuenta = '002' AND SubSubCuenta = '02'"));
    }
    Money saldoProveedor(const QString& proveedor) {
        return dinero(S("SELECT SaldoPesos FROM KRVProveedor WHERE Oficina = '01' AND Clave = ?"), {proveedor});
    }
    // Counts supplier ledger rows whose concept matches exactly, so callers build the full
    // concept, for example "Recepción: " plus the key text.
    int movimientos(const QString& concepto) {
        return db().scalar(S("SELECT COUNT(*) FROM KRVProveedorMS WHERE Concepto = ?"), {concepto}).toInt();
    }

    // A processed order of 10 units of product 2 at 100 for work 0001, all of it on
    // sub-sub-account 000200-002-02.
    ClaveOrden ordenProcesada() {
        TfmOCDet d(*ctx, nullptr);
        d.setEjecutaDialogo(contestador());
        EXPECT_TRUE(d.nueva());
        // Typing the supplier code in the field is enough to fill it, without a picker.
        QTest::keyClicks(d.findChild<QLineEdit*>(S("edProveedor")), S("0001"));
        // Queued before the click, because the button opens the work picker at once.
        elecciones.push_back({S("Obra"), S("0001")});
        d.findChild<QToolButton*>(S("btSelecObra"))->click();
        QTest::keyClicks(d.findChild<QLineEdit*>(S("edReferencia")), S("COT-REC-1"));
        // Posting stores the header, and the order needs a key before any line can hang from it.
        d.navigator()->button(Navigator::Post)->click();
        EXPECT_FALSE(d.orden().isEditing()) << ui.messages.join(S(" | ")).toStdString();
        Dataset& l = d.lineas();
        l.append();
        l.setValue(S("Producto"), S("000002"));
        l.setValue(S("Nombre"), S("PRODUCTO 2"));
        l.setValue(S("Cantidad"), 10.0);
        l.setMoney(S("Costo"), Money::fromDouble(100.0));
        // Each line is stored through grabaRegistro with the context, as the editor itself would
        // store it.
        EXPECT_TRUE(grabaRegistro(l, *ctx));
        // Reloading after the line is stored refreshes the header totals that the leaf amount is
        // copied from below.
        d.muestra(d.clave());
        elecciones.push_back({S("Cuenta"), S("000200")});
        // Each level consumes one queued choice: account, then sub-account, then sub-sub-account.
        // A level can only be inserted under an existing parent.
        EXPECT_TRUE(d.insertaNivel(0));
        elecciones.push_back({S("SubCuenta"), S("002")});
        EXPECT_TRUE(d.insertaNivel(1));
        elecciones.push_back({S("SubSubCuenta"), S("02")});
        EXPECT_TRUE(d.insertaNivel(2));
        d.nivel(2).edit();
        // Sets the leaf amount to the order total, so the distribution covers the order exactly
        // and processing is not refused for a shortfall.
        d.nivel(2).setMoney(S("Monto"), d.orden().money(S("Total")));
        EXPECT_TRUE(d.grabaNivel(2));
        d.procesar()->click();
        EXPECT_TRUE(d.orden().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
        // Clears the messages and answers of building the order, so the test's checks see only its
        // own dialogs.
        ui.clear();
        return d.clave();
    }

    // Types the invoice number into the header and stores it.
    void factura(TfmRecCDet& d, const char* numero) {
        // selectAll() makes the typed number replace earlier text instead of appending to it. A
        // failing ASSERT here returns only from this helper, so the test carries on after it.
        auto* f = d.findChild<QLineEdit*>(S("edFactura"));
        f->selectAll();
        QTest::keyClicks(f, S(numero));
        d.navigator()->button(Navigator::Post)->click();
        ASSERT_FALSE(d.recepcion().isEditing()) << ui.messages.join(S(" | ")).toStdString();
        ASSERT_EQ(d.recepcion().text(S("Factura")), S(numero));
    }

    // Queue of (field, value) choices, consumed front first, one per picker opened.
    std::deque<std::pair<QString, QString>> elecciones;
    // Answers for the cash dialog; the default has an empty form of payment, which the dialog
    // refuses.
    DatosContado pago;
    // The formatted total shown by each cash dialog the lambda answered.
    QStringList dialogosPago;
};

// A clerk receives a processed order: the reception brings the order's pending lines and its
// distribution, is processed to credit, and the order, the supplier's ledger and the work follow.
TEST_F(RecepcionEditorTest, AReceptionOfAProcessedOrderIsProcessedToCreditAndFeedsOrderSupplierAndWork) {
    const ClaveOrden oc = ordenProcesada();
    const QString proveedor =
        db().scalar(S("SELECT Proveedor FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                    {oc.Cia, oc.Oficina, oc.NumOC})
            .toString();
    const Money totalOC =
        dinero(S("SELECT Total FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), {oc.Cia, oc.Oficina, oc.NumOC});
    // Baselines taken before the reception exists, so later checks are deltas and do not depend on
    // the seeded amounts.
    const Money porPagarAntes = porPagarObra(), hojaAntes = porPagarHoja(), saldoAntes = saldoProveedor(proveedor);

    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    // The new reception copies the order's supplier and its pending line, and stays Pendiente
    // until processed.
    ASSERT_TRUE(d.nuevaDeOrden(oc)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.recepcion().value(S("NumOC")).toInt(), oc.NumOC);
    EXPECT_EQ(d.recepcion().text(S("Proveedor")), proveedor);
    EXPECT_EQ(d.recepcion().text(S("Estatus")), S("Pendiente"));
    ASSERT_EQ(d.lineas().recordCount(), 1);
    EXPECT_EQ(d.lineas().text(S("Producto")), S("000002"));
    EXPECT_EQ(d.lineas().real(S("Cantidad")), 10.0);
    // The totals are those the reception rules compute from the stored lines.
    EXPECT_EQ(d.recepcion().money(S("Total")), totalOC);
    EXPECT_EQ(d.findChild<QLabel*>(S("lbATotal"))->text(), Formato::importe(totalOC, 2));
    EXPECT_EQ(d.findChild<QLabel*>(S("lbPartidas"))->text(), S("1"));
    // The distribution came with it, down to the sub-sub-account.
    EXPECT_EQ(d.nivel(0).text(S("Obra")), S("0001"));
    EXPECT_EQ(d.nivel(3).text(S("SubSubCuenta")), S("02"));
    EXPECT_EQ(d.recepcion().money(S("MontoCuentas")), totalOC);
    // Before processing, only the processing buttons are enabled; payments open only once there is
    // something to pay.
    EXPECT_TRUE(d.contado()->isEnabled());
    EXPECT_FALSE(d.botonPagos()->isEnabled());

    // Without an invoice number nothing is processed.
    d.credito()->click();
    EXPECT_EQ(ui.messages, QStringList{S("Falta Alimentar el Número de Factura del Proveedor. No Factible...")});
    EXPECT_FALSE(d.recepcion().flag(S("Procesada")));
    ui.clear();
    factura(d, "F-RE-100");
    d.credito()->click();
    EXPECT_TRUE(ui.questions.contains(S("¿ Desea Procesar a Crédito ?"))) << ui.messages.join(S(" | ")).toStdString();
    // The key is taken after processing and used below to find the ledger row and the scheduled
    // payment.
    const ClaveRecepcion r = d.clave();
    EXPECT_TRUE(d.recepcion().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.recepcion().text(S("Estatus")), S("No Pagada"));
    EXPECT_EQ(d.recepcion().text(S("Tipo")), S("Crédito"));

    // The order has everything received.
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                          {oc.Cia, oc.Oficina, oc.NumOC})
                  .toString(),
              S("Tot.Recibido"));
    EXPECT_EQ(dinero(S("SELECT Facturado FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                     {oc.Cia, oc.Oficina, oc.NumOC}),
              totalOC);
    // The supplier owes the invoice: balance and ledger.
    EXPECT_EQ(saldoProveedor(proveedor), saldoAntes + totalOC);
    EXPECT_EQ(movimientos(S("Recepción: ") + r.texto()), 1);
    // The work has it payable, on the sub-sub-account and on the whole work.
    EXPECT_EQ(porPagarHoja(), hojaAntes + totalOC);
    EXPECT_EQ(porPagarObra(), porPagarAntes + totalOC);
    // A scheduled payment of the whole total.
    EXPECT_EQ(dinero(S("SELECT SUM(Monto) FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND "
                       "Estatus = 'Programado'"),
                     {r.Cia, r.Oficina, r.NumRec}),
              totalOC);

    // Processed: the header and the buttons close, the payments open, nothing is processed twice.
    EXPECT_FALSE(d.contado()->isEnabled());
    EXPECT_FALSE(d.credito()->isEnabled());
    EXPECT_TRUE(d.botonPagos()->isEnabled());
    EXPECT_FALSE(d.findChild<QLineEdit*>(S("edProveedor"))->isEnabled());
    EXPECT_FALSE(d.gridNivel(3)->navigator()->button(Navigator::Insert)->isVisibleTo(&d));
    EXPECT_EQ(d.agregaLinea(), nullptr);
    // "P&agos" opens the payments of this very reception.
    ClaveRecepcion abierta;
    Money saldoPagos;
    // Replaces the dialog runner to capture the payments window without accepting it; returning
    // false leaves the editor as it was.
    d.setEjecutaDialogo([&](QDialog& dlg) {
        if (auto* p = qobject_cast<TfmRecCPagos*>(&dlg)) {
            EXPECT_TRUE(p->encontrada());
            abierta = p->clave();
            saldoPagos = p->saldo();
        }
        return false;
    });
    d.botonPagos()->click();
    EXPECT_EQ(abierta, r);
    EXPECT_EQ(saldoPagos, totalOC);
}

// A clerk's whole path: the reception of a processed order captured and distributed in the
// editor, processed to credit, and paid in two parts from its payments window opened with
// "P&agos"; the order, the reception, the supplier's ledger and the work follow each step.
TEST_F(RecepcionEditorTest, AReceptionOfAnOrderIsProcessedThenPaidInTwoPartsFromTheEditor) {
    // Resets the payments window's static open hook when the test ends, including an early end by
    // a failed ASSERT, so later tests do not inherit it.
    auto restaura = qScopeGuard([] { TfmRecCPagos::setAlAbrirDialogo({}); });
    const ClaveOrden oc = ordenProcesada();
    const Binds claveOC{oc.Cia, oc.Oficina, oc.NumOC};
    const QString proveedor =
        db().scalar(S("SELECT Proveedor FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), claveOC).toString();
    const Money totalOC = dinero(S("SELECT Total FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), claveOC);
    const Money ejercidoAntes = ejercidoObra(), porPagarAntes = porPagarObra(), saldoAntes = saldoProveedor(proveedor);
    // The order must start unreceived, so the later Tot.Recibido is caused by this reception.
    ASSERT_EQ(db().scalar(S("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), claveOC)
                  .toString(),
              S("No Recibido"));

    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    ASSERT_TRUE(d.nuevaDeOrden(oc)) << ui.messages.join(S(" | ")).toStdString();
    factura(d, "F-RE-300");
    // Distributed over the order's work down to the sub-sub-account, for the whole total.
    EXPECT_EQ(d.nivel(0).text(S("Obra")), S("0001"));
    EXPECT_EQ(d.nivel(3).text(S("SubSubCuenta")), S("02"));
    EXPECT_EQ(d.nivel(3).money(S("Monto")), totalOC);
    EXPECT_EQ(d.recepcion().money(S("MontoCuentas")), totalOC);
    d.credito()->click();
    ASSERT_TRUE(d.recepcion().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
    const ClaveRecepcion r = d.clave();
    const Binds claveRec{r.Cia, r.Oficina, r.NumRec};
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), claveOC)
                  .toString(),
              S("Tot.Recibido"));
    EXPECT_EQ(porPagarObra(), porPagarAntes + totalOC);
    EXPECT_EQ(saldoProveedor(proveedor), saldoAntes + totalOC);

    // Thirty percent rounded to cents, with the second part taking the remainder, so the two
    // always add up to the total exactly. For a total of 1160.00 the parts are 348.00 and 812.00.
    const Money primera = totalOC.times(0.3).roundedToCents();
    const Money segunda = totalOC - primera;
    QStringList abiertos;
    bool abierta = false;
    Money ejercidoParcial, saldoParcial;
    QString estatusParcial;
    // Both payments are made inside this one window. The supplier balance, work exercised amount
    // and status are snapshotted between them, while the window is still open.
    d.setEjecutaDialogo([&](QDialog& dlg) {
        auto* p = qobject_cast<TfmRecCPagos*>(&dlg);
        if (!p) return false;
        abierta = true;
        EXPECT_TRUE(p->encontrada());
        EXPECT_EQ(p->clave(), r);
        EXPECT_EQ(p->grid()->rowCount(), 1);
        // pagaConDialogo appends the title of each payment dialog it answers to the list, which is
        // checked below for two.
        pruebas::pagaConDialogo(*p, abiertos, primera.toString(2));
        estatusParcial = p->etiqueta(S("Estatus"))->text();
        saldoParcial = saldoProveedor(proveedor);
        ejercidoParcial = ejercidoObra();
        pruebas::pagaConDialogo(*p, abiertos, segunda.toString(2), S("Transferencia"));
        // Once the balance is zero, the window's process button is disabled.
        EXPECT_FALSE(p->boton(S("bbProcesa"))->isEnabled());
        return true;
    });
    ui.clear();
    d.botonPagos()->click();
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abiertos, (QStringList{S("Pagos a Proveedores"), S("Pagos a Proveedores")}));
    EXPECT_EQ(ui.questions.count(S("¿ Acepta Pago ?")), 2) << ui.messages.join(S(" | ")).toStdString();

    // Half way: partly paid, the supplier owes less and nothing is exercised yet.
    EXPECT_EQ(estatusParcial, S("Parc.Pagada"));
    EXPECT_EQ(saldoParcial, saldoAntes + totalOC - primera);
    // A partial payment lowers the supplier balance but exercises nothing on the work; the whole
    // total is exercised only when the reception is fully paid.
    EXPECT_EQ(ejercidoParcial, ejercidoAntes);

    // Paid in full: the editor shows it, and every amount moved by the invoice's total.
    EXPECT_EQ(d.recepcion().text(S("Estatus")), S("Tot.Pagada"));
    // The stored status is trimmed before comparing, since the column may be padded.
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"), claveRec)
                  .toString()
                  .trimmed(),
              S("Tot.Pagada"));
    EXPECT_EQ(dinero(S("SELECT Pagado FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"), claveRec), totalOC);
    EXPECT_TRUE(dinero(S("SELECT Saldo FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"), claveRec).isZero());
    EXPECT_EQ(db().scalar(S("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), claveOC)
                  .toString(),
              S("Tot.Recibido"));
    EXPECT_EQ(saldoProveedor(proveedor), saldoAntes);
    EXPECT_EQ(ejercidoObra(), ejercidoAntes + totalOC);
    // Full payment moves the total from payable to exercised, so the payable amount is back to its
    // baseline.
    EXPECT_EQ(porPagarObra(), porPagarAntes);

    // The ledger: the invoice charged once, the two payments credited.
    QStringList libro;
    // Ledger rows are matched either by the reception number padded to six digits or by the
    // reception's concept, because the charge and the payments are keyed differently.
    QSqlQuery q = db().exec(S("SELECT Cargo, Abono, Tipo, Concepto FROM KRVProveedorMS WHERE Oficina = ? AND "
                              "Proveedor = ? AND (Recepcion = ? OR Concepto = ?)"),
                            {r.Oficina, proveedor, QString::number(r.NumRec).rightJustified(6, QLatin1Char('0')),
                             S("Recepción: ") + r.texto()});
    // Each row becomes "charge credit [PAGO ]concept-prefix", keeping only the text before the
    // first colon so the key text in the concept does not matter.
    while (q.next())
        libro << Money::fromVariant(q.value(0)).toString(2) + S(" ") + Money::fromVariant(q.value(1)).toString(2) +
                     S(" ") + (q.value(2).toString().trimmed() == S("PAGO") ? S("PAGO ") : QString()) +
                     q.value(3).toString().section(QLatin1Char(':'), 0, 0);
    q.finish();
    const QString cero = Money().toString(2);
    QStringList esperado{totalOC.toString(2) + S(" ") + cero + S(" Recepción"),
                         cero + S(" ") + primera.toString(2) + S(" PAGO Pago"),
                         cero + S(" ") + segunda.toString(2) + S(" PAGO Pago")};
    // Both lists are sorted, so the row order of the query does not matter.
    libro.sort();
    esperado.sort();
    EXPECT_EQ(libro, esperado) << libro.join(S(" | ")).toStdString();
}

// An empty reception captured by hand: header, a line through the line window, the work and its
// accounts through the pickers and the amount typed on the sub-sub-account; paid in cash.
TEST_F(RecepcionEditorTest, AReceptionCapturedByHandIsDistributedAndPaidInCash) {
    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    ASSERT_TRUE(d.nueva());
    // Nothing hangs from a header not yet stored.
    ui.clear();
    // Neither a line nor a distribution level can hang from a header that has no key yet; each
    // call reports the same message once.
    EXPECT_EQ(d.agregaLinea(), nullptr);
    EXPECT_FALSE(d.insertaNivel(0));
    EXPECT_EQ(ui.messages, (QStringList{S("La Recepción Aún no está grabada..."), S("La Recepción Aún no está grabada...")}));
    QTest::keyClicks(d.findChild<QLineEdit*>(S("edProveedor")), S("0001"));
    // Typing the supplier code fills its name as the field changes, so the name is no longer NA.
    EXPECT_NE(d.recepcion().text(S("ProveedorNombre")), S("NA"));
    factura(d, "F-RE-200");
    // Storing the header through factura() assigns the reception number.
    ASSERT_GT(d.clave().NumRec, 0);

    TfmRecCProd* w = d.agregaLinea();
    ASSERT_NE(w, nullptr);
    w->producto()->selectAll();
    // Typing 3 into the product field finds product 3 and fills its name.
    QTest::keyClicks(w->producto(), S("3"));
    EXPECT_EQ(d.lineas().text(S("Nombre")), S("PRODUCTO 3"));
    // The cost is set on the dataset directly, and the typed quantity then makes the line's total.
    d.lineas().setMoney(S("Costo"), Money::fromDouble(250.0));
    QTest::keyClicks(w->cantidad(), S("4"));
    ASSERT_TRUE(w->graba()) << ui.messages.join(S(" | ")).toStdString();
    w->close();
    ASSERT_EQ(d.lineas().recordCount(), 1);
    const Money total = d.recepcion().money(S("Total"));
    ASSERT_GT(total, Money());

    // Processing needs one complete branch: with no distribution the buttons do nothing at all.
    ui.clear();
    // Without a complete work-to-leaf branch, the cash button returns without any message or
    // question.
    d.contado()->click();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.questions.isEmpty());

    elecciones.push_back({S("Obra"), S("0001")});
    ASSERT_TRUE(d.insertaNivel(0)) << ui.messages.join(S(" | ")).toStdString();
    elecciones.push_back({S("Cuenta"), S("000200")});
    ASSERT_TRUE(d.insertaNivel(1)) << ui.messages.join(S(" | ")).toStdString();
    ui.clear();
    // A leaf cannot be inserted before its sub-account exists; the refusal comes as a message and
    // consumes no queued choice.
    EXPECT_FALSE(d.insertaNivel(3)); // no sub-account yet
    EXPECT_EQ(ui.messages,
              QStringList{S("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta primero...")});
    elecciones.push_back({S("SubCuenta"), S("002")});
    ASSERT_TRUE(d.insertaNivel(2)) << ui.messages.join(S(" | ")).toStdString();
    elecciones.push_back({S("SubSubCuenta"), S("04")});
    ASSERT_TRUE(d.insertaNivel(3)) << ui.messages.join(S(" | ")).toStdString();
    d.nivel(3).edit();
    d.nivel(3).setMoney(S("Monto"), total);
    // Storing the leaf amount rolls it up to every parent level and to the header's MontoCuentas.
    ASSERT_TRUE(d.grabaNivel(3)) << ui.messages.join(S(" | ")).toStdString();
    // The roll-up shows on every level and on the header.
    EXPECT_EQ(d.recepcion().money(S("MontoCuentas")), total);
    EXPECT_EQ(d.nivel(0).money(S("Monto")), total);
    EXPECT_EQ(d.nivel(1).money(S("Monto")), total);
    EXPECT_EQ(d.nivel(2).money(S("Monto")), total);

    // A dialog left without a form of payment processes nothing.
    ui.clear();
    // pago still holds an empty form here, so the dialog refuses to accept, the contestador
    // returns false, and processing stops before asking.
    d.contado()->click();
    EXPECT_EQ(ui.messages, QStringList{S("Es Necesario Especificar Forma de Pago...")});
    EXPECT_FALSE(ui.questions.contains(S("¿ Acepta Datos ?")));
    EXPECT_FALSE(d.recepcion().flag(S("Procesada")));
    dialogosPago.clear();

    // Cheque with an empty bank: the contestador then leaves the bank combo untouched.
    pago = {S("Cheque"), QString(), S("CH-7781")};
    ui.clear();
    d.contado()->click();
    // Exactly one cash dialog was answered, and it showed the reception's total.
    EXPECT_EQ(dialogosPago, QStringList{Formato::importe(total, 2)});
    EXPECT_TRUE(ui.questions.contains(S("¿ Acepta Datos ?"))) << ui.messages.join(S(" | ")).toStdString();
    ASSERT_TRUE(d.recepcion().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.recepcion().text(S("Tipo")), S("Contado"));
    const ClaveRecepcion r = d.clave();
    // A cash payment is stored as one payment row for the total, already Pagado, with the form and
    // reference typed in the dialog.
    QSqlQuery q = db().exec(S("SELECT Monto, FormaPago, Referencia, Estatus FROM KRVRecPago WHERE Cia = ? AND "
                              "Oficina = ? AND NumRec = ?"),
                            {r.Cia, r.Oficina, r.NumRec});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), total);
    EXPECT_EQ(q.value(1).toString(), S("Cheque"));
    EXPECT_EQ(q.value(2).toString(), S("CH-7781"));
    EXPECT_EQ(q.value(3).toString(), S("Pagado"));
}

// A distribution over what the sub-sub-account has available: refused for a clerk without the
// position that authorizes it, processed after the question for one with it.
TEST_F(RecepcionEditorTest, ABudgetExcessNeedsTheAuthorizingPositionAndTheUsersConsent) {
    const ClaveOrden oc = ordenProcesada();
    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    ASSERT_TRUE(d.nuevaDeOrden(oc)) << ui.messages.join(S(" | ")).toStdString();
    factura(d, "F-RE-300");
    const Money total = d.recepcion().money(S("Total"));
    // What the sub-sub-account still has is a little less than the reception.
    const Money usado = dinero(S("SELECT PorPagar + Ejercido + Potencial FROM KRVObraSubSubCuenta WHERE Oficina = '01' "
                                 "AND Obra = '0001' AND Cuenta = '000200' AND SubCuenta = '002' AND SubSubCuenta = '02'"));
    db().execute(S("UPDATE KRVObraSubSubCuenta SET Presupuesto = ?, PresupuestoAgregado = 0 WHERE Oficina = '01' AND "
                   "Obra = '0001' AND Cuenta = '000200' AND SubCuenta = '002' AND SubSubCuenta = '02'"),
                 {(usado + total - Money::fromDouble(5.0)).toSqlText()});
    const QString pregunta = S("¿ Desea Continuar con Cuentas que Exceden Presupuesto ?");

    // Positions are 1-based and NivelAcceso is 0-based, so index 52 is position 53.
    ctx->usuario.NivelAcceso[52] = QLatin1Char('0'); // position 53
    ui.clear();
    d.credito()->click();
    // Without the position, the excess is refused with a message before the question is asked, and
    // nothing is stored as processed.
    EXPECT_FALSE(ui.questions.contains(pregunta));
    EXPECT_TRUE(ui.messages.contains(S("Nivel de Acceso 53 Restringido"))) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_FALSE(d.recepcion().flag(S("Procesada")));
    EXPECT_EQ(db().scalar(S("SELECT Procesada FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                          {d.clave().Cia, d.clave().Oficina, d.clave().NumRec})
                  .toInt(),
              0);

    // Declining the question leaves it unprocessed too.
    ctx->usuario.NivelAcceso[52] = QLatin1Char('1');
    ui.clear();
    // Only the first question is answered no, and the reception stays unprocessed.
    ui.confirmAnswers = {false};
    d.credito()->click();
    EXPECT_TRUE(ui.questions.contains(pregunta)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_FALSE(d.recepcion().flag(S("Procesada")));

    // After clear() the question is answered yes, and the reception is processed.
    ui.clear();
    d.credito()->click();
    EXPECT_TRUE(ui.questions.contains(pregunta)) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(d.recepcion().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
    // Consenting to the excess leaves exactly one user log entry naming this reception.
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVUsuarioLog WHERE Referencia = ?"),
                          {S("Autorización para Continuar con Cuentas que Exceden Presupuesto en Recepción: ") +
                           d.clave().texto()})
                  .toInt(),
              1);
}

// Cancelling a processed reception takes a reason and brings every amount back to where it was.
TEST_F(RecepcionEditorTest, CancellingAProcessedReceptionRestoresEveryAmount) {
    const ClaveOrden oc = ordenProcesada();
    const QString proveedor =
        db().scalar(S("SELECT Proveedor FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                    {oc.Cia, oc.Oficina, oc.NumOC})
            .toString();
    const Binds k{oc.Cia, oc.Oficina, oc.NumOC};
    // Snapshot of everything processing moves: order status, the order detail's billed and pending
    // amounts, the order leaves' exercised sum, the work's and leaf's payable and exercised
    // amounts, and the supplier balance. It is rendered as text so whole snapshots compare as
    // lists.
    const auto estado = [&] {
        return QStringList{
            db().scalar(S("SELECT Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), k).toString(),
            dinero(S("SELECT Facturado FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), k).toSqlText(),
            dinero(S("SELECT Pendiente FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), k).toSqlText(),
            dinero(S("SELECT SUM(Ejercido) FROM KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ?"), k)
                .toSqlText(),
            porPagarObra().toSqlText(),
            ejercidoObra().toSqlText(),
            porPagarHoja().toSqlText(),
            saldoProveedor(proveedor).toSqlText()};
    };
    const QStringList antes = estado();

    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    ASSERT_TRUE(d.nuevaDeOrden(oc)) << ui.messages.join(S(" | ")).toStdString();
    factura(d, "F-RE-400");
    // Only a processed reception is cancelled.
    ui.clear();
    // Cancelling a reception that is not yet processed is refused with a message and asks nothing.
    d.cancelaRecepcion();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Recepción...")});
    d.credito()->click();
    ASSERT_TRUE(d.recepcion().flag(S("Procesada"))) << ui.messages.join(S(" | ")).toStdString();
    // Processing must change the snapshot, or the later equality would prove nothing.
    ASSERT_NE(estado(), antes);
    const ClaveRecepcion r = d.clave();

    ui.clear();
    // The reason is picked from a selection window positioned on this value; with no queued
    // choice, the cancellation would have no reason.
    elecciones.push_back({S("Motivo"), S("CANCELADA POR PROVEEDOR")});
    d.cancelaRecepcion();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Cancelar la Recepción ?")}) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.recepcion().text(S("Estatus")), S("Cancelada"));
    EXPECT_EQ(d.recepcion().text(S("CancelacionMotivo")), S("CANCELADA POR PROVEEDOR"));
    // A cancelled reception stays flagged as processed, with a zero total and every payment
    // cancelled.
    EXPECT_TRUE(d.recepcion().flag(S("Procesada")));
    EXPECT_EQ(d.recepcion().money(S("Total")), Money());
    // Every amount in the snapshot returns to its value from before the reception existed.
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecPago WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND "
                            "Estatus <> 'Cancelado'"),
                          {r.Cia, r.Oficina, r.NumRec})
                  .toInt(),
              0);
    // The supplier's ledger gets one reversing entry with its own concept.
    EXPECT_EQ(movimientos(S("Cancela Recepción: ") + r.texto()), 1);
    // Cancelled once; not again.
    ui.clear();
    // Cancelling again is refused because the status is already Cancelada.
    d.cancelaRecepcion();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Recepción...")});
}

// A processed reception is not deleted; a pending one is, with its lines and distribution.
TEST_F(RecepcionEditorTest, OnlyPendingOrCancelledReceptionsAreDeleted) {
    const ClaveOrden oc = ordenProcesada();
    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    d.show();
    ASSERT_TRUE(d.nuevaDeOrden(oc));
    factura(d, "F-RE-500");
    const ClaveRecepcion r = d.clave();
    const Binds k{r.Cia, r.Oficina, r.NumRec};
    d.credito()->click();
    ASSERT_TRUE(d.recepcion().flag(S("Procesada")));
    ui.clear();
    // A processed reception is refused deletion and is still stored.
    d.borraRecepcion();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Recepción. Primero Cancele...")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"), k).toInt(), 1);

    // A second editor, never shown, for a reception that stays pending.
    TfmRecCDet e(*ctx, nullptr);
    e.setEjecutaDialogo(contestador());
    ASSERT_TRUE(e.nueva());
    QTest::keyClicks(e.findChild<QLineEdit*>(S("edProveedor")), S("0001"));
    factura(e, "F-RE-501");
    const ClaveRecepcion p = e.clave();
    ui.clear();
    // A pending reception asks once and then is removed.
    e.borraRecepcion();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Recepción ?")});
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                          {p.Cia, p.Oficina, p.NumRec})
                  .toInt(),
              0);
}

// The special reports read the reception's header and its lines, each line with what it is worth;
// they need position 124.
TEST_F(RecepcionEditorTest, TheSpecialReportsReadTheReceptionAndItsLines) {
    const ClaveOrden oc = ordenProcesada();
    TfmRecCDet d(*ctx, nullptr);
    d.setEjecutaDialogo(contestador());
    ASSERT_TRUE(d.nuevaDeOrden(oc)) << ui.messages.join(S(" | ")).toStdString();
    QString etiqueta;
    int cabeceras = -1, lineas = -1;
    Money total;
    // Captures the report window instead of showing it, recording its label, the header and line
    // row counts, and the first line's total.
    setMuestraReportes([&](TfmReporte& w) {
        etiqueta = w.datasetLabel();
        const ReportSource* c = w.sources().find(S("taRecC"));
        const ReportSource* l = w.sources().find(S("taRecD"));
        cabeceras = c ? c->rowCount() : -1;
        lineas = l ? l->rowCount() : -1;
        if (l && l->rowCount() > 0) total = Money::fromVariant(l->value(0, l->columnIndex(S("Total"))));
    });
    // Removes the capture hook when the test ends, so later tests show reports normally.
    const auto fin = qScopeGuard([] { setMuestraReportes({}); });
    // Index 123 is position 124; without it, no report window is opened at all.
    ctx->usuario.NivelAcceso[123] = QLatin1Char('0'); // position 124
    ui.clear();
    d.reportesEspeciales();
    EXPECT_EQ(ui.messages, QStringList{S("Nivel de Acceso 124 Restringido")});
    EXPECT_TRUE(etiqueta.isEmpty());
    ctx->usuario.NivelAcceso[123] = QLatin1Char('1');
    d.reportesEspeciales();
    // The label names both tables, lines first; the line total of the single line equals the
    // reception total.
    EXPECT_EQ(etiqueta, S("Table taRecD,taRecC"));
    EXPECT_EQ(cabeceras, 1);
    EXPECT_EQ(lineas, 1);
    EXPECT_EQ(total, d.recepcion().money(S("Total")));
    // The headless export reads the same rows for the reception's key.
    const ReportProvider* p = ReportProviders::busca(ReporteModulo::SistemaCompras, ReporteModulo::DetalleRecepcion);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->datasetLabel, etiqueta);
    const ReportSources fuentes = p->sources({db(), d.clave().texto()});
    const ReportSource* c = fuentes.find(S("taRecC"));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->rowCount(), 1);
    EXPECT_EQ(c->value(0, c->columnIndex(S("NumRec"))).toInt(), d.clave().NumRec);
    ASSERT_NE(fuentes.find(S("taRecD")), nullptr);
    EXPECT_EQ(fuentes.find(S("taRecD"))->rowCount(), 1);
}

// The cash payment dialog: a form is required; bank and reference only for forms through a bank.
TEST_F(RecepcionEditorTest, TheCashDialogRequiresAFormAndAsksBankOnlyForBankForms) {
    // A standalone cash dialog with two banks, driven directly instead of through the editor.
    TfmRecC3 dlg(ui, {S("BANAMEX"), S("BANORTE")});
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), S("Pago de Contado"));
    dlg.setTotal(Money::fromDouble(1234.5));
    EXPECT_EQ(dlg.total()->text(), Formato::importe(Money::fromDouble(1234.5), 2));
    ui.clear();
    // Accepting with no form of payment is refused with a message and leaves the dialog
    // unaccepted.
    dlg.accept();
    EXPECT_EQ(ui.messages, QStringList{S("Es Necesario Especificar Forma de Pago...")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Bank and reference are shown for every form except Efectivo and Dólares. For those two,
    // datos() returns them empty even though the widgets were filled.
    const struct {
        const char* forma;
        bool banco;
    } casos[] = {{"Transferencia", true}, {"Cheque", true},   {"Efectivo", false}, {"Tarjeta", true},
                 {"Cargo Automático", true}, {"Depósito", true}, {"Ajustes", true},   {"Dólares", false}};
    for (const auto& c : casos) {
        dlg.setFormaPago(S(c.forma));
        ASSERT_EQ(dlg.formaPago()->currentText(), S(c.forma));
        EXPECT_EQ(dlg.banco()->isVisible(), c.banco) << c.forma;
        EXPECT_EQ(dlg.referencia()->isVisible(), c.banco) << c.forma;
        dlg.banco()->setCurrentText(S("BANORTE"));
        dlg.referencia()->setText(S("REF-1"));
        const DatosContado datos = dlg.datos();
        EXPECT_EQ(datos.formaPago, S(c.forma));
        EXPECT_EQ(datos.banco, c.banco ? S("BANORTE") : QString()) << c.forma;
        EXPECT_EQ(datos.referencia, c.banco ? S("REF-1") : QString()) << c.forma;
    }
    // The reference field takes at most 25 characters.
    EXPECT_EQ(dlg.referencia()->maxLength(), 25);
    // The supplier's usual form is preselected only when it is one of the list.
    dlg.setFormaPago(S("Cheque"));
    // A form not in the list leaves the previous selection in place.
    dlg.setFormaPago(S("TRUEQUE"));
    EXPECT_EQ(dlg.formaPago()->currentText(), S("Cheque"));
}

// The enabling of the editor by the reception's state and the user's positions.
TEST(HabilitacionRecCTest, FollowsTheProcessedStateAndThePositions) {
    // Builds the expected enabling: cash and credit share one flag, and lines, new distribution
    // rows and distribution amounts all follow the header flag.
    const auto h = [](bool encabezado, bool refCon, bool liga, bool revisada, bool procesar, bool pagos,
                      bool nueva, bool borrar, bool pendientes) {
        HabilitacionRecC x;
        x.encabezado = encabezado;
        x.referenciaConcepto = refCon;
        x.liga = liga;
        x.revisada = revisada;
        x.contado = x.credito = procesar;
        x.pagos = pagos;
        x.lineas = x.altasDistribucion = x.montosDistribucion = encabezado;
        x.nueva = nueva;
        x.borrar = borrar;
        x.procesarPendientes = pendientes;
        return x;
    };
    DerechosRecC ninguno, todos;
    todos.agregar = todos.borrar = todos.editarProcesada = todos.liga = todos.revisada = todos.administrador = true;
    DerechosRecC soloRef;
    soloRef.editarProcesada = true;
    DerechosRecC soloLiga;
    soloLiga.liga = true;
    // In every case, processing closes the header and processing buttons and opens payments. With
    // no right other than editing processed receptions, the reference and concept stay open after
    // processing. The link stays open only before processing.
    const struct {
        bool procesada;
        DerechosRecC d;
        HabilitacionRecC esperado;
    } casos[] = {
        {false, ninguno, h(true, true, false, false, true, false, false, false, false)},
        {true, ninguno, h(false, false, false, false, false, true, false, false, false)},
        {false, todos, h(true, true, true, true, true, false, true, true, true)},
        {true, todos, h(false, true, false, true, false, true, true, true, true)},
        {true, soloRef, h(false, true, false, false, false, true, false, false, false)},
        {false, soloLiga, h(true, true, true, false, true, false, false, false, false)},
        {true, soloLiga, h(false, false, false, false, false, true, false, false, false)},
    };
    // The case index goes into the failure message, so a failing row of the table can be
    // identified.
    int i = 0;
    for (const auto& c : casos) {
        EXPECT_EQ(habilitacionRecC(c.procesada, c.d), c.esperado) << "case " << i;
        ++i;
    }
}

} // namespace
