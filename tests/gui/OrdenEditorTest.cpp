/*
 * GUI tests drive the purchase-order editor TfmOCDet the way a buyer would: capture a header,
 * lines and a distribution over work accounts, then process, cancel, print, mail or delete the
 * order, and check both the widgets and the stored rows. The fixture seeds three products and the
 * default company and office. It answers every picker the editor opens from the `elecciones`
 * queue, so each test pushes a choice before the action that opens a picker. Most tests start from
 * capturaOrden. Two plain tests cover the report form chosen per currency and the habilitacionOC
 * enablement table.
 */
#include "tests/gui/GuiFixture.h"

#include "core/common/Formatos.h"
#include "core/orders/LineaOrdenRules.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/ListGrid.h"
#include "ui/orders/HabilitacionOC.h"
#include "ui/orders/TfmOCDet.h"
#include "ui/orders/TfmOCProd.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmVistaPreliminar.h"
#include "ui/works/TfmSelecObra.h"
#include "core/data/ListCursor.h"
#include "core/orders/OrdenReportes.h"
#include "core/reports/ReportCatalog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <deque>
#include <functional>

using namespace krv3;

namespace {

// Converts a UTF-8 literal so that accented messages such as "¿ Desea Procesar ?" compare equal to
// the QStrings the editor produces.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

class OrdenEditorTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        addProducts(3);
        ctx->parametros.CiaDefault = S("CIA1");
        ctx->parametros.OficinaDefault = S("01");
    }

    // Answers each picker the editor opens with the next (field, value) of the list.
    void contesta(TfmOCDet& d) {
        // The hook runs in place of the modal dialog. Returning false means nothing was chosen:
        // the queue is empty, the dialog is of an unknown type, or its grid lacks the value. Each
        // call consumes one entry even when it fails.
        d.setEjecutaDialogo([this](QDialog& dlg) {
            if (elecciones.empty()) return false;
            const auto [campo, valor] = elecciones.front();
            elecciones.pop_front();
            ListGrid* grid = nullptr;
            // The work and supplier pickers fill their grid only after buildList. TfmSeleccion
            // instead positions itself on the value; locate then confirms that the row is there.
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
            if (!grid || !grid->locate(campo, valor)) return false;
            dlg.accept();
            return dlg.result() == QDialog::Accepted;
        });
    }

    // Reads the committed amount of one sub-sub-account under office 01, work 0001, account 000200
    // and sub-account 002, which is the path capturaOrden picks. `hoja` is the sub-sub-account
    // key, "02" or "04".
    Money comprometido(const char* hoja) {
        return Money::fromVariant(
            db().scalar(S("SELECT Comprometido FROM KRVObraSubSubCuenta WHERE Oficina = '01' AND Obra = '0001' "
                          "AND Cuenta = '000200' AND SubCuenta = '002' AND SubSubCuenta = ?"),
                        {S(hoja)}));
    }
    // Reads the committed amount of work 0001 as a whole, which processing raises by the order
    // total and cancelling lowers again.
    Money comprometidoObra() {
        return Money::fromVariant(
            db().scalar(S("SELECT Comprometido FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")));
    }

    // A buyer captures an order: header, three lines (the third priced with VAT) and a
    // distribution over two sub-sub-accounts, the first getting `primero` and the second the rest
    // of the total plus `diferencia`.
    void capturaOrden(TfmOCDet& d, Money primero, Money diferencia = Money()) {
        // The hook has to be installed before nueva(), because the supplier and work pickers can
        // open from the first keystrokes.
        contesta(d);
        ASSERT_TRUE(d.nueva());
        auto* prov = d.findChild<QLineEdit*>(S("edProveedor"));
        // Typing key 0001 loads the supplier. OrdenadoA then starts with the supplier's name
        // followed by a carriage return, QChar(13).
        QTest::keyClicks(prov, S("0001"));
        EXPECT_NE(d.orden().text(S("ProveedorNombre")), S("NA"));
        EXPECT_TRUE(d.orden().text(S("OrdenadoA")).startsWith(d.orden().text(S("ProveedorNombre")) + QChar(13)));
        // The choice is queued before the click, because the click opens the work picker
        // synchronously and the hook pops the entry at once.
        elecciones.push_back({S("Obra"), S("0001")});
        d.findChild<QToolButton*>(S("btSelecObra"))->click();
        EXPECT_EQ(d.orden().text(S("Obra")), S("0001"));
        QTest::keyClicks(d.findChild<QLineEdit*>(S("edReferencia")), S("COT-PRUEBA-1"));
        // Lines and the distribution need a saved header (see LinesWaitForTheHeaderToBeSaved). A
        // positive NumOC shows that the post assigned a number.
        d.navigator()->button(Navigator::Post)->click();
        ASSERT_FALSE(d.orden().isEditing()) << ui.messages.join(S(" | ")).toStdString();
        ASSERT_GT(d.orden().value(S("NumOC")).toInt(), 0);

        TfmOCProd* w = d.agregaLinea();
        ASSERT_NE(w, nullptr);
        // A new line opens on the generic product 000001 and is already valid, so only a quantity
        // has to be typed.
        EXPECT_EQ(w->valido()->text(), S("Ok")); // the generic product 000001
        QTest::keyClicks(w->cantidad(), S("4"));
        // Return on the quantity posts the line and opens the next one, which is why `w` keeps
        // serving all three lines.
        QTest::keyClick(w->cantidad(), Qt::Key_Return); // posts and starts the next line
        // Selecting all replaces the product key. The typed "2" is padded to 000002, and the name
        // comes from the catalog.
        w->producto()->selectAll();
        QTest::keyClicks(w->producto(), S("2"));
        EXPECT_EQ(d.lineas().text(S("Producto")), S("000002"));
        EXPECT_EQ(d.lineas().text(S("Nombre")), S("PRODUCTO 2"));
        QTest::keyClicks(w->cantidad(), S("10"));
        QTest::keyClick(w->cantidad(), Qt::Key_Return);
        w->producto()->selectAll();
        QTest::keyClicks(w->producto(), S("3"));
        // PorcIva is read before the cost is set, because asignaCostoConIva strips VAT at that
        // rate. For example, if PorcIva were 16, Costo would be 232 / 1.16 = 200.
        const double iva = d.lineas().real(S("PorcIva"));
        w->asignaCostoConIva(232.0);
        EXPECT_EQ(d.lineas().money(S("Costo")), iva > 0 ? Money::fromDouble(232.0 / (1 + iva / 100)) : Money::fromDouble(232.0));
        QTest::keyClicks(w->cantidad(), S("2"));
        QTest::keyClick(w->cantidad(), Qt::Key_Return);
        // The fourth line the continuous capture started is dropped on closing.
        ui.confirmAnswers.push_back(false);
        w->close();
        ASSERT_EQ(d.lineas().recordCount(), 3);

        // The header's totals are the rules' sums of the stored lines.
        Money subTotal, ivaSuma, retIsr, retIva;
        // Each stored line is recomputed through CalculaLineaOC from its persisted fields, and the
        // four amounts are summed without rounding.
        for (int r = 0; r < 3; ++r) {
            DatosLineaOC l;
            l.cantidad = d.lineas().valueAt(r, S("Cantidad")).toDouble();
            l.costo = Money::fromVariant(d.lineas().valueAt(r, S("Costo")));
            l.porcIva = d.lineas().valueAt(r, S("PorcIva")).toDouble();
            l.retencionIvaPorc = d.lineas().valueAt(r, S("RetencionIvaPorc")).toDouble();
            l.retencionISRPorc = d.lineas().valueAt(r, S("RetencionISRPorc")).toDouble();
            l.porcDesc = d.lineas().valueAt(r, S("PorcDesc")).toDouble();
            l.porcDesc2 = d.lineas().valueAt(r, S("PorcDesc2")).toDouble();
            const CalculoLineaOC c = CalculaLineaOC(l);
            subTotal = subTotal + c.subTotal1;
            ivaSuma = ivaSuma + c.totalIva;
            retIsr = retIsr + c.retencionISR;
            retIva = retIva + c.retencionIva;
        }
        // The header rounds each sum to cents separately. Total is therefore built from rounded
        // parts, SubTotal + Iva − ISR withholding − VAT withholding, not by rounding the raw
        // total.
        EXPECT_EQ(d.orden().money(S("SubTotal")), subTotal.roundedToCents());
        EXPECT_EQ(d.orden().money(S("Iva")), ivaSuma.roundedToCents());
        EXPECT_EQ(d.orden().money(S("Total")), subTotal.roundedToCents() + ivaSuma.roundedToCents() -
                                                     retIsr.roundedToCents() - retIva.roundedToCents());
        EXPECT_GT(d.orden().money(S("Total")), Money());
        // The grid shows what each line is worth, and each distribution row what it has open.
        DatasetTableModel* m = d.gridLineas()->model();
        // Returns the model column whose field matches `campo`, or −1 when there is none. The
        // ASSERT_GE guards below keep −1 from reaching index().
        const auto columna = [](DatasetTableModel* model, const char* campo) {
            const auto& c = model->columnas();
            for (size_t i = 0; i < c.size(); ++i)
                if (c[i].campo == S(campo)) return int(i);
            return -1;
        };
        ASSERT_GE(columna(m, "Total"), 0);
        Money enGrid;
        for (int r = 0; r < 3; ++r)
            enGrid = enGrid + Money::fromVariant(m->data(m->index(r, columna(m, "Total")), Qt::EditRole));
        // The grid's Total column holds each line's unrounded worth, so the sum is compared with
        // the raw total rather than the rounded one.
        EXPECT_EQ(enGrid, subTotal + ivaSuma - retIsr - retIva);
        EXPECT_EQ(d.findChild<QLabel*>(S("lbATotal"))->text(), Formato::importe(d.orden().money(S("Total")), 2));
        EXPECT_EQ(d.findChild<QLabel*>(S("lbPartidas"))->text(), S("3"));

        // The distribution has three levels: 0 is the account, 1 the sub-account and 2 the
        // sub-sub-account. Each insertaNivel opens a picker and so consumes one queued choice.
        d.tabs()->setCurrentIndex(TfmOCDet::TabCuentas);
        elecciones.push_back({S("Cuenta"), S("000200")});
        ASSERT_TRUE(d.insertaNivel(0)) << ui.messages.join(S(" | ")).toStdString();
        elecciones.push_back({S("SubCuenta"), S("002")});
        ASSERT_TRUE(d.insertaNivel(1)) << ui.messages.join(S(" | ")).toStdString();
        // Worked example: with a Total of 1000.00, `primero` 10.00 and `diferencia` 0.02,
        // sub-sub-account 04 gets 990.02 and MontoCuentas ends at 1000.02. That mismatch is what
        // processing refuses.
        const Money resto = d.orden().money(S("Total")) - primero + diferencia;
        for (const auto& [hoja, monto] : {std::pair{S("02"), primero}, std::pair{S("04"), resto}}) {
            elecciones.push_back({S("SubSubCuenta"), hoja});
            ASSERT_TRUE(d.insertaNivel(2)) << ui.messages.join(S(" | ")).toStdString();
            // The new row must be put into edit mode before its amount can be set, and grabaNivel
            // stores it and adds it to MontoCuentas.
            d.nivel(2).edit();
            d.nivel(2).setMoney(S("Monto"), monto);
            ASSERT_TRUE(d.grabaNivel(2)) << ui.messages.join(S(" | ")).toStdString();
        }
        EXPECT_EQ(d.orden().money(S("MontoCuentas")), d.orden().money(S("Total")) + diferencia);
        DatasetTableModel* hojas = d.gridNivel(2)->model();
        ASSERT_GE(columna(hojas, "SaldoPendiente"), 0);
        // Nothing has been exercised yet, so the first sub-sub-account's pending balance equals
        // the whole amount assigned to it.
        EXPECT_EQ(Money::fromVariant(hojas->data(hojas->index(0, columna(hojas, "SaldoPendiente")), Qt::EditRole)),
                  Money::fromVariant(d.nivel(2).valueAt(0, S("Monto"))));
    }

    // FIFO queue of (field, value) choices that the contesta hook consumes, one per picker opened.
    std::deque<std::pair<QString, QString>> elecciones;
};

