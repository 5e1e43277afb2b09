/*
 * Tests RegUsuario's access string and VerificaAcceso. Position n is granted only when character n
 * of NivelAcceso is "1". normalizaNivelAcceso drops blanks and pads or cuts the string to 255
 * characters. A refused position beeps and shows a message with its number, and EsAdministrador
 * compares Tipo exactly.
 */
#include "core/data/RegUsuario.h"
#include "tests/support/ScriptedUiPort.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace krv3;

TEST(RegUsuario, AccessStringIsCompactedAndPadded) {
    RegUsuario u;
    // "1 1 0" loses its blanks to "110" and is padded with "0" up to 255 characters.
    u.NivelAcceso = RegUsuario::normalizaNivelAcceso(QStringLiteral("1 1 0"));
    EXPECT_EQ(u.NivelAcceso.size(), 255);
    EXPECT_TRUE(u.NivelAcceso.startsWith(QLatin1String("1100")));
    EXPECT_TRUE(u.tieneAcceso(1));
    EXPECT_TRUE(u.tieneAcceso(2));
    EXPECT_FALSE(u.tieneAcceso(3));
    EXPECT_FALSE(u.tieneAcceso(255));
    // Positions count from 1, so 0 and 256 fall outside the string and are refused.
    EXPECT_FALSE(u.tieneAcceso(0));
    EXPECT_FALSE(u.tieneAcceso(256));
    EXPECT_EQ(RegUsuario::normalizaNivelAcceso(QString(300, QLatin1Char('1'))).size(), 255);
}

TEST(RegUsuario, NothingIsGrantedBeforeLogin) {
    // A default RegUsuario has no access string, so every position is refused, each with one beep
    // and one message.
    RegUsuario u;
    ScriptedUiPort ui;
    for (int p : {1, 15, 111, 255})
        EXPECT_FALSE(VerificaAcceso(u, p, ui));
    EXPECT_EQ(ui.beeps, 4);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Nivel de Acceso 1 Restringido"));
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Nivel de Acceso 255 Restringido"));
}

TEST(RegUsuario, GrantedPositionSaysNothing) {
    RegUsuario u;
    u.NivelAcceso = RegUsuario::normalizaNivelAcceso(QString(15, QLatin1Char('1')));
    ScriptedUiPort ui;
    EXPECT_TRUE(VerificaAcceso(u, 15, ui));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.beeps, 0);
    // Any character other than "1" refuses.
    u.NivelAcceso[14] = QLatin1Char('X');
    EXPECT_FALSE(VerificaAcceso(u, 15, ui));
}

TEST(RegUsuario, EsAdministradorIsExact) {
    RegUsuario u;
    u.Tipo = QStringLiteral("ADMINISTRADOR");
    EXPECT_TRUE(u.EsAdministrador());
    u.Tipo = QStringLiteral("Administrador");
    EXPECT_FALSE(u.EsAdministrador());
    u.Tipo = QStringLiteral("ADMINISTRADOR ");
    EXPECT_FALSE(u.EsAdministrador());
}
