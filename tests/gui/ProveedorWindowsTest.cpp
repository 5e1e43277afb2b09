/*
 * Checks the supplier catalog's windows against the demo database: the list, the detail, the
 * per-currency ledger, the documents and survey windows, the picker, the main window's module
 * command, and the money formatting. Each test builds its windows on the fixture's shared context
 * and drives them directly. Results are read back through SQL and through the fixture's ui
 * recorder, which keeps the messages, questions and beeps shown and hands out queued confirm
 * answers. grant narrows the user's access positions, and access is checked when a command runs,
 * so a grant also affects windows that are already open. Detail and ledger windows take the
 * catalog grid and follow its current row.
 */
#include "core/catalogs/ProveedorRules.h"
#include "core/common/Formatos.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MoneyLiteral.h"
#include "ui/catalogs/ProveedorBusqueda.h"
#include "ui/catalogs/ProveedorGrid.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/catalogs/TfmProv1.h"
#include "ui/catalogs/TfmProvCalif.h"
#include "ui/catalogs/TfmProvDoc.h"
#include "ui/catalogs/TfmProvMS.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/AbreDocumento.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/ListGrid.h"
#include "ui/app/TfmMainCompras.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace krv3;

// The demo's suppliers: office 01 numbers 0001-0010 (0010 inactive), office 02 numbers
// 0001-0002; 01-0004 has movements in PESOS and DOLARES, 01-0001 a positive PESOS balance.
class ProveedorWindowsTest : public GuiTest {
  protected:
    // Counts suppliers that match a raw SQL condition appended after WHERE; the default condition
    // is always true, so with no argument it counts them all.
    int suppliers(const QString& where = QStringLiteral("1 = 1")) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedor WHERE ") + where).toInt();
    }
    // A missing label yields a text that names it instead of a null dereference, so the comparison
    // fails with a readable value.
    QString labelText(QWidget& w, const char* name) {
        auto* l = w.findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
};