TEST_F(OrdenEditorTest, ABuyersOrderIsCapturedProcessedAndCommitsItsWork) {
    // Snapshots are taken before capture, because the demo data may already hold committed amounts
    // on these accounts.
    const Money antes02 = comprometido("02"), antes04 = comprometido("04"), antesObra = comprometidoObra();
    TfmOCDet d(*ctx, nullptr);
    d.show();
    const Money primero = Money::fromDouble(10.00);
    capturaOrden(d, primero);
    const Money total = d.orden().money(S("Total"));
    EXPECT_TRUE(d.procesar()->isEnabled());
    ui.clear();
    d.procesar()->click();
    // Exactly one confirmation is asked; a second question or an error message would change the
    // list.
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Procesar ?")}) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(d.orden().flag(S("Procesada")));
    EXPECT_EQ(d.orden().text(S("Estatus")), S("No Recibido"));
    EXPECT_EQ(d.orden().text(S("Tipo")), S("ORD.COMPRA"));
    // The work's committed amount grows by what each sub-sub-account got.
    EXPECT_EQ(comprometido("02"), antes02 + primero);
    EXPECT_EQ(comprometido("04"), antes04 + total - primero);
    EXPECT_EQ(comprometidoObra(), antesObra + total);
    // Once processed only the reference and the concept stay open (right 119 held).
    EXPECT_FALSE(d.findChild<QLineEdit*>(S("edProveedor"))->isEnabled());
    EXPECT_TRUE(d.findChild<QLineEdit*>(S("edReferencia"))->isEnabled());
    EXPECT_FALSE(d.procesar()->isEnabled());
    // Insert on the sub-sub-account grid is hidden, not just disabled, once the order is
    // processed.
    EXPECT_FALSE(d.gridNivel(2)->navigator()->button(Navigator::Insert)->isVisibleTo(&d));
    EXPECT_EQ(d.agregaLinea(), nullptr);
}

