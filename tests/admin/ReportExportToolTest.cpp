/*
 * Runs the krv3-admin command-line tool as a separate process against a freshly seeded demo
 * database and checks the report files it exports. SetUp creates the database and runs the tool's
 * init and seed-demo commands. Each test then builds a report export command line with exportArgs
 * or supplierArgs and runs it through admin(), which adds the connection options and a per-test
 * environment. The test checks the exit code and messages, then reads the output back: PDFs
 * through pdftotext, CSV directly, and XLSX through python's openpyxl. Printed totals are
 * cross-checked against SQL sums on the same database, and DiscoLleno supplies a full disk for the
 * failure test.
 */
#include "core/common/Formatos.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace krv3;

namespace {

// Exit code and decoded stdout/stderr of one tool run; admin() fills all three, so the -1 default
// only remains on a ToolRun that no run produced.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// krv3-admin report export against a seeded demo database, with no display.
class ReportExportToolTest : public ::testing::Test {
  protected:
    // Every test starts from the same state: no engine means the whole test is skipped, init must
    // succeed before seed-demo runs, and an ASSERT failure here stops the test before its body
    // runs. The seeded demo data and report files are what every expected string below relies on.
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>(false);
        ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
        const ToolRun seeded = admin({QStringLiteral("seed-demo")});
        ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    }

    // The tool's data folder: its default under XDG_DATA_HOME.
    QString dataFolder() const { return tdb->folder() + QStringLiteral("/krv3"); }

    // The tool gets the same database as tdb: a SQLite file path, or the name of the PG
    // environment variable plus the test schema. XDG_DATA_HOME and XDG_CONFIG_HOME point into the
    // test folder, so the tool's data files (see dataFolder) and settings stay per-test. A run
    // that exceeds 60 s fails the expectation but still returns whatever exit code and output the
    // process has.
    ToolRun admin(const QStringList& args) {
        QStringList connection;
        if (testEngine() == Engine::SQLite)
            connection = {QStringLiteral("--sqlite"), tdb->settings().database};
        else
            connection = {QStringLiteral("--pg-env"), QStringLiteral("KRV3_TEST_PG"),
                          QStringLiteral("--schema"), tdb->settings().schema};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), tdb->folder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tdb->folder());
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool must manage without a display by itself
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        // KRV3_ADMIN_PATH is a compile-time string macro naming the tool's executable; the
        // connection options always come before the command words.
        p.start(QStringLiteral(KRV3_ADMIN_PATH), connection + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The list has a fixed layout that MissingCatalogRowsAndFilesAreClearFailures relies on: index
    // 0 "report", 1 "export", 2 "--system", 3 system, 4 "--module", 5 module, 6 "--report", 7
    // report number ("1"), 8 "--out", 9 output path. Callers append --filter or --key after it.
    QStringList exportArgs(int module, const QString& out, int system = 1) const {
        return {QStringLiteral("report"),   QStringLiteral("export"),
                QStringLiteral("--system"), QString::number(system),
                QStringLiteral("--module"), QString::number(module),
                QStringLiteral("--report"), QStringLiteral("1"),
                QStringLiteral("--out"),    out};
    }

    // pdftotext writes the page text to stdout ("-" as its output file), and -layout keeps the
    // columns on one line, so a label and its amount can be matched as one substring.
    QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        // Compatibility form, so that a ligature the font drew ("ﬁ") reads as its letters.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    // Owned by the fixture and created in SetUp; its folder holds the database, the tool's data
    // folder and every exported file.
    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

// Module 0 of system 1 is the product catalog; the --filter text is printed in the report header.
// Stdout reports the page count, and the checks cover group headers, per-group counts and sums,
// the grand count (30) and both page footers.
TEST_F(ReportExportToolTest, TheProductCatalogComesOutAsAGroupedPdfWithTotals) {
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/PRODCAT.QR2"))); // copied by seed-demo
    const QString pdf = tdb->folder() + QStringLiteral("/catalogo.pdf");
    QStringList args = exportArgs(0, pdf);
    args << QStringLiteral("--filter") << QStringLiteral("Todos los productos");
    const ToolRun run = admin(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("2 páginas"))) << run.out.toStdString();
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"CONSTRUCTORA DEMO DEL NORTE", "Catálogo de Productos y Servicios", "Todos los productos",
          "krv3-admin", "Tipo de Producto: EQUIPO", "REVOLVEDORA 1 SACO", "28,500.00",
          "Productos del tipo: 3", "43,050.00", "Productos del tipo: 5", "42,790.00",
          "Total de productos: 30", "Página 1 de 2", "Página 2 de 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Field names such as USERID and FILTRO2 must not appear as literal text, i.e. they must be
    // filled in or left out of the page.
    EXPECT_FALSE(text.contains(QLatin1String("USERID")));
    EXPECT_FALSE(text.contains(QLatin1String("FILTRO2")));
}