TEST_F(ProveedorWindowsTest, WithoutPosition36OnlyActiveSuppliersAreListed) {
    const int all = suppliers();
    // The demo has twelve suppliers; the first window is built with full access in its own scope,
    // so it is gone before access is narrowed.
    ASSERT_EQ(all, 12);
    {
        TfmProv w(*ctx);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Catálogo de Proveedores"));
        EXPECT_EQ(w.grid()->rowCount(), all);
    }
    // Position 36 is left out of the granted list.
    grant(QStringLiteral("15,30-35"));
    TfmProv w(*ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Catálogo de Proveedores. SOLO ACTIVOS"));
    EXPECT_EQ(w.grid()->rowCount(), suppliers(QStringLiteral("Activo = 1")));
    QTest::keyClicks(w.busqueda()->empresa(), QStringLiteral("PINTURAS"));
    EXPECT_EQ(w.grid()->rowCount(), 0); // the inactive one stays hidden while searched by name
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ProveedorWindowsTest, SearchesAndOrders) {
    TfmProv w(*ctx);
    ListGrid* grid = w.grid();
    QTest::keyClicks(w.busqueda()->clave(), QStringLiteral("7"));
    ASSERT_EQ(grid->rowCount(), 1); // padded to 0007
    EXPECT_EQ(grid->value(QStringLiteral("Clave")).toString(), QStringLiteral("0007"));
    w.busqueda()->limpia();
    QTest::keyClicks(w.busqueda()->rfc(), QStringLiteral("XEXX"));
    // Two suppliers carry an RFC that starts with these letters.
    EXPECT_EQ(grid->rowCount(), 2);
    // Quotes in the search text are matched literally, so this text finds no row instead of every
    // row.
    w.busqueda()->rfc()->setText(QStringLiteral("' OR '1'='1"));
    EXPECT_EQ(grid->rowCount(), 0);
    w.busqueda()->limpia();
    // Index 5 of the order choices; the label check below confirms which column that is.
    grid->query().setOrden(5); // "Saldo Pesos"
    grid->reload();
    EXPECT_EQ(grid->query().ordenEtiqueta(), QStringLiteral("Saldo Pesos"));
    EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("lbOrdenado"))->text(),
              QStringLiteral("Ordenado Por: Saldo Pesos"));
    // Office and key follow the chosen column, so rows with equal balances keep a fixed order.
    EXPECT_TRUE(grid->sqlShown().endsWith(QLatin1String("ORDER BY SaldoPesos,Oficina,Clave")));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ProveedorWindowsTest, NewSupplierThroughTheDetailDrawsItsNumberAndPayee) {
    TfmProv w(*ctx);
    TfmProv1 detail(*ctx, w.grid());
    // A new supplier shows the placeholder key until it is posted.
    ASSERT_TRUE(detail.nuevo());
    EXPECT_EQ(detail.proveedor().text(QStringLiteral("Clave")), QStringLiteral("NA"));
    QTest::keyClicks(detail.findChild<QLineEdit*>(QStringLiteral("edEmpresa")),
                     QStringLiteral("CONCRETOS PREMEZCLADOS DEL VALLE"));
    QTest::keyClicks(detail.findChild<QLineEdit*>(QStringLiteral("edRFC")), QStringLiteral("CPV200101AA1"));
    ASSERT_TRUE(detail.graba()) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(detail.proveedor().text(QStringLiteral("Clave")),
              QStringLiteral("0011")); // counter stood at 10
    EXPECT_EQ(detail.findChild<QLineEdit*>(QStringLiteral("edClave"))->text(), QStringLiteral("0011"));
    QSqlQuery q = db().exec(QStringLiteral("SELECT ChequePara, RFC, Activo, Capturo FROM KRVProveedor WHERE "
                                           "Oficina = '01' AND Clave = '0011'"));
    ASSERT_TRUE(q.next());
    // The payee is filled from the company name, since only the company and the RFC were typed.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CONCRETOS PREMEZCLADOS DEL VALLE"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("CPV200101AA1"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("USUARIO PRUEBA"));
    // The catalog follows the post.
    EXPECT_EQ(w.grid()->value(QStringLiteral("Empresa")).toString(),
              QStringLiteral("CONCRETOS PREMEZCLADOS DEL VALLE"));
}

TEST_F(ProveedorWindowsTest, DeletingASupplierWithABalanceIsRefused) {
    TfmProv w(*ctx);
    TfmProv1 detail(*ctx, w.grid());
    ASSERT_TRUE(detail.muestra(QStringLiteral("01"), QStringLiteral("0001")));
    // One queued yes answers the delete confirmation, and the refusal then comes from the balance
    // check after the question.
    ui.confirmAnswers = {true};
    detail.borra();
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("¿ Desea Borrar el Proveedor 01-0001 ?")});
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Tiene Saldo en PESOS. No Factible Borrar...")});
    // The refused supplier's row is still there.
    EXPECT_EQ(suppliers(QStringLiteral("Oficina = '01' AND Clave = '0001'")), 1);

    // A supplier whose balances are all settled goes.
    ui.clear();
    // The recorder was cleared first, so the second deletion's messages are not mixed with the
    // first's; 01-0003 has no open balance.
    ASSERT_TRUE(detail.muestra(QStringLiteral("01"), QStringLiteral("0003")));
    ui.confirmAnswers = {true};
    detail.borra();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(suppliers(QStringLiteral("Oficina = '01' AND Clave = '0003'")), 0);
}