// The two extra cents make MontoCuentas differ from Total. Processing has to refuse before asking
// anything and leave the header, lines, distribution and work commitments exactly as saved.
TEST_F(OrdenEditorTest, ADistributionDifferentFromTheTotalIsRefusedAndKeepsWhatWasTyped) {
    const Money antesObra = comprometidoObra();
    TfmOCDet d(*ctx, nullptr);
    d.show();
    capturaOrden(d, Money::fromDouble(10.00), Money::fromDouble(0.02));
    const ClaveOrden k = d.clave();
    ui.clear();
    d.procesar()->click();
    EXPECT_TRUE(ui.messages.contains(
        S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible...")))
        << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(ui.questions.isEmpty());
    // Checks the database directly: the refusal must not write Procesada even partially.
    EXPECT_EQ(db().scalar(S("SELECT Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                          {k.Cia, k.Oficina, k.NumOC})
                  .toInt(),
              0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                          {k.Cia, k.Oficina, k.NumOC})
                  .toInt(),
              3);
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Monto FROM KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? "
                                               "AND NumOC = ? AND SubSubCuenta = '02'"),
                                             {k.Cia, k.Oficina, k.NumOC})),
              Money::fromDouble(10.00));
    EXPECT_EQ(comprometidoObra(), antesObra);
    // The editor stays fully editable so the buyer can correct the distribution.
    EXPECT_TRUE(d.procesar()->isEnabled());
    EXPECT_TRUE(d.findChild<QLineEdit*>(S("edProveedor"))->isEnabled());
}

