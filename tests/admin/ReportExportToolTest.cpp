#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace krv3;

namespace {

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// krv3-admin report export against a seeded demo database, with no display.
class ReportExportToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testEngineAvailable()) GTEST_SKIP() << "KRV3_TEST_PG is not set";
        tdb = std::make_unique<TestDatabase>(false);
        ASSERT_EQ(admin({QStringLiteral("init")}).code, 0);
        const ToolRun seeded = admin({QStringLiteral("seed-demo")});
        ASSERT_EQ(seeded.code, 0) << seeded.err.toStdString();
    }

    // The tool's data folder: its default under XDG_DATA_HOME.
    QString dataFolder() const { return tdb->folder() + QStringLiteral("/krv3"); }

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
        p.start(QStringLiteral(KRV3_ADMIN_PATH), connection + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QStringList exportArgs(int module, const QString& out, int system = 1) const {
        return {QStringLiteral("report"),   QStringLiteral("export"),
                QStringLiteral("--system"), QString::number(system),
                QStringLiteral("--module"), QString::number(module),
                QStringLiteral("--report"), QStringLiteral("1"),
                QStringLiteral("--out"),    out};
    }

    QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        // Compatibility form, so that a ligature the font drew ("ﬁ") reads as its letters.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    std::unique_ptr<TestDatabase> tdb;
};

} // namespace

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
    EXPECT_FALSE(text.contains(QLatin1String("USERID")));
    EXPECT_FALSE(text.contains(QLatin1String("FILTRO2")));
}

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
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("Codigo,Nombre,Unidad,Modelo,Moneda,UltimoCosto")));
    EXPECT_EQ(lines[19], QStringLiteral("000019,REVOLVEDORA 1 SACO,PZA,GASOLINA 9 HP,PESOS,\"28,500.00\""));

    args = exportArgs(1, pdf);
    args << QStringLiteral("--key") << QStringLiteral("NOEXISTE");
    const ToolRun none = admin(args);
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("NOEXISTE")));
}

TEST_F(ReportExportToolTest, MissingCatalogRowsAndFilesAreClearFailures) {
    const QString pdf = tdb->folder() + QStringLiteral("/x.pdf");
    QStringList args = exportArgs(0, pdf);
    args[7] = QStringLiteral("9"); // --report 9
    ToolRun run = admin(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("1/0/9"))) << run.err.toStdString();

    tdb->db().execute(QStringLiteral("UPDATE KRVRep SET ReporteArchivo = ? WHERE Sistema = 1 AND Modulo = 0"),
                      {QStringLiteral("BORRADO.QR2")});
    run = admin(exportArgs(0, pdf));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("No Existe el Archivo de Reporte: BORRADO.QR2")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    run = admin({QStringLiteral("report"), QStringLiteral("export"), QStringLiteral("--system"),
                 QStringLiteral("uno")});
    EXPECT_EQ(run.code, 2);
}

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
    run = admin(exportArgs(21, pdf, 6));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    text = pdfText(pdf);
    EXPECT_FALSE(text.contains(QLatin1String("URBANIZACION")));
    for (const char* expected : {"Obras de la oficina: 1", "Total de obras: 2", "16,498,380.72"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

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
    args << QStringLiteral("--key") << QStringLiteral("01-0009");
    run = admin(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("01-0009"))) << run.err.toStdString();
}
