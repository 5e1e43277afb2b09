// The exports of a list and the rows a report reads, over stored rows of every column type: the
// bytes written are fixed here, so reading the rows another way (streamed, fewer columns) must
// give exactly the same files.
#include "core/data/GridExport.h"
#include "core/data/QueryTableModel.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReportSource.h"
#include "core/data/ReporteModulo.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportDetailExport.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportMask.h"
#include "core/reports/ReportRenderer.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>

using namespace krv3;

namespace {

// Eleven product columns ordered by `Codigo`, so every export lists the rows 000001 to 000004 in
// that order.
const QString kSql = QStringLiteral(
    "SELECT Codigo, Nombre, Especificaciones, Servicio, PorcIva, Costo, UltimoCosto, UltimaEntrada, "
    "Existencia, FechaAlta, FechaAltaHora FROM KRVProducto ORDER BY Codigo");

class ExportaFlujoTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // `TipoProducto`, `Unidad`, `Modelo` and `Moneda` are stored too, although `kSql` reads
        // none of them.
        const QString insert = QStringLiteral(
            "INSERT INTO KRVProducto (Codigo, Nombre, Especificaciones, Servicio, PorcIva, Costo, "
            "UltimoCosto, UltimaEntrada, Existencia, FechaAlta, FechaAltaHora, TipoProducto, Unidad, "
            "Modelo, Moneda) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // A default QVariant, bound below wherever a column must be NULL.
        const QVariant null;
        // Row 1 tests escaping: a quote, comma, semicolon and newline in `Nombre`, a tab and CRLF
        // in `Especificaciones`, a negative four-decimal cost, an eleven-digit cost, a leap-day
        // timestamp and a fractional stock.
        db().execute(insert, {QStringLiteral("000001"), QStringLiteral("Tubo \"3/4\", codo; línea\nnueva"),
                              QStringLiteral("tab\taquí\r\nfin"), 1, 16, QStringLiteral("-1234.5678"),
                              QStringLiteral("12345678901.2345"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)),
                              2.5, QDate(2019, 3, 5), QTime(8, 5, 0), QStringLiteral("MATERIAL"),
                              QStringLiteral("PZA"), QStringLiteral("M-1"), QStringLiteral("PESOS")});
        // Row 2 is NULL in every column `kSql` reads except `Codigo`, so each format's empty cell
        // is fixed.
        db().execute(insert, {QStringLiteral("000002"), null, null, null, null, null, null, null, null, null,
                              null, QStringLiteral("MATERIAL"), null, null, null});
        // Row 3 has accented letters, apostrophes, HTML markup with an entity, a text starting
        // with "=", zeros, small and negative fractions, the last second of 1999 and a midnight
        // time.
        db().execute(insert, {QStringLiteral("000003"), QStringLiteral("Ñandú ÁÉÍÓÚ 'apóstrofo' <b>&amp;"),
                              QStringLiteral("=1+2"), 0, 0, QStringLiteral("0.01"), QStringLiteral("-0.5"),
                              QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 1234567.125,
                              QDate(2000, 1, 1), QTime(0, 0, 0), QStringLiteral("SERVICIO"),
                              QStringLiteral("KG"), QStringLiteral("M,2"), QStringLiteral("DOLARES")});
        // Row 4 has padding spaces kept in `Nombre`, an empty `Modelo`, a very large negative cost
        // and a negative fractional stock.
        db().execute(insert, {QStringLiteral("000004"), QStringLiteral("  espacios  "), QString(), 1, 8,
                              QStringLiteral("-99999999.9999"), QStringLiteral("0"),
                              QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)), -0.1, QDate(2026, 12, 14),
                              QTime(23, 59, 0), QStringLiteral("SERVICIO"), QStringLiteral("LT"),
                              QStringLiteral(""), QStringLiteral("EUROS")});
    }

    // Every call writes to the same file, so its bytes are read back before the next call
    // overwrites it. An empty `columns` exports every column, and each export must report 4 rows.
    QByteArray exported(const QAbstractItemModel& model, ExportFormat format, const std::vector<int>& columns = {}) {
        const QString path = QDir(tdb->folder()).filePath(QStringLiteral("lista.out"));
        const ExportResult r = exportModel(model, format, path, ui, QStringLiteral("Productos"), columns);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows, 4);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    void listModel(QueryTableModel& model) {
        // The header labels hold a comma and quotes, so each format must escape header text as
        // well as cells.
        model.setHeaders({{QStringLiteral("Costo"), QStringLiteral("Costo, $")},
                          {QStringLiteral("Nombre"), QStringLiteral("Descripción \"larga\"")}});
        // Four rows with a page size of 3 make the model fetch a second page in the middle of an
        // export.
        model.setPageSize(3); // the rows span two pages
        model.setQuery(kSql);
        // This assertion returns only from this helper; the calling test keeps running.
        ASSERT_EQ(model.rowCount(), 4);
    }
};