// Cancelling a processed order asks once, stores the chosen reason, zeroes the total and gives
// back to the work everything processing committed.
TEST_F(OrdenEditorTest, CancellingAProcessedOrderTakesAReasonAndReleasesTheWork) {
    const Money antesObra = comprometidoObra();
    TfmOCDet d(*ctx, nullptr);
    d.show();
    capturaOrden(d, Money::fromDouble(10.00));
    d.procesar()->click();
    ASSERT_TRUE(d.orden().flag(S("Procesada")));
    ASSERT_NE(comprometidoObra(), antesObra);
    ui.clear();
    // The reason comes from a picker, answered through the Motivo choice.
    elecciones.push_back({S("Motivo"), S("CANCELADA POR PROVEEDOR")});
    d.cancelaOrden();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Cancelar la Ord.Compra ?")});
    EXPECT_EQ(d.orden().text(S("Estatus")), S("Cancelada"));
    EXPECT_EQ(d.orden().text(S("CancelacionMotivo")), S("CANCELADA POR PROVEEDOR"));
    // The order total becomes zero after cancelling.
    EXPECT_EQ(d.orden().money(S("Total")), Money());
    EXPECT_EQ(comprometidoObra(), antesObra);
    // A cancelled order cannot be cancelled again.
    ui.clear();
    // The status is now Cancelada, so the second attempt is refused with a message and no
    // question.
    d.cancelaOrden();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Cancelar Ord.Compra...")});
}

