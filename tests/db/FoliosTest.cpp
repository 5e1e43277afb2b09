/*
 * Checks the number counters against a live test database. SiguienteFolio advances one column of
 * the single KRVFolio row. FolioOficina reads or advances a column of one office's row. FolioCia
 * keeps one counter per company and year and starts a new year at 1. The fixture starts with
 * FolioProducto at 41 and office '01' at 7 and 0. A failure yields nullopt and a message through
 * the scripted UI, and clients drawing on separate connections at the same time must never get the
 * same number.
 */
#include "core/data/Folios.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

#include <mutex>
#include <thread>

using namespace krv3;

namespace {
class FoliosTest : public DbTest {
  protected:
    // DbTest::SetUp may skip the test when no database is available, and inserting rows after a
    // skip would fail, so the seed rows are written only after that check.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        db().execute(QStringLiteral(
            "INSERT INTO KRVFolio (Sistema, FolioProducto, FolioRequisicion) VALUES ('KRV', 41, 0)"));
        db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre, FolioObra, FolioOrdenCompra) "
                                    "VALUES ('01', 'MATRIZ', 7, 0)"));
    }
};
} // namespace

// The stored value is read back as 43 after two draws from 41, so each call saves the number it
// returns as the new counter value.
TEST_F(FoliosTest, SiguienteFolioAdvancesAndStores) {
    EXPECT_EQ(SiguienteFolio(*ctx, QStringLiteral("FolioProducto")), 42);
    EXPECT_EQ(SiguienteFolio(*ctx, QStringLiteral("FolioProducto")), 43);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProducto FROM KRVFolio")).toInt(), 43);
}

// With the counter row gone there is nothing to advance: the call yields no number, reports the
// column by name in the message and beeps at least once.
TEST_F(FoliosTest, MissingCounterRowGivesNoNumber) {
    db().execute(QStringLiteral("DELETE FROM KRVFolio"));
    EXPECT_EQ(SiguienteFolio(*ctx, QStringLiteral("FolioProducto")), std::nullopt);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Error al Asignar Folio: 'FolioProducto'."));
    EXPECT_GE(ui.beeps, 1);
}

// The first name carries SQL text, and "Clave" is a real column but not a counter. The counter
// still reads 41 afterwards, so neither refused call updated anything.
TEST_F(FoliosTest, UnknownCounterColumnIsRefusedBeforeAnySql) {
    EXPECT_EQ(SiguienteFolio(*ctx, QStringLiteral("FolioProducto = 0 --")), std::nullopt);
    EXPECT_EQ(FolioOficina(*ctx, QStringLiteral("01"), QStringLiteral("Clave"), true), std::nullopt);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioProducto FROM KRVFolio")).toInt(), 41);
}

// With false the call only reads the stored value (7). With true it stores and returns 7 + 1. The
// later read sees 8, and no call shows a message.
TEST_F(FoliosTest, FolioOficinaReadsOrAdvances) {
    EXPECT_EQ(FolioOficina(*ctx, QStringLiteral("01"), QStringLiteral("FolioObra"), false), 7);
    EXPECT_EQ(FolioOficina(*ctx, QStringLiteral("01"), QStringLiteral("FolioObra"), true), 8);
    EXPECT_EQ(FolioOficina(*ctx, QStringLiteral("01"), QStringLiteral("FolioObra"), false), 8);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Office 77 has no row. The message names both the column and the office, and the office count
// stays at 1, so advancing never creates a missing office.
TEST_F(FoliosTest, FolioOficinaForAnUnknownOfficeNamesColumnAndOffice) {
    EXPECT_EQ(FolioOficina(*ctx, QStringLiteral("77"), QStringLiteral("FolioOrdenCompra"), true),
              std::nullopt);
    EXPECT_EQ(ui.messages,
              QStringList{QStringLiteral("Error al Extrar Folio FolioOrdenCompra de Oficina: 77")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina")).toInt(), 1);
}

// 2026 is drawn twice (1, then 2) and 2027 starts again at 1. The two KRVCiaFolio rows show that
// each company and year pair gets its own row.
TEST_F(FoliosTest, FolioCiaCreatesTheYearAndCounts) {
    EXPECT_EQ(FolioCia(*ctx, QStringLiteral("CIA1"), QStringLiteral("FolioContrato"), 2026), 1);
    EXPECT_EQ(FolioCia(*ctx, QStringLiteral("CIA1"), QStringLiteral("FolioContrato"), 2026), 2);
    EXPECT_EQ(FolioCia(*ctx, QStringLiteral("CIA1"), QStringLiteral("FolioContrato"), 2027), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KRVCiaFolio")).toInt(), 2);
}

TEST_F(FoliosTest, ConcurrentClientsNeverShareANumber) {
    constexpr int Clients = 4;
    constexpr int Draws = 250;
    std::mutex mutex;
    std::vector<qint64> numbers;
    std::vector<QString> failures;
    std::vector<std::thread> threads;
    // The settings are read once, before the threads start. Each thread then opens its own
    // connection and AppContext, so the draws really compete in the database and not on one shared
    // connection.
    const ConnectionSettings settings = tdb->settings();
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&] {
            try {
                auto conn = Database::open(settings);
                ScriptedUiPort port;
                AppContext client(*conn, port, tdb->folder());
                std::vector<qint64> mine;
                // Each thread keeps its numbers in a local vector and takes the mutex only once,
                // to merge at the end, so the draws themselves never wait on the test's own lock.
                for (int i = 0; i < Draws; ++i) {
                    const auto n =
                        FolioOficina(client, QStringLiteral("01"), QStringLiteral("FolioOrdenCompra"), true);
                    if (n) mine.push_back(*n);
                }
                std::lock_guard lock(mutex);
                numbers.insert(numbers.end(), mine.begin(), mine.end());
                // Any message the scripted port received counts as a failure, because a refused or
                // failed draw would only show up there.
                for (const QString& m : port.messages)
                    failures.push_back(m);
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                failures.push_back(QString::fromUtf8(e.what()));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front().toStdString());
    // 4 clients × 250 draws must produce 1000 numbers. Because the office counter starts at 0,
    // distinct draws give a maximum of 1000 and a stored counter of 1000.
    ASSERT_EQ(numbers.size(), size_t(Clients * Draws));
    QSet<qint64> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), Clients * Draws);
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), Clients * Draws);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FolioOrdenCompra FROM KRVOficina")).toInt(),
              Clients * Draws);
}