TEST_F(ProveedorWindowsTest, DetailOfASupplierDeletedMeanwhileIsRefused) {
    TfmProv w(*ctx);
    ASSERT_TRUE(w.grid()->locate(QStringLiteral("Clave"), QStringLiteral("0008")));
    // The row is removed behind the grid's back, so the grid still shows it when the detail is
    // opened.
    db().execute(QStringLiteral("DELETE FROM KRVProveedor WHERE Clave = '0008'"));
    w.openDetail();
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("El Proveedor 0008 No Existe...")});
    // The refusal also sounds exactly one beep.
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(ProveedorWindowsTest, Positions31And32GuardTheDetailAndTheLedger) {
    // Positions 31 and 32 are not granted.
    grant(QStringLiteral("15,30,36"));
    TfmProv w(*ctx);
    w.openDetail();
    w.openLedger();
    EXPECT_FALSE(w.permiteEmail(false));
    // Opening the detail, opening the ledger and the single-supplier mail check each give the same
    // refusal, three in all.
    EXPECT_EQ(ui.messages, QStringList(3, QStringLiteral("Nivel de Acceso 31 y 32 Restringidos")));
    ui.clear();
    w.addSupplier();
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 31 Restringido")});
    // The refused add leaves the count at twelve.
    EXPECT_EQ(suppliers(), 12);
}

TEST_F(ProveedorWindowsTest, LedgerShowsTheSupplierAndItsTotalsPerCurrency) {
    TfmProv w(*ctx);
    ASSERT_TRUE(w.grid()->locate(QStringLiteral("Clave"), QStringLiteral("0004")));
    TfmProvMS ledger(*ctx, w.grid());
    EXPECT_EQ(labelText(ledger, "lbClave"), QStringLiteral("01-0004"));
    // The ledger opens on 01-0004, which has balances in both currencies.
    EXPECT_EQ(labelText(ledger, "lbSaldoPesos"), QStringLiteral("64,000.00"));
    EXPECT_EQ(labelText(ledger, "lbSaldoDolares"), QStringLiteral("1,600.00"));
    EXPECT_EQ(ledger.grid()->rowCount(), 3);
    EXPECT_EQ(ledger.grid()->currentRow(), 2); // opens on the last movement
    EXPECT_EQ(ledger.grid()->value(QStringLiteral("Tipo")).toString(), QStringLiteral("PAGO"));
    ledger.totales();
    // There is one message per currency, each difference being charges minus credits: 64,000.00 -
    // 0.00 = 64,000.00 in PESOS and 3,200.00 - 1,600.00 = 1,600.00 in DOLARES, matching the header
    // balances above.
    EXPECT_EQ(ui.messages,
              (QStringList{QStringLiteral("Cargos PESOS=  $64,000.00\nAbonos PESOS=  $0.00\n"
                                          "Diferencia PESOS =  $64,000.00"),
                           QStringLiteral("Cargos DOLARES=  $3,200.00\nAbonos DOLARES=  $1,600.00\n"
                                          "Diferencia DOLARES =  $1,600.00")}));
    // The header's navigator walks the catalog list and the ledger follows.
    emit ledger.navigator()->clicked(Navigator::Next);
    // Emitting the navigator's signal directly moved the catalog grid to its next row, 01-0005,
    // and the ledger reloaded for it.
    EXPECT_EQ(labelText(ledger, "lbClave"), QStringLiteral("01-0005"));
    EXPECT_EQ(ledger.grid()->rowCount(), 3);
}

TEST_F(ProveedorWindowsTest, LedgerSearchPadsTheNumberLikeTheStoredKeys) {
    TfmProv w(*ctx);
    TfmProvMS ledger(*ctx, w.grid());
    // A bare 9 is padded to four digits, 0009, before the lookup.
    ASSERT_TRUE(ledger.buscaProveedor(QStringLiteral("9")));
    EXPECT_EQ(labelText(ledger, "lbClave"), QStringLiteral("01-0009"));
    EXPECT_EQ(ledger.grid()->value(QStringLiteral("Moneda")).toString(), QStringLiteral("EUROS"));
    EXPECT_FALSE(ledger.buscaProveedor(QStringLiteral("99")));
    // 99 pads to 0099, which is not on file.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("El Proveedor 0099 No Existe...")});
    EXPECT_EQ(labelText(ledger, "lbClave"), QStringLiteral("01-0009")); // stays where it was
}