// No show() is needed. Both actions only check that the header is saved, and each one reports the
// same message once.
TEST_F(OrdenEditorTest, LinesWaitForTheHeaderToBeSaved) {
    TfmOCDet d(*ctx, nullptr);
    ASSERT_TRUE(d.nueva());
    ui.clear();
    EXPECT_EQ(d.agregaLinea(), nullptr);
    EXPECT_FALSE(d.insertaNivel(0));
    EXPECT_EQ(ui.messages, (QStringList{S("La Ord.Compra aún no está grabada..."), S("La Ord.Compra aún no está grabada...")}));
}

// A short supplier key is padded to six digits and looked up only on editingFinished. A key typed
// at full length is checked while typing, so the inactive 000013 is refused at once.
TEST_F(OrdenEditorTest, AnUnpaddedSupplierKeyIsTriedAgainOnLeavingTheField) {
    // Supplier 000012 is active and 000013 inactive; both are in office 01.
    db().execute(S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo) VALUES ('01', '000012', 'DOCE SA', 1)"));
    db().execute(S("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo) VALUES ('01', '000013', 'TRECE SA', 0)"));
    TfmOCDet d(*ctx, nullptr);
    d.show();
    ASSERT_TRUE(d.nueva());
    auto* prov = d.findChild<QLineEdit*>(S("edProveedor"));
    prov->setFocus();
    QTest::keyClicks(prov, S("12"));
    EXPECT_EQ(prov->text(), S("12")); // unchanged while typing
    EXPECT_EQ(d.orden().text(S("ProveedorNombre")), S("NA"));
    emit prov->editingFinished();
    EXPECT_EQ(d.orden().text(S("Proveedor")), S("000012"));
    EXPECT_EQ(d.orden().text(S("ProveedorNombre")), S("DOCE SA"));
    ui.clear();
    prov->selectAll();
    QTest::keyClicks(prov, S("000013"));
    EXPECT_EQ(ui.messages.value(0), S("Proveedor Inactivo. No Factible..."));
    // On refusal the name falls back to "NA" and the currency to PESOS.
    EXPECT_EQ(d.orden().text(S("ProveedorNombre")), S("NA"));
    EXPECT_EQ(d.orden().text(S("Moneda")), S("PESOS"));
}

// The printed order carries the header, every line, the totals and the amount in words; a
// cancelled order does not print.
TEST_F(OrdenEditorTest, TheOrderPrintsItsHeaderLinesAndTotalInWords) {
    // The bundled report files are copied into the data folder, where imprime looks for the form.
    instalaReportesIncluidos(ctx->dataFolder());
    TfmOCDet d(*ctx, nullptr);
    d.show();
    capturaOrden(d, Money::fromDouble(10.00));
    d.procesar()->click();
    ASSERT_TRUE(d.orden().flag(S("Procesada")));
    QStringList textos;
    int paginas = 0;
    // The hook replaces the preview window. It records the page count and every drawn text, so an
    // unchanged `paginas` of 0 shows that no preview opened.
    d.setMuestraVista([&](TfmVistaPreliminar& v) {
        paginas = v.pageCount();
        for (const ReportPage& p : v.document().pages)
            for (const ReportDrawItem& i : p.items)
                textos << i.text;
    });
    ui.clear();
    d.imprime();
    ASSERT_EQ(paginas, 1) << ui.messages.join(S(" | ")).toStdString();
    const QString todo = textos.join(S("\n"));
    EXPECT_TRUE(todo.contains(d.orden().text(S("ProveedorNombre"))));
    for (const char* producto : {"PRODUCTO 2", "PRODUCTO 3"})
        EXPECT_TRUE(todo.contains(S(producto))) << producto;
    EXPECT_FALSE(d.orden().text(S("TotalLetra")).isEmpty());
    EXPECT_TRUE(todo.contains(d.orden().text(S("TotalLetra"))));
    // The total has to appear as one drawn item, "$ " followed by the amount formatted to two
    // decimals.
    EXPECT_TRUE(textos.contains(S("$ ") + Formato::importe(d.orden().money(S("Total")), 2)))
        << todo.toStdString();

    // Mailing it attaches the printed order for the supplier.
    QStringList anexos;
    // The hook captures the attachment list in place of showing the mail form.
    d.setMuestraCorreo([&](TfmMailForm& m) {
        anexos = m.attachments();
        m.deleteLater();
    });
    d.enviaCorreo();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(QFileInfo(anexos.first()).size() > 0);

    // A cancelled order is refused before any preview is built, so `paginas` stays 0.
    elecciones.push_back({S("Motivo"), S("ERROR DE CAPTURA")});
    d.cancelaOrden();
    ASSERT_EQ(d.orden().text(S("Estatus")), S("Cancelada"));
    paginas = 0;
    ui.clear();
    d.imprime();
    EXPECT_EQ(paginas, 0);
    EXPECT_EQ(ui.messages, QStringList{S("No se Permite Imprimir Ord.Compra Canceladas")});
}

