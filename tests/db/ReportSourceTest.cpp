/*
 * Tests how report data sources are built from the lazy grid model, an open Dataset and a
 * parameterised query, and how reports read them. The fixture seeds products whose values are
 * known in advance, so each test can check exact rows, totals and formatted text. Sources are
 * registered by name in ReportSources, and layoutReport or exportReportDetail then read them
 * through a band definition. The last test seeds the demo and resolves report catalog entries and
 * providers.
 */
#include "core/data/Dataset.h"
#include "core/app/DemoSeed.h"
#include "core/data/QueryTableModel.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportDetailExport.h"
#include "core/reports/ReportLayout.h"
#include "core/data/ReportProviders.h"
#include "core/reports/ReportSeed.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>

using namespace krv3;

namespace {

class ReportSourceTest : public DbTest {
  protected:
    // Inserts n products numbered 1..n. Codigo is i padded to six digits. The name holds a quote
    // and a comma, which exercises CSV escaping and exact parameter binding. Odd i is MATERIAL and
    // even i is SERVICIO. The cost is 0.20 when i is a multiple of 3 and 0.10 otherwise.
    void addProducts(int n) {
        // One transaction around all the inserts keeps the 3000-row seed fast; nothing is visible
        // until commit.
        Transaction t(db());
        for (int i = 1; i <= n; ++i)
            db().execute(QStringLiteral(
                             "INSERT INTO KRVProducto (Codigo, Nombre, TipoProducto, UltimoCosto, FechaAlta) "
                             "VALUES (?, ?, ?, ?, ?)"),
                         {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("PRODUCTO \"%1\", A").arg(i),
                          i % 2 ? QStringLiteral("MATERIAL") : QStringLiteral("SERVICIO"),
                          QString::fromLatin1(i % 3 ? "0.10" : "0.20"), QDate(2019, 3, 5)});
        t.commit();
    }
};

} // namespace

// Column lookups accept either the field name in any case or the caption set with setHeaders.
TEST_F(ReportSourceTest, ALazyGridModelIsReadToTheEndByFieldAndCaption) {
    addProducts(120);
    QueryTableModel model(db());
    // A page size of 7 with one cached page means reading 120 rows goes through many page loads
    // and evictions, so the source must not rely on the model's cache holding everything.
    model.setPageSize(7);
    model.setMaxCachedPages(1);
    model.setHeaders({{QStringLiteral("UltimoCosto"), QStringLiteral("Ult.Costo")}});
    // Descending order puts 000120 at row 0 and 000001 at row 119.
    model.setQuery(
        QStringLiteral("SELECT Codigo, Nombre, UltimoCosto FROM KRVProducto ORDER BY Codigo DESC"));
    const auto source = sourceFromModel(model);
    ASSERT_EQ(source->rowCount(), 120);
    EXPECT_EQ(source->columnIndex(QStringLiteral("ultimocosto")), 2);
    EXPECT_EQ(source->columnIndex(QStringLiteral("Ult.Costo")), 2);
    EXPECT_EQ(source->value(0, source->columnIndex(QStringLiteral("Codigo"))).toString(),
              QStringLiteral("000120"));
    EXPECT_EQ(source->value(119, 0).toString(), QStringLiteral("000001"));
    // 120 is a multiple of 3, so its cost is 0.20; 119 is not, so its cost is 0.10.
    EXPECT_EQ(Money::fromVariant(source->value(0, 2)), Money::fromCents(20)); // 000120
    EXPECT_EQ(Money::fromVariant(source->value(1, 2)), Money::fromCents(10)); // 000119
}