TEST_F(ProveedorWindowsTest, DocumentsAreAddedOpenedAndDeletedAfterAsking) {
    QTemporaryDir src;
    const QString original = src.filePath(QStringLiteral("contrato firmado.pdf"));
    {
        // The file is closed at the end of this scope, so its bytes are on disk before agrega
        // copies them.
        QFile f(original);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 demo");
    }
    const QString folder = ctx->parametros.FotoDirectorioLocal;
    ASSERT_TRUE(QDir(folder).exists()) << folder.toStdString();
    QList<QUrl> opened;
    // Records the URL instead of opening it with the desktop, and reports success.
    setAbreDocumentoHook([&](const QUrl& u) {
        opened << u;
        return true;
    });

    // The dataset holds only supplier 01-0001, the owner of the documents below.
    Dataset prov(db(), QStringLiteral("KRVProveedor"), nullptr);
    prov.open(QStringLiteral("Oficina = '01' AND Clave = '0001'"));
    TfmProvDoc docs(*ctx, prov);
    EXPECT_FALSE(docs.borra()); // nothing to delete on an empty list
    EXPECT_TRUE(ui.questions.isEmpty());
    // Replaces the file chooser so agrega takes the temporary file without showing a dialog.
    docs.setEligeArchivo([&] { return original; });
    ASSERT_TRUE(docs.agrega()) << ui.messages.join(QLatin1Char('|')).toStdString();
    // The stored copy is named from the supplier's office and key plus a two-digit counter; the
    // original name survives only as the description.
    const QString stored = QDir(folder).filePath(QStringLiteral("Prov-01-0001-01.pdf"));
    EXPECT_TRUE(QFile::exists(stored));
    EXPECT_EQ(docs.documentos().text(QStringLiteral("Descripcion")), QStringLiteral("contrato firmado.pdf"));

    ASSERT_TRUE(docs.abre());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(stored));

    ui.confirmAnswers = {false}; // Cancel keeps both
    EXPECT_FALSE(docs.borra());
    EXPECT_TRUE(QFile::exists(stored));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc")).toInt(), 1);
    ui.confirmAnswers = {true};
    EXPECT_TRUE(docs.borra());
    // The cancelled attempt asked too, so two questions were recorded in all.
    EXPECT_EQ(ui.questions.size(), 2);
    EXPECT_EQ(ui.questions.last(), QStringLiteral("¿ Desea Borrar el Documento Prov-01-0001-01.pdf ?"));
    EXPECT_FALSE(QFile::exists(stored));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVProveedorDoc")).toInt(), 0);
    EXPECT_TRUE(QFile::exists(original)); // the user's own file is never touched
    // The hook captured a local list by reference, so it is cleared before that list goes out of
    // scope.
    setAbreDocumentoHook({});
}

TEST_F(ProveedorWindowsTest, SurveyPostedLastGivesTheRating) {
    Dataset prov(db(), QStringLiteral("KRVProveedor"), nullptr);
    prov.open(QStringLiteral("Oficina = '02' AND Clave = '0002'"));
    TfmProvCalif w(*ctx, prov);
    ASSERT_TRUE(w.nueva());
    w.fecha()->setFecha(QDate(2026, 5, 4));
    w.calificacion()->setText(QStringLiteral("8.5"));
    w.observaciones()->setText(QStringLiteral("Entrega a tiempo"));
    ASSERT_TRUE(w.graba()) << ui.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(w.nueva());
    w.fecha()->setFecha(QDate(2026, 6, 1));
    w.calificacion()->setText(QStringLiteral("9.25"));
    ASSERT_TRUE(w.graba());
    EXPECT_EQ(w.encuestas().recordCount(), 2);
    EXPECT_EQ(w.encuestas().integer(QStringLiteral("Folio")), 2);
    // The stored rating is the last survey's 9.25, not the mean of 8.5 and 9.25, which would be
    // 8.875.
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT CalificacionPromedio FROM KRVProveedor WHERE Oficina = '02' AND "
                                   "Clave = '0002'"))
            .toDouble(),
        9.25);
    EXPECT_EQ(labelText(w, "lbCalificacionPromedio"), QStringLiteral("9.25"));
}

