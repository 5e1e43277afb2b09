/*
 * Tests EnviaMailGlobal, which sends one message to a list of suppliers through a sender callback.
 * A UI port reports progress on each row and can stop the run. The test feeds four destinations
 * with a valid, a null, an empty and another valid address, and stops the run at chosen rows. It
 * checks who was sent to, the errors shown, the counts returned and that progress is closed once.
 */
#include "core/reports/mail/EnvioMailGlobal.h"
#include "tests/support/ScriptedUiPort.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Stops when asked for progress at the given row (-1: never) and records the statuses.
class ProgressUi : public ScriptedUiPort {
  public:
    // The row at which progress() returns false, which asks the loop to stop.
    int stopAt = -1;
    // Non-empty status texts, in the order they were posted.
    QStringList statuses;
    // How many times progressEnd was called.
    int ends = 0;
    // The status is recorded before answering, so the row at which the run stops still leaves its
    // status.
    bool progress(int done, const QString& status) override {
        if (!status.isEmpty()) statuses << status;
        return done != stopAt;
    }
    void progressEnd() override { ++ends; }
};

// Supplier codes with their addresses: valid, null, empty, valid.
QList<DestinoMail> destinos() {
    return {{QStringLiteral("0001"), QVariant(QStringLiteral("uno@prov.test"))},
            {QStringLiteral("0002"), QVariant(QMetaType::fromType<QString>())}, // null: skipped
            {QStringLiteral("0003"), QVariant(QString(QLatin1String("")))},     // empty: reaches the sender
            {QStringLiteral("0004"), QVariant(QStringLiteral("cuatro@prov.test"))}};
}

} // namespace

TEST(EnvioMailGlobalTest, NullSkippedEmptyReportedAndTheLoopGoesOn) {
    struct Case {
        const char* name;
        int stopAt;
        QStringList sentTo;
        QStringList errors;
        int enviados, fallidos, omitidos;
        bool detenido;
    };
    const QString failed = QStringLiteral("No fué Posible Enviar Email a Proveedor: ");
    // The whole list sends to rows 1, 3 and 4. The null address of 0002 is skipped and counted as
    // omitted. The empty address reaches the sender, which refuses it; the loop then adds its own
    // failure message with the supplier code and goes on. Stopping at row 2 sends only the first
    // row, after 0002 has already been omitted. Stopping at 0 sends nothing.
    const Case cases[] = {
        {"whole list",
         -1,
         {QStringLiteral("uno@prov.test"), QString(), QStringLiteral("cuatro@prov.test")},
         {QStringLiteral("Falta Alimentar la Dirección a quien se envía..."),
          failed + QStringLiteral("0003")},
         2,
         1,
         1,
         false},
        {"stopped before the third", 2, {QStringLiteral("uno@prov.test")}, {}, 1, 0, 1, true},
        {"stopped before the first", 0, {}, {}, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh UI for each case, so errors and statuses do not carry over.
        ProgressUi ui;
        ui.stopAt = c.stopAt;
        QStringList sentTo;
        MensajeGlobal m{QStringLiteral("Aviso"), {QStringLiteral("Línea 1"), QStringLiteral("Línea 2")}, {}};
        // The sender refuses an empty address the way the compose window does.
        const auto r = EnviaMailGlobal(ui, destinos(), m, [&](const QString& para, const MensajeGlobal& msg) {
            EXPECT_EQ(msg.titulo, QStringLiteral("Aviso"));
            sentTo << para;
            if (para.isEmpty()) {
                ui.error(QStringLiteral("Falta Alimentar la Dirección a quien se envía..."));
                return false;
            }
            return true;
        });
        EXPECT_EQ(sentTo, c.sentTo);
        EXPECT_EQ(ui.errors, c.errors);
        EXPECT_EQ(r.enviados, c.enviados);
        EXPECT_EQ(r.fallidos, c.fallidos);
        EXPECT_EQ(r.omitidos, c.omitidos);
        EXPECT_EQ(r.detenido, c.detenido);
        // progressEnd is called exactly once, whether the run ends or is stopped.
        EXPECT_EQ(ui.ends, 1);
        // The first row's status is posted even when the run stops at row 0.
        EXPECT_EQ(ui.statuses.first(), QStringLiteral("Proveedor: 0001"));
    }
}
