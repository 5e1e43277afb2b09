/*
 * Tests LiberaLocks, which re-reads registered master datasets so they show rows written through
 * other connections. A pass refreshes each idle master and keeps its current row. It leaves alone
 * a master whose detail is being edited. A refresh that keeps failing is retried on a fixed wait
 * and then abandoned without a message. The timer is restarted after a pass only while it is
 * started. The fixture seeds one work and one account under it.
 */
#include "core/data/LiberaLocks.h"
#include "core/data/Dataset.h"
#include "tests/support/TestDatabase.h"

using namespace krv3;

namespace {
class LiberaLocksTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        db().execute(
            QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Nombre) VALUES ('01', '0001', 'A')"));
        db().execute(
            QStringLiteral("INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta) VALUES ('01', '0001', '100')"));
    }
};
} // namespace

TEST_F(LiberaLocksTest, IdleMastersSeeOtherUsersRows) {
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    obras.open();
    LiberaLocks release(ui);
    release.registra(&obras);
    db().execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Nombre) VALUES ('01', '0002', 'B')"));
    // The open dataset does not see the row inserted afterwards until a pass refreshes it.
    EXPECT_EQ(obras.recordCount(), 1);
    release.run();
    EXPECT_EQ(obras.recordCount(), 2);
    EXPECT_EQ(obras.text(QStringLiteral("Obra")), QStringLiteral("0001")); // stays on its row
}

TEST_F(LiberaLocksTest, MasterWithADetailBeingEditedIsLeftAlone) {
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    Dataset cuentas(db(), QStringLiteral("KRVObraCuenta"), nullptr);
    // The accounts follow the works through Oficina and Obra, so setting a value on the detail
    // puts it in Edit under the work's current row.
    cuentas.setMaster(&obras, {QStringLiteral("Oficina"), QStringLiteral("Obra")});
    obras.open();
    cuentas.setValue(QStringLiteral("Nombre"), QStringLiteral("EN CAPTURA"));
    LiberaLocks release(ui);
    release.registra(&obras);
    db().execute(QStringLiteral("INSERT INTO KRVObra (Oficina, Obra, Nombre) VALUES ('01', '0002', 'B')"));
    // While the detail is in Edit, the pass skips the master, so the new work stays unseen and the
    // typed name survives. Once the detail is posted, the next pass refreshes the master.
    release.run();
    EXPECT_EQ(obras.recordCount(), 1);
    EXPECT_EQ(cuentas.state(), Dataset::State::Edit);
    EXPECT_EQ(cuentas.text(QStringLiteral("Nombre")), QStringLiteral("EN CAPTURA"));
    cuentas.post();
    release.run();
    EXPECT_EQ(obras.recordCount(), 2);
}

TEST_F(LiberaLocksTest, AFailingRefreshIsTriedFifteenTimesThreeAndAHalfSecondsApart) {
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    obras.open();
    // Dropping the table makes every refresh fail.
    db().exec(QStringLiteral("DROP TABLE KRVObra"));
    LiberaLocks release(ui);
    EXPECT_FALSE(release.RefrescaTabla(obras));
    // 14 waits of 3500 ms between 15 attempts: the first try is made without a wait.
    EXPECT_EQ(ui.waits, 14);
    EXPECT_EQ(ui.waitedMs, 14 * 3500);
    EXPECT_TRUE(ui.messages.isEmpty()); // gives up silently
}

TEST_F(LiberaLocksTest, TimerRestartsAfterAPass) {
    Dataset obras(db(), QStringLiteral("KRVObra"), nullptr);
    obras.open();
    LiberaLocks release(ui);
    release.registra(&obras);
    release.start();
    // A pass made while started leaves the timer active and the running flag cleared. After stop,
    // a pass does not reactivate it.
    release.run();
    EXPECT_TRUE(release.isActive());
    EXPECT_FALSE(release.running());
    release.stop();
    release.run();
    EXPECT_FALSE(release.isActive());
}