TEST_F(ProveedorWindowsTest, PickerListsActiveSuppliersAndReturnsTheChosenOne) {
    TfmSelecProv s(*ctx);
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Selecciona Proveedor (Activos)"));
    EXPECT_EQ(s.grid()->query().ordenEtiqueta(), QStringLiteral("Empresa"));
    // Eleven of the twelve suppliers are active.
    EXPECT_EQ(s.grid()->rowCount(), 11);
    QTest::keyClicks(s.busqueda()->empresa(), QStringLiteral("CEMENTOS"));
    ASSERT_EQ(s.grid()->rowCount(), 1);
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // The chosen row comes back as a map of nine columns.
    const QVariantMap row = s.seleccion();
    EXPECT_EQ(row.value(QStringLiteral("Oficina")).toString(), QStringLiteral("01"));
    EXPECT_EQ(row.value(QStringLiteral("Clave")).toString(), QStringLiteral("0002"));
    EXPECT_EQ(row.value(QStringLiteral("TipoProveedor")).toString(), QStringLiteral("MATERIALES"));
    EXPECT_EQ(row.size(), 9);

    TfmSelecProv office(*ctx);
    // Limiting to office 02 changes the title and leaves only that office's two suppliers.
    office.setOficina(QStringLiteral("02"));
    EXPECT_EQ(office.windowTitle(), QStringLiteral("Selecciona Proveedor. Oficina: 02"));
    EXPECT_EQ(office.grid()->rowCount(), 2);
    QTest::keyClicks(office.busqueda()->empresa(), QStringLiteral("PINTURAS")); // inactive, office 01
    // Presetting Rejected gives the check something to see, because a plain QDialog::accept would
    // turn it into Accepted.
    office.setResult(QDialog::Rejected);
    office.accept();
    EXPECT_EQ(office.result(), QDialog::Rejected); // an empty list keeps the picker open
}

TEST_F(ProveedorWindowsTest, MailCommandsAndTheAddresseesTheListGives) {
    TfmProv w(*ctx);
    for (QAction* a : {w.emailProveedorAction(), w.emailGlobalAction()}) {
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(w.emailProveedorAction()->text(), QStringLiteral("Envío de Email a Proveedor"));
    EXPECT_EQ(w.emailProveedorAction()->objectName(), QStringLiteral("miEmailProveedor"));
    EXPECT_EQ(w.emailGlobalAction()->text(), QStringLiteral("Envío de Email Global"));
    EXPECT_EQ(w.emailGlobalAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    EXPECT_TRUE(w.emailButton()->isEnabled());
    EXPECT_TRUE(w.reportesAction()->isEnabled());

    QTest::keyClicks(w.busqueda()->empresa(), QStringLiteral("S"));
    // Each entry carries the key and the address as stored, so NULL and empty addresses stay
    // distinguishable.
    const auto list = w.destinatarios();
    ASSERT_EQ(list.size(), 1u); // SUBCONTRATOS ESTRUCTURALES, whose e-mail is stored empty
    EXPECT_EQ(list[0].clave, QStringLiteral("0005"));
    EXPECT_FALSE(list[0].email.isNull());
    EXPECT_EQ(list[0].email.toString(), QString());
    w.busqueda()->limpia();
    const auto all = w.destinatarios();
    ASSERT_EQ(all.size(), 12u);
    // Index 3 is 01-0004 because the list runs in key order from 01-0001.
    EXPECT_EQ(all[3].clave, QStringLiteral("0004"));
    EXPECT_TRUE(all[3].email.isNull()); // no address stored
    EXPECT_EQ(all[0].email.toString(), QStringLiteral("ventas@acerosnorte-demo.mx"));
    w.grid()->setCurrentRow(1);
    EXPECT_EQ(w.destinatarioActual().clave, QStringLiteral("0002"));
    // The whole-list check passes while the list has rows.
    EXPECT_TRUE(w.permiteEmail(true));

    w.busqueda()->empresa()->setText(QStringLiteral("NADIE"));
    // Once the list is empty, the whole-list check refuses with a message, while the
    // single-supplier check below still passes.
    EXPECT_FALSE(w.permiteEmail(true));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("No Existe Información de Proveedores...")});
    EXPECT_TRUE(w.permiteEmail(false));
}