// Module 1 prints a single product chosen with --key. The same tool writes CSV when the output
// path ends in .csv, and an unknown key ends with exit code 1.
TEST_F(ReportExportToolTest, TheProductDetailPrintsTheChosenProductAndItsRowsExportByExtension) {
    const QString pdf = tdb->folder() + QStringLiteral("/detalle.pdf");
    QStringList args = exportArgs(1, pdf);
    args << QStringLiteral("--key") << QStringLiteral("000019");
    const ToolRun run = admin(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("REVOLVEDORA 1 SACO")));
    EXPECT_TRUE(text.contains(QLatin1String("GASOLINA 9 HP")));
    EXPECT_FALSE(text.contains(QLatin1String("CEMENTO")));

    const QString csv = tdb->folder() + QStringLiteral("/catalogo.csv");
    ASSERT_EQ(admin(exportArgs(0, csv)).code, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows end in CRLF; SkipEmptyParts drops the empty piece after the final terminator. 31 lines
    // are one header plus the 30 products the PDF counts.
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("Codigo,Nombre,Unidad,Modelo,Moneda,UltimoCosto")));
    // Index 19 is the 19th data row because index 0 is the header. CSV amounts have no thousands
    // separator (28500.00), unlike the PDF's 28,500.00.
    EXPECT_EQ(lines[19], QStringLiteral("000019,REVOLVEDORA 1 SACO,PZA,GASOLINA 9 HP,PESOS,28500.00"));

    args = exportArgs(1, pdf);
    args << QStringLiteral("--key") << QStringLiteral("NOEXISTE");
    const ToolRun none = admin(args);
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("NOEXISTE")));
}

// Covers three failure kinds: a report number absent from the catalog, a catalog row naming a file
// that is not there, and an argument that is not a number.
TEST_F(ReportExportToolTest, MissingCatalogRowsAndFilesAreClearFailures) {
    const QString pdf = tdb->folder() + QStringLiteral("/x.pdf");
    QStringList args = exportArgs(0, pdf);
    // Index 7 is the value after "--report" in exportArgs' layout, so this asks for report 9 of
    // system 1, module 0, which the error names as "1/0/9".
    args[7] = QStringLiteral("9"); // --report 9
    ToolRun run = admin(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("1/0/9"))) << run.err.toStdString();

    // Points the catalog row for system 1, module 0 at a file name that does not exist in the data
    // folder; the failed run must not leave a PDF behind.
    tdb->db().execute(QStringLiteral("UPDATE KRVRep SET ReporteArchivo = ? WHERE Sistema = 1 AND Modulo = 0"),
                      {QStringLiteral("BORRADO.QR2")});
    run = admin(exportArgs(0, pdf));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("No Existe el Archivo de Reporte: BORRADO.QR2")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // A non-numeric --system is rejected with exit code 2, apart from the code 1 used for data and
    // file failures above.
    run = admin({QStringLiteral("report"), QStringLiteral("export"), QStringLiteral("--system"),
                 QStringLiteral("uno")});
    EXPECT_EQ(run.code, 2);
}