// Each currency maps to its own report file, and an empty currency falls back to the pesos form.
// Every file named must be among the bundled reports.
TEST(OrdenReportesTest, EachCurrencyPrintsOnItsOwnForm) {
    const struct {
        const char* moneda;
        const char* archivo;
    } casos[] = {{"PESOS", "OrdCompra.QR2"},
                 {"DOLARES", "OrdCompraDolares.QR2"},
                 {"EUROS", "OrdCompraEuros.QR2"},
                 {"", "OrdCompra.QR2"}};
    for (const auto& c : casos) {
        EXPECT_EQ(archivoReporteOrden(S(c.moneda)), S(c.archivo)) << c.moneda;
        EXPECT_TRUE(reportesIncluidos().contains(S(c.archivo))) << c.archivo;
    }
}

// Releasing the pending balance of sub-sub-account 02 records it as MontoCancelado and lowers that
// account's committed amount by the same 10.00.
TEST_F(OrdenEditorTest, ReleasingASubSubAccountBalanceLeavesTheWorksCommittedAmount) {
    TfmOCDet d(*ctx, nullptr);
    d.show();
    const Money primero = Money::fromDouble(10.00);
    capturaOrden(d, primero);
    d.procesar()->click();
    ASSERT_TRUE(d.orden().flag(S("Procesada")));
    const Money antes = comprometido("02");
    // The action works on the current distribution row, so 02 is located first.
    ASSERT_TRUE(d.nivel(2).locate({S("SubSubCuenta")}, {S("02")}));
    ui.clear();
    d.findChild<QPushButton*>(S("bbCancelarSaldo"))->click();
    ASSERT_EQ(ui.questions.size(), 1) << ui.messages.join(S(" | ")).toStdString();
    EXPECT_TRUE(ui.questions.first().startsWith(S("¿ Desea Cancelar Saldo Pendiente: 10.00")));
    EXPECT_EQ(d.nivel(2).text(S("SubSubCuenta")), S("02")); // the row stays current
    EXPECT_EQ(d.nivel(2).money(S("MontoCancelado")), primero);
    EXPECT_EQ(comprometido("02"), antes - primero);
    // Once cancelled it cannot be cancelled or saved again.
    ui.clear();
    // The "save" action on the same row must be refused. Either refusal message is accepted, and
    // MontoAhorrado stays zero.
    d.findChild<QPushButton*>(S("bbAhorrarSaldo"))->click();
    EXPECT_TRUE(ui.messages.contains(S("La SubSub-Cta. ya está Ejercida. No Factible...")) ||
                ui.messages.contains(S("La SubSub-Cta. ya fué Cancelada Anteriormente. No Factible...")))
        << ui.messages.join(S(" | ")).toStdString();
    EXPECT_EQ(d.nivel(2).money(S("MontoAhorrado")), Money());
}