// What each export wrote for these rows before the rows were streamed (see fixtures below).
#include "tests/db/ExportaFlujoFixtures.inc"

// Writes what was produced beside the test for a person to compare (KRV3_CAPTURE=folder).
void capture(const QString& name, const QByteArray& bytes) {
    // Nothing is written unless `KRV3_CAPTURE` names a folder.
    const QString folder = qEnvironmentVariable("KRV3_CAPTURE");
    if (folder.isEmpty()) return;
    // The file name ends with `KRV3_TEST_ENGINE`, so captures from the SQLite and PostgreSQL runs
    // don't overwrite each other.
    QFile f(QDir(folder).filePath(name + QLatin1Char('.') + QString::fromLatin1(qgetenv("KRV3_TEST_ENGINE"))));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Dumps a source as one line of column names joined by "|", then one line per row. Each cell is
// written as type name, ":" and then "NULL" or its report text, so a change of type shows even
// when the text stays the same.
QString dumpOf(const ReportSource& s) {
    QString out = s.columnNames().join(QLatin1Char('|')) + QLatin1Char('\n');
    for (int r = 0; r < s.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < s.columnNames().size(); ++c) {
            const QVariant v = s.value(r, c);
            // An invalid QVariant has a meta type with no name, which is written as "-".
            cells << QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "-") + QLatin1Char(':') +
                         (v.isNull() ? QStringLiteral("NULL") : formatReportValue(v, QString()));
        }
        out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace

// The four file formats and the clipboard text must equal the stored fixtures byte for byte.
TEST_F(ExportaFlujoTest, AListExportWritesTheSameBytesAsBefore) {
    QueryTableModel model(db());
    listModel(model);
    const std::pair<ExportFormat, const char*> cases[] = {{ExportFormat::Csv, kListaCsv},
                                                         {ExportFormat::Tsv, kListaTsv},
                                                         {ExportFormat::Html, kListaHtml},
                                                         {ExportFormat::Text, kListaTxt}};
    for (const auto& [format, expected] : cases) {
        // The trace records the format as its enum number, so a failure names which export
        // differed.
        SCOPED_TRACE(int(format));
        const QByteArray bytes = exported(model, format);
        // The capture is written before the comparison, so a mismatch can be inspected even when
        // the expectation fails.
        capture(QStringLiteral("lista%1").arg(int(format)), bytes);
        EXPECT_EQ(bytes, QByteArray(expected));
    }
    const QByteArray clipboard = modelAsClipboardText(model).toUtf8();
    capture(QStringLiteral("clipboard"), clipboard);
    EXPECT_EQ(clipboard, QByteArray(kListaClipboard));
}

// Every text format read from the lazy list gives the bytes of the same cells held in memory.
TEST_F(ExportaFlujoTest, EveryTextFormatOfAListMatchesTheRowsHeldInMemory) {
    QueryTableModel model(db());
    listModel(model);
    // Sized from the model after `listModel`, so both pages are already read. `data()` copies only
    // the display role.
    QStandardItemModel copy(model.rowCount(), model.columnCount());
    for (int c = 0; c < model.columnCount(); ++c)
        copy.setHeaderData(c, Qt::Horizontal, model.headerData(c, Qt::Horizontal));
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            copy.setData(copy.index(r, c), model.data(model.index(r, c)));
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Html, ExportFormat::Text}) {
        SCOPED_TRACE(int(f));
        // Equal bytes show that reading cells page by page from the database gives the same output
        // as holding them all in memory.
        EXPECT_EQ(exported(model, f), exported(copy, f));
    }
}

// The rows a report reads, from a statement and from a list, value by value with their types, and
// the product catalog report over them: its detail rows exported and its pages' texts.
// A grid exports the columns it shows, in the order it shows them, whatever its statement reads.
TEST_F(ExportaFlujoTest, AListExportWritesOnlyTheColumnsShownInTheirOrder) {
    QueryTableModel model(db());
    listModel(model);
    ASSERT_GT(model.columnCount(), 3);
    // Third column first, then the first column; the expected output is a two-column copy built in
    // that same order.
    const std::vector<int> shown = {2, 0};
    QStandardItemModel copy(model.rowCount(), int(shown.size()));
    for (int i = 0; i < int(shown.size()); ++i)
        copy.setHeaderData(i, Qt::Horizontal, model.headerData(shown[size_t(i)], Qt::Horizontal));
    for (int r = 0; r < model.rowCount(); ++r)
        for (int i = 0; i < int(shown.size()); ++i)
            copy.setData(copy.index(r, i), model.data(model.index(r, shown[size_t(i)])));
    for (ExportFormat f : {ExportFormat::Csv, ExportFormat::Tsv, ExportFormat::Html, ExportFormat::Text}) {
        SCOPED_TRACE(int(f));
        const QByteArray bytes = exported(model, f, shown);
        EXPECT_EQ(bytes, exported(copy, f));
        // The export must also differ from the full one; with more than three columns, at least
        // one is dropped.
        EXPECT_NE(bytes, exported(model, f));
    }
}

