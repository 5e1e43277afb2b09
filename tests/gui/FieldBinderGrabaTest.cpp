#include "core/data/Dataset.h"
#include "tests/gui/GuiFixture.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/FieldBinder.h"

#include <QLineEdit>
#include <QWidget>

using namespace krv3;

class FieldBinderGrabaTest : public GuiTest {
  protected:
    QStringList demoModules() const override { return {}; }
};

// A store goes through the field checks first; where the store refuses a bound field, the cursor
// goes to that field, and the caller hears of every stop.
TEST_F(FieldBinderGrabaTest, AStoreRunsTheChecksFirstAndPutsTheCursorWhereItWasRefused) {
    const struct {
        const char* caso;
        const char* presupuesto; // typed in the amount box
        bool guardaAcepta;
        const char* campoRechazado;
        bool esperado;
        int llamadas;         // how many times the store ran
        const char* enfocado; // the box with the cursor afterwards
    } casos[] = {
        {"accepted", "1500", true, "", true, 1, "edOtro"},
        {"unreadable amount", "12x", true, "", false, 0, "edPresupuesto"},
        {"refused named field", "1500", false, "Nombre", false, 1, "edNombre"},
        {"refused unbound field", "1500", false, "Comentario", false, 1, "edOtro"},
    };
    for (const auto& c : casos) {
        Dataset ds(db(), QStringLiteral("KRVObraCuenta"), nullptr);
        ds.open(QStringLiteral("Oficina = 'XX'"));
        QWidget ventana;
        FieldBinder binder(ds, &ventana);
        auto* nombre = new QLineEdit(&ventana);
        nombre->setObjectName(QStringLiteral("edNombre"));
        auto* presupuesto = new CampoNumero(ReglaNumero::importe(), &ventana);
        presupuesto->setObjectName(QStringLiteral("edPresupuesto"));
        auto* otro = new QLineEdit(&ventana);
        otro->setObjectName(QStringLiteral("edOtro"));
        binder.bind(nombre, QStringLiteral("Nombre"));
        binder.bind(presupuesto, QStringLiteral("Presupuesto"));
        ds.append();
        binder.refresh();
        presupuesto->setText(QString::fromUtf8(c.presupuesto));
        otro->setFocus();
        ui.clear();
        int llamadas = 0;
        const bool r = binder.graba(ui, [&](QString* campo) {
            ++llamadas;
            if (!c.guardaAcepta) *campo = QString::fromUtf8(c.campoRechazado);
            return c.guardaAcepta;
        });
        EXPECT_EQ(r, c.esperado) << c.caso;
        EXPECT_EQ(llamadas, c.llamadas) << c.caso;
        ASSERT_NE(ventana.focusWidget(), nullptr) << c.caso;
        EXPECT_EQ(ventana.focusWidget()->objectName(), QString::fromUtf8(c.enfocado)) << c.caso;
        // Only the field checks speak; what the store refused it told itself.
        EXPECT_EQ(ui.messages.isEmpty(), c.llamadas > 0) << c.caso;
    }
}