// A list of order keys, as the order list hands its rows to the editor.
class ListaOrdenes : public ListCursor {
  public:
    // Order keys in list order; `actual` indexes them.
    std::vector<ClaveOrden> filas;
    // value() reads `filas[actual]`, so a current row within `filas` is required.
    int actual = 0;
    int rowCount() const override { return int(filas.size()); }
    // Reports −1 when the list is empty, as a cursor with no rows.
    int currentRow() const override { return filas.empty() ? -1 : actual; }
    void setCurrentRow(int row) override { actual = row; }
    QVariant value(const QString& f) const override {
        const ClaveOrden& k = filas[size_t(actual)];
        if (f == QLatin1String("Cia")) return k.Cia;
        if (f == QLatin1String("Oficina")) return k.Oficina;
        // Any field other than Cia or Oficina returns the order number.
        return k.NumOC;
    }
    // The field names are ignored: the values are compared by position as Cia, Oficina and NumOC.
    // On a match the row becomes current.
    bool locate(const QStringList&, const QVariantList& v) override {
        for (int i = 0; i < rowCount(); ++i)
            if (filas[size_t(i)].Cia == v.value(0).toString() && filas[size_t(i)].Oficina == v.value(1).toString() &&
                filas[size_t(i)].NumOC == v.value(2).toInt()) {
                actual = i;
                return true;
            }
        return false;
    }
};