TEST_F(ExportaFlujoTest, AReportSourceGivesTheSameRowsAsBefore) {
    // A statement's values are what each driver hands back; a list's are in the program's form.
    const bool sqlite = testEngine() == Engine::SQLite;
    // The expected dumps depend on the engine because each driver hands back its own value types.
    const QByteArray fromQuery = dumpOf(*sourceFromQuery(db(), kSql)).toUtf8();
    capture(QStringLiteral("consulta"), fromQuery);
    EXPECT_EQ(fromQuery, QByteArray(sqlite ? kFuenteConsultaSqlite : kFuenteConsultaPg));
    QueryTableModel model(db());
    listModel(model);
    const QByteArray fromModel = dumpOf(*sourceFromModel(model)).toUtf8();
    capture(QStringLiteral("modelo"), fromModel);
    EXPECT_EQ(fromModel, QByteArray(sqlite ? kFuenteListaSqlite : kFuenteListaPg));

    // Writes the included reports into the test folder, from which `PRODCAT.QR2` is loaded next.
    instalaReportesIncluidos(tdb->folder());
    ReportDefinition def;
    ASSERT_TRUE(cargaReporte(QDir(tdb->folder()).filePath(QStringLiteral("PRODCAT.QR2")),
                             {QStringLiteral("PRUEBA"), QStringLiteral("EMPRESA DE PRUEBA"), {}, {}}, &def)
                    .ok);
    // The provider is looked up by module and report; a null result stops the test before
    // `sources` is called.
    const ReportProvider* provider =
        ReportProviders::busca(ReporteModulo::SistemaProductos, ReporteModulo::Productos);
    ASSERT_NE(provider, nullptr);
    // With no column list, the sources read every column.
    const ReportSources sources = provider->sources({db(), QString()});
    const QString path = QDir(tdb->folder()).filePath(QStringLiteral("detalle.csv"));
    ASSERT_TRUE(exportReportDetail(def, sources, ExportFormat::Csv, path, ui).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray detail = f.readAll();
    capture(QStringLiteral("detalle"), detail);
    EXPECT_EQ(detail, QByteArray(kReporteDetalle));

    ReportLayoutOptions options;
    // A fixed `now`, so whatever time the pages print doesn't depend on when the test runs.
    options.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    const ReportDocument doc = layoutReport(def, sources, options);
    // The page text is the page count, then one line per drawn item with its x, y and text, in
    // page order.
    QString texts = QString::number(doc.pageCount()) + QLatin1Char('\n');
    for (const ReportPage& p : doc.pages)
        for (const ReportDrawItem& item : p.items)
            texts += QStringLiteral("%1,%2 %3\n").arg(item.rect.x()).arg(item.rect.y()).arg(item.text);
    capture(QStringLiteral("paginas"), texts.toUtf8());
    EXPECT_EQ(texts.toUtf8(), QByteArray(kReportePaginas));

    // Read keeping only the columns the report prints: the same detail rows and the same pages,
    // written page by page.
    const ReportSources kept = provider->sources({db(), QString(), columnasDeReporte(def)});
    // With only the report's columns kept, `Nombre` is read while `Especificaciones` comes back
    // invalid rather than null: the column is still named but never read.
    const ReportSource* master = kept.find(QStringLiteral("quProdG"));
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->rowCount(), 4);
    EXPECT_TRUE(master->value(0, master->columnIndex(QStringLiteral("Nombre"))).isValid());
    EXPECT_FALSE(master->value(0, master->columnIndex(QStringLiteral("Especificaciones"))).isValid());
    ASSERT_TRUE(exportReportDetail(def, kept, ExportFormat::Csv, path, ui).ok);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The narrower read must export exactly the same detail bytes as the full one.
    EXPECT_EQ(again.readAll(), QByteArray(kReporteDetalle));
    QString streamed;
    int pages = 0;
    layoutReportPages(
        def, kept, options,
        [&](const ReportPage& p, int index) {
            // Streamed pages arrive one at a time, so the count comes from the full layout. It is
            // written once, before page 0, so `streamed` has the same shape as `texts`.
            if (index == 0) streamed += QString::number(doc.pageCount()) + QLatin1Char('\n');
            for (const ReportDrawItem& item : p.items)
                streamed += QStringLiteral("%1,%2 %3\n").arg(item.rect.x()).arg(item.rect.y()).arg(item.text);
            return true;
        },
        &pages);
    // `pages` counts the pages delivered, which must equal the full layout's count.
    EXPECT_EQ(pages, doc.pageCount());
    EXPECT_EQ(streamed.toUtf8(), QByteArray(kReportePaginas));
}
