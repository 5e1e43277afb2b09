/*
 * Tests the checks RegistroModulos::puedeAbrir makes before a module opens, and the lock
 * InstanciaUnica takes in a directory. puedeAbrir first tests the user's access position for the
 * module, and a refusal there shows a message. It then tests the modules marked open with
 * setExiste against the wanted one, and a refusal there only beeps. Only one InstanciaUnica at a
 * time acquires the lock of a directory, and the lock is free again once its holder is gone.
 */
#include "core/session/Modulos.h"
#include "core/session/InstanciaUnica.h"
#include "core/data/RegUsuario.h"
#include "tests/support/ScriptedUiPort.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace krv3;

TEST(Modulos, OrdersAndReceptionsExcludeEachOtherAndPaymentsWaitForReceptions) {
    RegUsuario u;
    // Every one of the 255 positions is granted, so in this table only the exclusions between
    // modules can refuse.
    u.NivelAcceso = QString(255, QLatin1Char('1'));
    struct Case {
        std::vector<Modulo> open;
        Modulo wanted;
        bool allowed;
    } cases[] = {
        {{}, Modulo::OrdenesCompra, true},
        {{Modulo::Recepciones}, Modulo::OrdenesCompra, false},
        {{Modulo::OrdenesCompra}, Modulo::Recepciones, false},
        {{Modulo::Recepciones}, Modulo::Pagos, false},
        {{Modulo::OrdenesCompra}, Modulo::Pagos, true},
        {{Modulo::Pagos}, Modulo::Recepciones, true},
        {{Modulo::Recepciones, Modulo::Productos}, Modulo::Proveedores, true},
        {{Modulo::Productos}, Modulo::Productos, true}, // shown again, not refused
    };
    for (const Case& c : cases) {
        // A fresh registry for each case keeps open flags from carrying over between cases.
        RegistroModulos r;
        for (Modulo m : c.open)
            r.setExiste(m, true);
        ScriptedUiPort ui;
        EXPECT_EQ(r.puedeAbrir(c.wanted, u, ui), c.allowed) << infoModulo(c.wanted).comando;
        EXPECT_TRUE(ui.messages.isEmpty()); // an exclusion only beeps
        // Each refusal beeps exactly once, and an allowed module makes no sound.
        EXPECT_EQ(ui.beeps, c.allowed ? 0 : 1);
    }
    // Closing the blocking window lifts the refusal.
    RegistroModulos r;
    r.setExiste(Modulo::Recepciones, true);
    ScriptedUiPort ui;
    EXPECT_FALSE(r.puedeAbrir(Modulo::OrdenesCompra, u, ui));
    r.setExiste(Modulo::Recepciones, false);
    EXPECT_TRUE(r.puedeAbrir(Modulo::OrdenesCompra, u, ui));
}

TEST(Modulos, AccessPositionComesFirst) {
    RegUsuario u;
    // 120 granted positions, padded to 255 with the rest refused. Pagos needs position 151, beyond
    // them, while OrdenesCompra's position lies within the first 120.
    u.NivelAcceso = RegUsuario::normalizaNivelAcceso(QString(120, QLatin1Char('1')));
    RegistroModulos r;
    ScriptedUiPort ui;
    EXPECT_FALSE(r.puedeAbrir(Modulo::Pagos, u, ui));
    // The refusal message names the position that was checked.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Nivel de Acceso 151 Restringido")});
    EXPECT_TRUE(r.puedeAbrir(Modulo::OrdenesCompra, u, ui));
}

TEST(InstanciaUnica, OneCopyAtATimeAndADeadOwnerDoesNotBlock) {
    QTemporaryDir dir;
    {
        InstanciaUnica first(dir.path());
        ASSERT_TRUE(first.adquiere());
        // The first object still holds the lock, so a second one on the same directory is refused.
        InstanciaUnica second(dir.path());
        EXPECT_FALSE(second.adquiere());
    }
    // Both objects left scope at the closing brace, and that released the lock for this one.
    InstanciaUnica again(dir.path());
    EXPECT_TRUE(again.adquiere());

    // A lock left by a process that no longer runs.
    QTemporaryDir other;
    InstanciaUnica probe(other.path());
    // path() gives the lock file's location before anything is acquired, so the file can be
    // written by hand.
    QFile f(probe.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The hand-written lock carries this machine's host name as its last line, so it looks like a
    // lock from this same host, and adquiere must still succeed.
    f.write(QByteArray("2147483000\nkrv3\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    EXPECT_TRUE(probe.adquiere());
}