namespace {

// The supplier reports: system 6, modules 9 (catalog), 10 (one supplier) and 12 (its ledger).
// The text of a page as one line with single blanks: pdftotext pads columns with blanks and keeps
// the "fi" ligature the renderer uses ("Oﬁcina").
QString sinLigaduras(QString text) {
    // After the ligature replacement, simplified() trims the ends and folds every run of blanks
    // and newlines into one space. Expected phrases that span padded columns or wrapped lines then
    // match as plain substrings.
    return text.replace(QChar(0xFB01), QLatin1String("fi"))
        .replace(QChar(0xFB02), QLatin1String("fl"))
        .simplified();
}

// Same layout as exportArgs but with system 6 fixed. A null key leaves --key out entirely, which
// is how the "no key" cases run. An empty but non-null string would instead pass "--key" with an
// empty value.
QStringList supplierArgs(int module, const QString& out, const QString& key = QString()) {
    QStringList a = {QStringLiteral("report"),   QStringLiteral("export"),
                     QStringLiteral("--system"), QStringLiteral("6"),
                     QStringLiteral("--module"), QString::number(module),
                     QStringLiteral("--report"), QStringLiteral("1"),
                     QStringLiteral("--out"),    out};
    if (!key.isNull()) a << QStringLiteral("--key") << key;
    return a;
}

} // namespace

// First checks the balances stored in KRVProveedor, then that the catalog PDF prints the same
// figures. Office 01 lists 10 suppliers and office 02 lists 2, for the total of 12.
TEST_F(ReportExportToolTest, TheSupplierCatalogIsGroupedByOfficeWithBalancesPerCurrency) {
    for (const char* f : {"PROVCAT.QR2", "PROVDET.QR2", "PROVMS.QR2"})
        EXPECT_TRUE(QFile::exists(dataFolder() + QLatin1Char('/') + QLatin1String(f))) << f;
    // The demo's balances, as the ledger left them. Office 02: BLOCKERA's ledger rows
    // (45,600.00 - 45,600.00 + 31,250.00 = 31,250.00) and the two estimates of contract
    // CI-26-001-PA processed to credit, 20 and 15 m3 at 2,480.00 less the contract's 5 % guarantee
    // fund (124.00) plus 16 % VAT: 20 x 2,356.00 = 47,120.00 + 7,539.20 = 54,659.20, paid in full,
    // and 15 x 2,356.00 = 35,340.00 + 5,654.40 = 40,994.40 less the 20,000.00 paid on it, which
    // leaves 20,994.40 owed: 52,244.40; with LABORATORIO's 15,400.00, 67,644.40. With office 01's
    // 678,216.40 the pesos total 745,860.80.
    Database& db = tdb->db();
    // Builds the SQL by pasting the column and WHERE text in as they are, so it is only used with
    // the literals below. The result goes through toString before Money::fromVariant.
    const auto suma = [&](const char* column, const char* where) {
        return db
            .scalar(QStringLiteral("SELECT SUM(%1) FROM KRVProveedor WHERE %2")
                        .arg(QLatin1String(column), QLatin1String(where)))
            .toString();
    };
    // Dollar and euro balances are summed over every supplier ("1 = 1"); the catalog prints them
    // as 7,645.00 and 10,150.00.
    EXPECT_EQ(Money::fromVariant(suma("SaldoPesos", "Oficina = '01'")), m("678216.40"));
    EXPECT_EQ(Money::fromVariant(suma("SaldoPesos", "Oficina = '02'")), m("67644.40"));
    EXPECT_EQ(Money::fromVariant(suma("SaldoDolares", "1 = 1")), m("7645.00"));
    EXPECT_EQ(Money::fromVariant(suma("SaldoEuros", "1 = 1")), m("10150.00"));

    const QString pdf = tdb->folder() + QStringLiteral("/proveedores.pdf");
    QStringList args = supplierArgs(9, pdf);
    args << QStringLiteral("--filter") << QStringLiteral("Todos los proveedores");
    const ToolRun run = admin(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("aviso"))) << run.out.toStdString();
    const QString text = sinLigaduras(pdfText(pdf));
    for (const char* expected : {"CONSTRUCTORA DEMO DEL NORTE",
                                 "Catálogo de Proveedores",
                                 "Todos los proveedores",
                                 "krv3-admin",
                                 "Oficina: 01",
                                 "Oficina: 02",
                                 "ACEROS Y VARILLAS DEL NORTE SA DE CV",
                                 "98,430.40",
                                 "RENTA DE MAQUINARIA TREVIÑO SA",
                                 "1,600.00",
                                 "EQUIPOS DE BOMBEO IBERICOS SL",
                                 "10,150.00",
                                 "LABORATORIO DE SUELOS Y CONCRETOS DEL NORTE",
                                 "Proveedores de la oficina: 10",
                                 "678,216.40",
                                 "7,645.00",
                                 "Proveedores de la oficina: 2",
                                 "67,644.40",
                                 "Total de proveedores: 12",
                                 "745,860.80",
                                 "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Office 01 prints before office 02, and its suppliers in key order.
    EXPECT_LT(text.indexOf(QLatin1String("ACEROS")), text.indexOf(QLatin1String("CEMENTOS")));
    // PINTURAS is in office 01 and BLOCKERA in office 02, so this pair checks the office order,
    // while ACEROS before CEMENTOS checks the key order within office 01.
    EXPECT_LT(text.indexOf(QLatin1String("PINTURAS")), text.indexOf(QLatin1String("BLOCKERA")));
    EXPECT_FALSE(text.contains(QLatin1String("USERID")));
}

// Module 10 prints one supplier, and the cases cover the key forms: office-supplier with "-" or
// ";", a bare supplier number (taken in the first office), and no key (the first supplier). Every
// case writes the same PDF.
TEST_F(ReportExportToolTest, TheSupplierDetailPrintsTheChosenSupplier) {
    const QString pdf = tdb->folder() + QStringLiteral("/proveedor.pdf");
    struct Case {
        QString key;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {QStringLiteral("02-0002"), "LABORATORIO DE SUELOS Y CONCRETOS DEL NORTE", "BLOCKERA"},
        {QStringLiteral("02;0001"), "BLOCKERA Y MATERIALES SALTILLO SA", "LABORATORIO"},
        {QStringLiteral("0002"), "CEMENTOS Y AGREGADOS REGIOMONTANOS SA", "LABORATORIO"}, // first office
        {QString(), "ACEROS Y VARILLAS DEL NORTE SA DE CV", "CEMENTOS"},                  // the first
    };
    // SCOPED_TRACE tags each failure with the key of the case that produced it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const ToolRun run = admin(supplierArgs(10, pdf, c.key));
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QString text = sinLigaduras(pdfText(pdf));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.present)));
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent)));
        EXPECT_TRUE(text.contains(QStringLiteral("Detalle de Proveedor")));
    }
    // The PDF now holds the last case's output, the no-key run that printed ACEROS. The contact
    // data and the 98,430.40 pesos balance below are that supplier's, the same balance the catalog
    // prints.
    const QString text = sinLigaduras(pdfText(pdf));
    for (const char* expected : {"ventas@acerosnorte-demo.mx", "AVN980312KL4", "Saldo PESOS:", "98,430.40"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // A key in a valid form that matches no supplier fails with exit code 1 and the key in the
    // message.
    const ToolRun none = admin(supplierArgs(10, pdf, QStringLiteral("01-9999")));
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("01-9999"))) << none.err.toStdString();
}