TEST_F(ProveedorWindowsTest, MainWindowsSuppliersCommandOpensTheCatalogOnce) {
    TfmMainCompras main(*ctx);
    QPushButton* b = main.boton(Modulo::Proveedores);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    ASSERT_TRUE(main.abreModulo(Modulo::Proveedores));
    auto* w = qobject_cast<TfmProv*>(main.ventana(Modulo::Proveedores));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->rowCount(), 12);
    // Opening the module a second time reuses the first window, as the pointer comparison below
    // shows.
    ASSERT_TRUE(main.abreModulo(Modulo::Proveedores));
    EXPECT_EQ(main.ventana(Modulo::Proveedores), w);

    // Without the supplier positions, the command is refused and no window is created.
    grant(QStringLiteral("15,20"));
    TfmMainCompras refused(*ctx);
    EXPECT_FALSE(refused.abreModulo(Modulo::Proveedores));
    EXPECT_EQ(refused.ventana(Modulo::Proveedores), nullptr);
}

TEST_F(ProveedorWindowsTest, ReportAndMailRequestsPassTheirAccessChecksFirst) {
    TfmProv w(*ctx);
    // The spies are attached before the disconnects, so they still record every emission.
    QSignalSpy reportes(&w, &TfmProv::reportesSolicitados);
    QSignalSpy email(&w, &TfmProv::emailSolicitado);
    // Only the requests are looked at here; the mails themselves are tested on their own.
    QObject::disconnect(&w, &TfmProv::emailSolicitado, &w, nullptr);
    QObject::disconnect(&w, &TfmProv::reportesSolicitados, &w, nullptr);
    w.reportesAction()->trigger();
    ASSERT_EQ(reportes.size(), 1);
    // Argument 1 is a report number and argument 2 the table text; the list, the detail and the
    // ledger each send their own.
    EXPECT_EQ(reportes.at(0).at(1).toInt(), 9);
    EXPECT_EQ(reportes.at(0).at(2).toString(), QStringLiteral("Table quProv"));
    w.emailGlobalAction()->trigger();
    w.emailProveedorAction()->trigger();
    ASSERT_EQ(email.size(), 2);
    // The first argument is true for the global command and false for the single-supplier one.
    EXPECT_TRUE(email.at(0).at(0).toBool());
    EXPECT_FALSE(email.at(1).at(0).toBool());

    TfmProv1 detail(*ctx, w.grid());
    QSignalSpy detalle(&detail, &TfmProv1::reportesSolicitados);
    detail.reportesAction()->trigger();
    ASSERT_EQ(detalle.size(), 1);
    EXPECT_EQ(detalle.at(0).at(1).toInt(), 10);
    EXPECT_EQ(detalle.at(0).at(2).toString(), QStringLiteral("Table taProv"));
    TfmProvMS ledger(*ctx, w.grid());
    QSignalSpy movimientos(&ledger, &TfmProvMS::reportesSolicitados);
    ledger.reportesAction()->trigger();
    ASSERT_EQ(movimientos.size(), 1);
    EXPECT_EQ(movimientos.at(0).at(1).toInt(), 12);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Positions 31, 32 and 33 are dropped while the windows stay open.
    grant(QStringLiteral("15,30,36"));
    w.reportesAction()->trigger();
    detail.reportesAction()->trigger();
    w.emailGlobalAction()->trigger();
    // The counts are unchanged, so nothing was emitted after the grant; each refusal is recorded
    // as a message instead.
    EXPECT_EQ(reportes.size(), 1);
    EXPECT_EQ(detalle.size(), 1);
    EXPECT_EQ(email.size(), 2);
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Nivel de Acceso 33 Restringido"),
                                        QStringLiteral("Nivel de Acceso 33 Restringido"),
                                        QStringLiteral("Nivel de Acceso 31 y 32 Restringidos")}));
}

