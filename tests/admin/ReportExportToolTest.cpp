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

    QStringList exportArgs(int module, const QString& out) const {
        return {QStringLiteral("report"),   QStringLiteral("export"),
                QStringLiteral("--system"), QStringLiteral("1"),
                QStringLiteral("--module"), QString::number(module),
                QStringLiteral("--report"), QStringLiteral("1"),
                QStringLiteral("--out"),    out};
    }

    QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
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