// Each order is captured in its own scoped editor, which is destroyed before the list is built.
// The list puts `segunda` first, so processing from the current row reaches both orders. The
// second order is refused because of its 5.00 mismatch, and the run still goes on to the first and
// ends with "Proceso Terminado".
TEST_F(OrdenEditorTest, PendingOrdersFromTheListsRowOnAreProcessedInARow) {
    ClaveOrden primera, segunda;
    {
        TfmOCDet d(*ctx, nullptr);
        d.show();
        capturaOrden(d, Money::fromDouble(10.00));
        primera = d.clave();
    }
    {
        TfmOCDet d(*ctx, nullptr);
        d.show();
        capturaOrden(d, Money::fromDouble(20.00), Money::fromDouble(5.00)); // does not square
        segunda = d.clave();
    }
    ListaOrdenes lista;
    lista.filas = {segunda, primera};
    // The user type is set before the editor is built, which then allows processing all pending
    // orders.
    ctx->usuario.Tipo = S("ADMINISTRADOR");
    TfmOCDet d(*ctx, &lista);
    ASSERT_TRUE(d.muestra(segunda));
    ui.clear();
    d.procesaPendientes();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Procesar Todas las Ordenes de Compra Pendientes ?")});
    EXPECT_TRUE(ui.messages.contains(
        S("El Monto de Cuentas de Obra es Diferente al Total de la Orden de Compra. No Factible...")));
    EXPECT_EQ(ui.messages.last(), S("Proceso Terminado"));
    const auto procesada = [&](const ClaveOrden& k) {
        return db().scalar(S("SELECT Procesada FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                           {k.Cia, k.Oficina, k.NumOC})
            .toInt();
    };
    EXPECT_EQ(procesada(primera), 1);
    EXPECT_EQ(procesada(segunda), 0);
}

// A processed order can only be deleted after it is cancelled. The first delete is declined at the
// confirmation. With no answer queued, the second delete goes through, removes the header and its
// lines, and closes the editor.
TEST_F(OrdenEditorTest, OnlyAnUnprocessedOrCancelledOrderIsDeleted) {
    TfmOCDet d(*ctx, nullptr);
    d.show();
    capturaOrden(d, Money::fromDouble(10.00));
    const ClaveOrden k = d.clave();
    const auto existe = [&] {
        return db().scalar(S("SELECT COUNT(*) FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                           {k.Cia, k.Oficina, k.NumOC})
            .toInt();
    };
    d.procesar()->click();
    ASSERT_TRUE(d.orden().flag(S("Procesada")));
    ui.clear();
    d.navigator()->button(Navigator::Delete)->click();
    EXPECT_EQ(ui.messages, QStringList{S("No Factible Borrar Ord.Compra. Primero Cancele...")});
    EXPECT_EQ(existe(), 1);
    elecciones.push_back({S("Motivo"), S("ERROR DE CAPTURA")});
    d.cancelaOrden();
    ASSERT_EQ(d.orden().text(S("Estatus")), S("Cancelada"));
    ui.clear();
    ui.confirmAnswers.push_back(false);
    d.navigator()->button(Navigator::Delete)->click();
    EXPECT_EQ(ui.questions, QStringList{S("¿ Desea Borrar Ord.Compra ?")});
    EXPECT_EQ(existe(), 1);
    d.navigator()->button(Navigator::Delete)->click();
    EXPECT_EQ(existe(), 0);
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                          {k.Cia, k.Oficina, k.NumOC})
                  .toInt(),
              0);
    EXPECT_FALSE(d.isVisible()); // the window closes with its order
}

// Each operation asks for its own position and says which one is missing.
TEST_F(OrdenEditorTest, EachOperationChecksItsAccessPosition) {
    TfmOCDet d(*ctx, nullptr);
    d.show();
    capturaOrden(d, Money::fromDouble(10.00));
    const ClaveOrden k = d.clave();
    const struct {
        const char* posiciones;
        std::function<void()> accion;
        const char* mensaje;
    } casos[] = {
        {"111,113,114", [&] { d.nueva(); }, "Nivel de Acceso 112 Restringido"},
        {"111,113,114", [&] { d.procesar()->click(); }, "Nivel de Acceso 112 Restringido"},
        {"111,112,114", [&] { d.cancelaOrden(); }, "Nivel de Acceso 113 Restringido"},
        {"111,112,113", [&] { d.imprime(); }, "Nivel de Acceso 114 Restringido"},
    };
    for (const auto& c : casos) {
        grant(S(c.posiciones));
        ui.clear();
        c.accion();
        EXPECT_EQ(ui.messages.value(0), S(c.mensaje)) << c.posiciones;
        EXPECT_TRUE(ui.questions.isEmpty()) << c.posiciones;
    }
    EXPECT_EQ(d.clave().NumOC, k.NumOC);
    EXPECT_FALSE(d.orden().flag(S("Procesada")));
    // Without 112 the header navigator offers no new order.
    grant(S("111"));
    ASSERT_TRUE(d.muestra(k));
    EXPECT_FALSE(d.navigator()->button(Navigator::Insert)->isEnabled());
}

// One table row: whether the order is processed, the user's three rights, and the enablement
// expected for that pair.
struct CasoHabilitacion {
    bool procesada;
    DerechosOC derechos;
    HabilitacionOC esperado;
};

// Builds the expected enablement flags in the field order of HabilitacionOC, so each table row
// reads left to right.
HabilitacionOC hab(bool encabezado, bool refCon, bool procesar, bool lineas, bool asignar, bool altas, bool montos,
                   bool nueva, bool pendientes) {
    HabilitacionOC h;
    h.encabezado = encabezado;
    h.referenciaConcepto = refCon;
    h.procesar = procesar;
    h.lineas = lineas;
    h.asignarEjercido = asignar;
    h.altasDistribucion = altas;
    h.montosDistribucion = montos;
    h.nueva = nueva;
    h.procesarPendientes = pendientes;
    return h;
}

// In these cases an unprocessed order keeps everything open except assigning exercised amounts.
// Once processed, only that assignment opens: the second right keeps the reference and concept
// editable, the first right allows a new order, and pending processing appears only with all three
// rights.
TEST(HabilitacionOCTest, TheEditorIsEnabledByStateAndRights) {
    const DerechosOC ninguno{false, false, false};
    const DerechosOC todos{true, true, true};
    const DerechosOC soloRef{false, true, false};
    const DerechosOC comprador{true, false, false};
    const std::vector<CasoHabilitacion> casos = {
        {false, ninguno, hab(true, true, true, true, false, true, true, false, false)},
        {false, todos, hab(true, true, true, true, false, true, true, true, true)},
        {false, comprador, hab(true, true, true, true, false, true, true, true, false)},
        {true, ninguno, hab(false, false, false, false, true, false, false, false, false)},
        {true, soloRef, hab(false, true, false, false, true, false, false, false, false)},
        {true, comprador, hab(false, false, false, false, true, false, false, true, false)},
        {true, todos, hab(false, true, false, false, true, false, false, true, true)},
    };
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_TRUE(habilitacionOC(casos[i].procesada, casos[i].derechos) == casos[i].esperado) << "case " << i;
}

} // namespace