TEST_F(ProveedorWindowsTest, DocumentsAndSurveysNeedPositions34And35) {
    {
        // Built without a grid and with full access, the detail shows the rating label.
        TfmProv1 detail(*ctx, nullptr);
        EXPECT_FALSE(detail.findChild<QLabel*>(QStringLiteral("lbCalificacionPromedio"))->isHidden());
    }
    // Positions 34 and 35 are left out.
    grant(QStringLiteral("15,30-33,36"));
    TfmProv w(*ctx);
    w.openSurveys();
    TfmProv1 detail(*ctx, w.grid());
    ASSERT_TRUE(detail.muestra(QStringLiteral("01"), QStringLiteral("0001")));
    // Documents are refused with 34, after the surveys were refused with 35 above.
    detail.documentos();
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Nivel de Acceso 35 Restringido"),
                                        QStringLiteral("Nivel de Acceso 34 Restringido")}));
    // The survey results are not shown without position 35.
    EXPECT_TRUE(detail.findChild<QLabel*>(QStringLiteral("lbCalificacionPromedio"))->isHidden());
    EXPECT_TRUE(detail.findChild<QLabel*>(QStringLiteral("lbUltimaEncuesta"))->isHidden());
}

TEST(ProveedorGridImporte, GroupsThousandsAndKeepsTwoDecimals) {
    // The inputs are money literals, and the output groups thousands with commas and keeps two
    // decimals, e.g. 98430.404 shows as 98,430.40 and -1234567.5 as -1,234,567.50.
    const std::pair<const char*, const char*> casos[] = {
        {"0", "0.00"},
        {"0.5", "0.50"},
        {"999", "999.00"},
        {"1000", "1,000.00"},
        {"-1234567.5", "-1,234,567.50"},
        {"98430.404", "98,430.40"},
        {"-0.25", "-0.25"},
    };
    for (const auto& [in, out] : casos)
        EXPECT_EQ(Formato::importe(m(in)), QString::fromLatin1(out)) << in;
}

TEST_F(ProveedorWindowsTest, ChosenOrderStaysForLaterOpeningsOfTheCatalog) {
    // Searches the grid's context-menu submenus for an entry with this label, triggers the first
    // match and returns true through the comma operator, or returns false when no entry matches.
    const auto choose = [](TfmProv& w, const QString& label) {
        for (QAction* a : w.grid()->contextMenu()->actions())
            if (a->menu())
                for (QAction* o : a->menu()->actions())
                    if (o->text() == label) return o->trigger(), true;
        return false;
    };
    {
        TfmProv w(*ctx);
        EXPECT_EQ(w.grid()->query().ordenEtiqueta(), QStringLiteral("Clave")); // by key at first
        ASSERT_TRUE(choose(w, QStringLiteral("Tipo de Proveedor")));
        EXPECT_TRUE(w.grid()->sqlShown().endsWith(QLatin1String("ORDER BY TipoProveedor,Oficina,Clave")));
    }
    // A new window on the same context opens with the order chosen in the previous one.
    TfmProv again(*ctx);
    EXPECT_EQ(again.grid()->query().ordenEtiqueta(), QStringLiteral("Tipo de Proveedor"));
    ASSERT_TRUE(choose(again, QStringLiteral("Clave"))); // leaves the run as it found it
}