TEST_F(ReportSourceTest, DatasetAndBoundQuerySourcesHoldTheirRows) {
    addProducts(10);
    Dataset ds(db(), QStringLiteral("KRVProducto"), nullptr);
    // Of 10 products the even ones are SERVICIO (2, 4, 6, 8, 10), which gives 5 rows with 000010
    // last.
    ds.open(QStringLiteral("TipoProducto = ?"), {QStringLiteral("SERVICIO")});
    ds.moveTo(2);
    const auto fromDataset = sourceFromDataset(ds);
    EXPECT_EQ(fromDataset->rowCount(), 5);
    // Building the source must leave the dataset's cursor where moveTo put it.
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(fromDataset->value(4, fromDataset->columnIndex(QStringLiteral("Codigo"))).toString(),
              QStringLiteral("000010"));

    const auto fromQuery = sourceFromQuery(
        db(), QStringLiteral("SELECT Codigo FROM KRVProducto WHERE Nombre = ? ORDER BY Codigo"),
        {QStringLiteral("PRODUCTO \"3\", A")});
    ASSERT_EQ(fromQuery->rowCount(), 1);
    EXPECT_EQ(fromQuery->value(0, 0).toString(), QStringLiteral("000003"));
    // The label's text after "Table" is split on commas into the source names.
    EXPECT_EQ(ReportSources::namesInLabel(QStringLiteral("Table taPago,taRecC")),
              QStringList({QStringLiteral("taPago"), QStringLiteral("taRecC")}));
    EXPECT_EQ(ReportSources::namesInLabel(QStringLiteral("Table quProdG")),
              QStringList{QStringLiteral("quProdG")});
}

TEST_F(ReportSourceTest, StoredAmountsSumExactlyOnEitherEngine) {
    // Multiples of 3 up to 3000 give 1000 rows at 0.20 (200) and 2000 rows at 0.10 (200), so the
    // exact sum is 400.0000.
    addProducts(3000); // 2000 at 0.10, 1000 at 0.20
    ReportSources s;
    s.add(QStringLiteral("quProdG"),
          sourceFromQuery(db(), QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo")));
    ReportDefinition r;
    ReportElement total;
    total.kind = ReportElementKind::Expression;
    total.text = QStringLiteral("{sum:UltimoCosto}");
    total.mask = QStringLiteral("#,##0.0000");
    // A single summary band evaluates the sum expression once over the whole source.
    r.bands = {{ReportBandKind::Summary, 0, 5, {total}}};
    const ReportDocument doc = layoutReport(r, s);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].items[0].text, QStringLiteral("400.0000"));
}

TEST_F(ReportSourceTest, DetailRowsExportToCsvAndSpreadsheetAsPrinted) {
    addProducts(4);
    // The extra decimal checks that the CSV value is rounded to the mask's two places (98430.40)
    // rather than truncated.
    db().execute(QStringLiteral("UPDATE KRVProducto SET UltimoCosto = ? WHERE Codigo = '000003'"),
                 {QStringLiteral("98430.404")});
    ReportSources s;
    s.add(QStringLiteral("quProdG"),
          sourceFromQuery(db(), QStringLiteral("SELECT * FROM KRVProducto ORDER BY Codigo")));
    ReportDefinition r;
    r.source = QStringLiteral("quProdG");
    ReportElement costo;
    costo.kind = ReportElementKind::Field;
    costo.name = QStringLiteral("Costo");
    costo.column = QStringLiteral("UltimoCosto");
    costo.mask = QStringLiteral("#,##0.00");
    costo.x = 100;
    ReportElement nombre = costo;
    nombre.name.clear();
    nombre.column = QStringLiteral("Nombre");
    nombre.mask.clear();
    nombre.x = 20;
    ReportElement fecha = costo;
    fecha.name = QStringLiteral("Alta");
    fecha.column = QStringLiteral("FechaAlta");
    fecha.mask = QStringLiteral("dd/MM/yyyy");
    fecha.x = 150;
    // An element with no column is left out of the export entirely.
    ReportElement etiqueta;
    etiqueta.text = QStringLiteral("no es un campo");
    // The band lists the elements out of order; columns come out ordered by x (Nombre at 20,
    // UltimoCosto at 100, FechaAlta at 150), and headers use column names, not element names.
    r.bands = {{ReportBandKind::Detail, 0, 5, {costo, etiqueta, fecha, nombre}}};

    const QString csv = tdb->folder() + QStringLiteral("/detalle.csv");
    const ExportResult written = exportReportDetail(r, s, ExportFormat::Csv, csv, ui);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(written.rows, 4);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Rows are separated by CRLF, and section 0 is the header line.
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("Nombre,UltimoCosto,FechaAlta"));
    // Fields containing quotes or commas are wrapped in quotes, with each inner quote doubled.
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 1, 1),
              QStringLiteral("\"PRODUCTO \"\"1\"\", A\",0.10,05/03/2019"));
    EXPECT_EQ(
        text.section(QStringLiteral("\r\n"), 3, 3),
        QStringLiteral("\"PRODUCTO \"\"3\"\", A\",98430.40,05/03/2019")); // as printed, without grouping

    // The spreadsheet keeps amounts as numbers with the mask's format, and dates as dates, so
    // that a column can be summed.
    const QString xlsx = tdb->folder() + QStringLiteral("/detalle.xlsx");
    ASSERT_TRUE(exportReportDetail(r, s, ExportFormat::Xlsx, xlsx, ui).ok);
    QProcess p;
    // openpyxl reads the workbook back and prints each data cell tagged by type (d, n or s)
    // together with its number format, so types and formats can be compared in one string.
    p.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl,sys,datetime\nws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "def k(v):\n"
                        " if isinstance(v,datetime.datetime): return 'd:'+v.strftime('%d/%m/%Y')\n"
                        " if isinstance(v,(int,float)) and not isinstance(v,bool): return 'n:'+repr(v)\n"
                        " return 's:'+str(v)\n"
                        "print('|'.join(k(c.value)+'@'+c.number_format for r in ws.iter_rows(min_row=2) "
                        "for c in r))"),
         xlsx});
    // Waits up to 60 seconds for the Python process to finish.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Amounts are stored as numbers rounded to the mask's decimals and keep the mask as their
    // format; the date mask is carried over in the spreadsheet's lowercase form.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("s:PRODUCTO \"1\", A@General|n:0.1@#,##0.00|d:05/03/2019@dd/mm/yyyy|"
                             "s:PRODUCTO \"2\", A@General|n:0.1@#,##0.00|d:05/03/2019@dd/mm/yyyy|"
                             "s:PRODUCTO \"3\", A@General|n:98430.4@#,##0.00|d:05/03/2019@dd/mm/yyyy|"
                             "s:PRODUCTO \"4\", A@General|n:0.1@#,##0.00|d:05/03/2019@dd/mm/yyyy"));
}