// Module 12 is one supplier's ledger, grouped by currency. Supplier 01-0004 has movements in pesos
// and dollars only (the 17.05 is among the expected values), three in all. Times print as hours
// and minutes.
TEST_F(ReportExportToolTest, TheSupplierLedgerTotalsChargesAndCreditsPerCurrency) {
    const QString pdf = tdb->folder() + QStringLiteral("/movimientos.pdf");
    ToolRun run = admin(supplierArgs(12, pdf, QStringLiteral("01-0004")));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("aviso"))) << run.out.toStdString();
    QString text = sinLigaduras(pdfText(pdf));
    for (const char* expected :
         {"Detalle de Movimientos Registrados de Proveedor", "Proveedor:", "0004", "Moneda: PESOS",
          "Moneda: DOLARES", "Recepción: CIA1-01-0000195 Factura: R-3307", "64,000.00", "3,200.00",
          "1,600.00", "17.05", "Total de movimientos: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QLatin1String("EUROS")));
    EXPECT_TRUE(text.contains(QLatin1String("09:00"))); // the demo's movements are stamped at 9
    EXPECT_FALSE(text.contains(QLatin1String("09:00:00")));

    // Totals of a supplier with several movements in one currency match the ledger's own sums.
    Database& db = tdb->db();
    // Reads the pesos sums straight from the ledger table, then checks the PDF prints the same
    // figures. 387,044.40 − 288,614.00 = 98,430.40, the pesos balance the catalog and detail
    // print.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SUM(Cargo), SUM(Abono), COUNT(*) FROM KRVProveedorMS WHERE "
                                         "Oficina = '01' AND Proveedor = '0001' AND Moneda = 'PESOS'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), m("387044.40"));
    EXPECT_EQ(Money::fromVariant(q.value(1)), m("288614.00"));
    run = admin(supplierArgs(12, pdf, QStringLiteral("01-0001")));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    text = sinLigaduras(pdfText(pdf));
    for (const char* expected : {"Movimientos: 9", "387,044.40", "288,614.00", "Moneda: PESOS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // 01-0001 has only pesos movements, so no dollar group is printed.
    EXPECT_FALSE(text.contains(QLatin1String("Moneda: DOLARES")));
}

// Module 21 of system 6 lists works by office. The sums check out: 8,591,500.22 + 6,684,719.08 =
// 15,276,219.30 for office 01, and adding 7,906,880.50 gives 23,183,099.80.
TEST_F(ReportExportToolTest, TheWorksListIsGroupedByOfficeWithExactBudgetSums) {
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/OBRAS.QR2")));
    const QString pdf = tdb->folder() + QStringLiteral("/obras.pdf");
    QStringList args = exportArgs(21, pdf, 6);
    args << QStringLiteral("--filter") << QStringLiteral("Obras activas");
    ToolRun run = admin(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("aviso"))) << run.out.toStdString();
    QString text = pdfText(pdf);
    // Budget totals of the three demo works: 8,591,500.22 and 6,684,719.08 in office 01,
    // 7,906,880.50 in office 02.
    for (const char* expected :
         {"CONSTRUCTORA DEMO DEL NORTE", "Obras Registradas por Oficina", "Obras activas", "krv3-admin",
          "TORRE DE OFICINAS VALLE ORIENTE", "URBANIZACION FRACC. LAS CUMBRES 2A ETAPA",
          "NAVE INDUSTRIAL DERRAMADERO", "8,591,500.22", "6,684,719.08", "Obras de la oficina: 2",
          "15,276,219.30", "Obras de la oficina: 1", "7,906,880.50", "Total de obras: 3", "23,183,099.80",
          "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QLatin1String("USERID")));
    EXPECT_FALSE(text.contains(QLatin1String("FILTRO2")));
    // The office 01 total comes before the office 02 work: the groups follow the list's order.
    EXPECT_LT(text.indexOf(QLatin1String("15,276,219.30")), text.indexOf(QLatin1String("NAVE INDUSTRIAL")));

    // The list prints what the window's first tab shows: a closed work is left out of the counts
    // and sums.
    tdb->db().execute(
        QStringLiteral("UPDATE KRVObra SET Estatus = 'TERMINADA' WHERE Oficina = '01' AND Obra = '0002'"));
    // Second run, without --filter, after work 01-0002 is marked TERMINADA. Office 01 keeps one
    // work, and 23,183,099.80 − 6,684,719.08 = 16,498,380.72, the same as 8,591,500.22 +
    // 7,906,880.50.
    run = admin(exportArgs(21, pdf, 6));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    text = pdfText(pdf);
    EXPECT_FALSE(text.contains(QLatin1String("URBANIZACION")));
    for (const char* expected : {"Obras de la oficina: 1", "Total de obras: 2", "16,498,380.72"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// Module 22 prints one work with its budget lines. With no key, the first work (01-0001) is
// printed: 8,328,999.72 authorized plus 262,500.50 added = 8,591,500.22, the figure the works list
// shows for it.
TEST_F(ReportExportToolTest, TheWorkDetailPrintsTheChosenWorkWithItsLinesAndTotals) {
    const QString pdf = tdb->folder() + QStringLiteral("/obra.pdf");
    ToolRun run = admin(exportArgs(22, pdf, 6)); // no key: the first work
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("aviso"))) << run.out.toStdString();
    QString text = pdfText(pdf);
    // Work 01-0001 was authorized at 8,328,999.72 and then added 262,500.50 on four leaves.
    for (const char* expected :
         {"Detalle de Obra y Presupuesto por Partida", "TORRE DE OFICINAS VALLE ORIENTE",
          "ING. ROBERTO GARZA", "05/03/2026", "TRAZO CON EQUIPO TOPOGRAFICO", "PINTURA ESMALTE", "185,000.00",
          "-45,000.00", "Total de partidas: 47", "8,328,999.72", "262,500.50", "8,591,500.22",
          "Página 1 de 2", "Página 2 de 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QLatin1String("NAVE INDUSTRIAL")));
    // The printed leaf total is the sum of the work's dated budget entries.
    EXPECT_EQ(Money::fromVariant(tdb->db().scalar(QStringLiteral(
                  "SELECT SUM(Presupuesto) FROM KRVObraPresupuesto WHERE Oficina = '01' AND Obra = '0001'"))),
              m("8328999.72"));

    QStringList args = exportArgs(22, pdf, 6);
    // A short work number ("1") is accepted with the office, and selects NAVE INDUSTRIAL
    // DERRAMADERO in office 02.
    args << QStringLiteral("--key") << QStringLiteral("02-1");
    run = admin(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("NAVE INDUSTRIAL DERRAMADERO")));
    EXPECT_FALSE(text.contains(QLatin1String("TORRE DE OFICINAS")));
    EXPECT_TRUE(text.contains(QLatin1String("TRAZO CON EQUIPO TOPOGRAFICO")));
    EXPECT_FALSE(text.contains(QLatin1String("PINTURA ESMALTE"))); // its plan stops at five accounts
    EXPECT_TRUE(text.contains(QLatin1String("7,906,880.50")));

    args = exportArgs(22, pdf, 6);
    // An unknown work fails with exit code 1 and the key in the message.
    args << QStringLiteral("--key") << QStringLiteral("01-0009");
    run = admin(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("01-0009"))) << run.err.toStdString();
}

namespace {

// A tiny file system of its own, filled to the last byte; unmounted when the test ends.
class DiscoLleno {
  public:
    // Creates the folder, then mounts a 256 KiB tmpfs on it, which needs privileges. On failure it
    // keeps the tool's stderr, or the QProcess error string, as the skip reason and stays
    // unmounted. Otherwise it writes unbuffered 4096-byte blocks until one is cut short, then
    // single bytes until none fits, so not one free byte is left. full_ is only set once both
    // loops end.
    explicit DiscoLleno(const QString& folder) : folder_(folder) {
        QDir().mkpath(folder_);
        QProcess m;
        m.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder_});
        if (!m.waitForFinished(30000) || m.exitStatus() != QProcess::NormalExit || m.exitCode() != 0) {
            reason_ = QString::fromLocal8Bit(m.readAllStandardError()).trimmed();
            if (reason_.isEmpty()) reason_ = m.errorString();
            return;
        }
        mounted_ = true;
        QFile fill(folder_ + QStringLiteral("/relleno"));
        if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (fill.write(byte) == 1) {
        }
        full_ = true;
    }
    // Unmounts only what the constructor mounted, and ignores the result. Being a local in the
    // test body, it runs before the fixture and its folder are torn down.
    ~DiscoLleno() {
        if (!mounted_) return;
        QProcess u;
        u.start(QStringLiteral("umount"), {folder_});
        u.waitForFinished(30000);
    }
    // False if the mount failed or the fill file could not be opened; the test then skips with
    // reason().
    bool ready() const { return mounted_ && full_; }
    QString reason() const { return reason_; }
    // Includes hidden and system entries so a leftover temporary or partial file would also show
    // up.
    QStringList entries() const {
        return QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

  private:
    QString folder_;
    QString reason_;
    bool mounted_ = false;
    bool full_ = false;
};

} // namespace

// Each suffix selects a different writer by extension. For each one, the run must fail with exit
// code 1, name the output path in its error, print no success line, and leave only the fill file
// in the folder.
TEST_F(ReportExportToolTest, AFullDiskIsAFailureThatLeavesNoFile) {
    const QString folder = tdb->folder() + QStringLiteral("/lleno");
    DiscoLleno disk(folder);
    if (!disk.ready())
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): " << disk.reason().toStdString();
    ASSERT_EQ(disk.entries(), QStringList{QStringLiteral("relleno")});
    // The same full disk is reused for every suffix, so a file left by one format would also fail
    // the checks of the later ones.
    for (const char* suffix : {"pdf", "csv", "txt", "html", "tsv", "xlsx"}) {
        SCOPED_TRACE(suffix);
        const QString out = folder + QStringLiteral("/catalogo.") + QLatin1String(suffix);
        const ToolRun run = admin(exportArgs(0, out));
        EXPECT_EQ(run.code, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(out)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QLatin1String("Reporte"))) << "no success is printed";
        EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("relleno")}) << "nothing is left behind";
    }
}

