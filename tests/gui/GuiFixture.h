#pragma once

#include "core/common/PasswordCipher.h"
#include "core/data/CargaParametros.h"
#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/session/Usuarios.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTest>

namespace krv3 {

// A demo database, its parameters loaded, and a session with the given access positions.
class GuiTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        seedDemoModulos(db(), QStringLiteral("PLYHUD5072"), tdb->folder() + QStringLiteral("/documentos"),
                        demoModules());
        // Each test lays out its own products.
        db().execute(QStringLiteral("DELETE FROM KRVProducto"));
        db().execute(QStringLiteral("UPDATE KRVFolio SET FolioProducto = 0"));
        CargaParametros(*ctx);
        ctx->usuario.UserId = QStringLiteral("TEST");
        ctx->usuario.Usuario = QStringLiteral("USUARIO PRUEBA");
        grant(QStringLiteral("all"));
        ui.clear();
    }
    // The modules whose demo rows the windows under test read: every one unless a test names fewer.
    virtual QStringList demoModules() const { return nombresModulos(); }
    void grant(const QString& positions) {
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(positions, &ok);
    }
    void addProducts(int n, const QString& prefix = QStringLiteral("PRODUCTO")) {
        Transaction t(db());
        for (int i = 1; i <= n; ++i)
            db().execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Modelo, Moneda, "
                                        "UltimoCosto, Servicio, TipoProducto) "
                                        "VALUES (?, ?, ?, 'PESOS', ?, ?, ?)"),
                         {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("%1 %2").arg(prefix).arg(i), QStringLiteral("MOD%1").arg(i % 3),
                          QStringLiteral("%1.50").arg(i), i % 5 == 0 ? 1 : 0,
                          i % 2 ? QStringLiteral("MATERIAL") : QStringLiteral("HERRAMIENTA")});
        t.commit();
    }
};

} // namespace krv3