TEST_F(ReportSourceTest, DemoCatalogNamesShippedFilesAndProductModulesHaveData) {
    seedDemo(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"));
    // The demo seed registers a product catalog entry at these keys; module 7 has no entry, so
    // that lookup is empty.
    const auto entry = leeReporteCatalogo(db(), 1, 0, 1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->ReporteNombre, QStringLiteral("Catálogo de Productos"));
    EXPECT_TRUE(reportesIncluidos().contains(entry->ReporteArchivo));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Capturo FROM KRVRep WHERE Sistema = 1 AND Modulo = 1")).toString(),
        QStringLiteral("CARGA INICIAL"));
    EXPECT_FALSE(leeReporteCatalogo(db(), 1, 7, 1).has_value());

    const ReportProvider* list = ReportProviders::busca(1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->datasetLabel, QStringLiteral("Table quProdG"));
    // With an empty key, the list provider returns every demo product, 30 rows.
    const ReportSources all = list->sources({db(), {}});
    ASSERT_NE(all.find(QStringLiteral("quProdG")), nullptr);
    EXPECT_EQ(all.find(QStringLiteral("quProdG"))->rowCount(), 30);

    const ReportProvider* detail = ReportProviders::busca(1, 1);
    ASSERT_NE(detail, nullptr);
    // The detail provider filters on the given product code, so it yields exactly one row.
    const ReportSources one = detail->sources({db(), QStringLiteral("000007")});
    const ReportSource* prod = one.find(QStringLiteral("taProd"));
    ASSERT_NE(prod, nullptr);
    ASSERT_EQ(prod->rowCount(), 1);
    EXPECT_EQ(prod->value(0, prod->columnIndex(QStringLiteral("Nombre"))).toString(),
              QStringLiteral("GRAVA 3/4 IN"));
    // With an empty key the detail source still returns rows, the first being 000001.
    EXPECT_EQ(detail->sources({db(), {}}).find(QStringLiteral("taProd"))->value(0, 0).toString(),
              QStringLiteral("000001"));
    EXPECT_EQ(ReportProviders::busca(6, 99), nullptr);
}