// Exports the 01-0001 ledger as XLSX and CSV and checks how the amounts are stored in each.
TEST_F(ReportExportToolTest, DetailSpreadsheetsHoldNumbersAndDatesAndCsvPlainAmounts) {
    const QString xlsx = tdb->folder() + QStringLiteral("/movimientos.xlsx");
    const ToolRun run = admin(supplierArgs(12, xlsx, QStringLiteral("01-0001")));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QProcess p;
    // The script reads the header row to locate each column. For each column it prints the column
    // name, the sorted set of cell kinds (d datetime, n number, s other), the set of number
    // formats, and the sum of the numeric cells to two decimals. "Cargo n #,##0.00 387044.40"
    // therefore means every cell is a number with that one format.
    p.start(QStringLiteral("/usr/bin/python3"), // Debian's, with python3-openpyxl
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import openpyxl,sys,datetime\n"
                 "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                 "head=[c.value for c in ws[1]]\n"
                 "def col(n): return [r[head.index(n)] for r in ws.iter_rows(min_row=2)]\n"
                 "for n in ('Fecha','Cargo','Abono','TipoCambio'):\n"
                 "  cells=col(n)\n"
                 "  kinds=set('d' if isinstance(c.value,datetime.datetime) else 'n' if "
                 "isinstance(c.value,(int,float)) "
                 "else 's' for c in cells)\n"
                 "  print(n, ''.join(sorted(kinds)), ','.join(sorted(set(c.number_format for c in cells))), "
                 "'%.2f' % sum(c.value for c in cells if isinstance(c.value,(int,float))))\n"),
             xlsx});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // "d dd/mm/yyyy" means every Fecha cell is a real date with a day-first format, not text.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Fecha d dd/mm/yyyy"))) << lines[0].toStdString();
    // The supplier's charges and credits in pesos, as the ledger sums them.
    EXPECT_EQ(lines[1], QStringLiteral("Cargo n #,##0.00 387044.40"));
    EXPECT_EQ(lines[2], QStringLiteral("Abono n #,##0.00 288614.00"));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("TipoCambio n #,##0.00"))) << lines[3].toStdString();

    const QString csv = tdb->folder() + QStringLiteral("/movimientos.csv");
    ASSERT_EQ(admin(supplierArgs(12, csv, QStringLiteral("01-0001"))).code, 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Plain numbers with a point: no thousands separator, so no amount needs quoting.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\"-?\\d{1,3}(,\\d{3})+\\.\\d\\d\""))))
        << text.toStdString();
    // Requires at least one amount with five or more integer digits written plainly, such as
    // 12345.67, followed by a comma or the CRLF row end.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(",\\d{5,}\\.\\d\\d(,|\r\n)"))))
        << text.toStdString();
}

// The printed order (system 6, module 2) of a demo order named by its key: its supplier, its
// lines and its total in words, read back from the PDF.
TEST_F(ReportExportToolTest, ThePrintedOrderCarriesItsSupplierLinesAndTotalInWords) {
    // Takes the first processed pesos order, by Cia, Oficina and NumOC. Its key is the three
    // values joined with "-", and its supplier name, amount in words and line names become the
    // expected text.
    QSqlQuery q = tdb->db().exec(QStringLiteral(
        "SELECT Cia, Oficina, NumOC, ProveedorNombre, TotalLetra FROM KRVOCC "
        "WHERE Moneda = 'PESOS' AND Procesada = 1 ORDER BY Cia, Oficina, NumOC"));
    ASSERT_TRUE(q.next());
    const QString key = q.value(0).toString() + QLatin1Char('-') + q.value(1).toString() + QLatin1Char('-') +
                        q.value(2).toString();
    const QString proveedor = q.value(3).toString();
    const QString letra = q.value(4).toString();
    ASSERT_FALSE(letra.isEmpty());
    QSqlQuery lineas = tdb->db().exec(
        QStringLiteral("SELECT Nombre FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ? ORDER BY Orden"),
        {q.value(0), q.value(1), q.value(2)});
    QStringList nombres;
    while (lineas.next())
        nombres << lineas.value(0).toString();
    ASSERT_FALSE(nombres.isEmpty());

    const QString pdf = tdb->folder() + QStringLiteral("/orden.pdf");
    // supplierArgs fixes system 6; module 2 is the order printout.
    const ToolRun run = admin(supplierArgs(2, pdf, key));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QString text = sinLigaduras(pdfText(pdf));
    EXPECT_TRUE(text.contains(QLatin1String("ORDEN DE COMPRA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(proveedor.simplified())) << proveedor.toStdString();
    for (const QString& n : nombres)
        EXPECT_TRUE(text.contains(n.simplified())) << n.toStdString();
    // The amount in words may wrap: compare without the blanks.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QString(letra).remove(QLatin1Char(' '))))
        << letra.toStdString();
}

// The printed contract (system 6, module 24): its header, each work followed by its
// sub-sub-accounts with their amounts, and the totals.
TEST_F(ReportExportToolTest, ThePrintedContractCarriesItsWorksAccountsAndTotal) {
    // Picks the first contract that has at least one sub-sub-account, so the printed list cannot
    // be empty. q.finish() releases that query before the following queries run.
    QSqlQuery q = tdb->db().exec(QStringLiteral(
        "SELECT C.Cia, C.Oficina, C.Contrato, C.Nombre, C.MontoRevisado FROM KRVContrato AS C WHERE EXISTS "
        "(SELECT 1 FROM KRVContratoSubSubCuenta AS S WHERE S.Cia = C.Cia AND S.Oficina = C.Oficina AND "
        "S.Contrato = C.Contrato) ORDER BY C.Cia, C.Oficina, C.Contrato"));
    ASSERT_TRUE(q.next());
    // One set of bound values, reused for the sum check and both name queries below.
    const Binds k = {q.value(0), q.value(1), q.value(2)};
    const QString key = q.value(0).toString() + QLatin1Char('-') + q.value(1).toString() + QLatin1Char('-') +
                        q.value(2).toString();
    const QString nombre = q.value(3).toString();
    const Money revisado = Money::fromVariant(q.value(4));
    q.finish();
    // The revised amount must differ from a default Money, or the total checks below would prove
    // little.
    ASSERT_NE(revisado, Money());
    // The sub-sub-accounts add up to the contract's revised amount.
    EXPECT_EQ(Money::fromVariant(tdb->db().scalar(
                  QStringLiteral("SELECT SUM(Monto + MontoAgregado) FROM KRVContratoSubSubCuenta WHERE Cia = ? AND "
                                 "Oficina = ? AND Contrato = ?"),
                  k)),
              revisado);
    QStringList obras, cuentas;
    QSqlQuery o = tdb->db().exec(
        QStringLiteral("SELECT ObraNombre FROM KRVContratoObra WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), k);
    while (o.next())
        obras << o.value(0).toString();
    QSqlQuery c = tdb->db().exec(
        QStringLiteral("SELECT Nombre FROM KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), k);
    while (c.next())
        cuentas << c.value(0).toString();
    ASSERT_FALSE(obras.isEmpty());

    const QString pdf = tdb->folder() + QStringLiteral("/contrato.pdf");
    ToolRun run = admin(supplierArgs(24, pdf, key));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("aviso"))) << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/Contrato.QR2")));
    const QString text = sinLigaduras(pdfText(pdf));
    // Formats the revised amount with the same helper and two decimals so the string matches the
    // PDF's figure.
    const QString total = Formato::importe(revisado, 2);
    // simplified() is applied to both sides, the same way sinLigaduras treats the page text, so
    // names with extra blanks still match.
    for (const QString& esperado : QStringList{k[2].toString(), nombre.simplified(),
                                                QStringLiteral("Total del Contrato (Monto Revisado): ") + total,
                                                QStringLiteral("Total de SubSubCuentas"),
                                                QStringLiteral("- Comprometido")} +
                                       obras + cuentas)
        EXPECT_TRUE(text.contains(esperado.simplified())) << esperado.toStdString() << "\n" << text.toStdString();
    // The lines' total and the contract's total are the same figure.
    EXPECT_GE(text.count(total), 2) << text.toStdString();

    // A well-formed key with no matching contract fails with exit code 1 and the key in the error.
    run = admin(supplierArgs(24, pdf, QStringLiteral("CIA1-01-NOEXISTE")));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("CIA1-01-NOEXISTE"))) << run.err.toStdString();
}
