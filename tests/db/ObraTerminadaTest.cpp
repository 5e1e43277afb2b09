/*
 * Proves that a work with status TERMINADA refuses every change to its account tree and its budget
 * entries, whichever path the change takes. The fixture stores one finished work with a full
 * branch, a budget entry and an empty leaf, and it can snapshot every affected table as sorted
 * text. Each path is a callable that must end in Abort after exactly one refusal message and one
 * beep, with no question asked and the snapshot unchanged. The work is then reactivated to show
 * that the same operations go through.
 */
#include "core/data/Dataset.h"
#include "core/session/Usuarios.h"
#include "core/works/ObraRules.h"
#include "core/works/OperacionesObra.h"
#include "tests/support/MoneyLiteral.h"
#include "tests/support/TestDatabase.h"

#include <QSqlRecord>

#include <functional>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A finished work with one full branch of its tree and a budget entry, and an empty leaf.
class ObraTerminadaTest : public DbTest {
  protected:
    // Digit widths 3, 2 and 2 match the stored codes '001', '01' and '01'. The user holds the
    // positions the other paths need, so only the work's status can cause a refusal.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ctx->parametros.SICDigitosCuenta = 3;
        ctx->parametros.SICDigitosSubCuenta = 2;
        ctx->parametros.SICDigitosSubSubCuenta = 2;
        ctx->usuario.Usuario = S("ANA LOPEZ");
        bool ok = false;
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(S("41,45,46"), &ok);
        // The work's budget of 100 equals its single entry, so the stored totals already agree
        // before any path runs.
        db().execute(S("INSERT INTO KRVObra (Oficina, Obra, Nombre, Estatus, FechaInicio, FechaFin, "
                       "Presupuesto) VALUES ('01', '0001', 'OBRA', 'TERMINADA', ?, ?, 100)"),
                     {QDate(2026, 1, 1), QDate(2026, 12, 31)});
        // The second leaf has no budget and no children, so only the work's status can stop it
        // being deleted.
        const char* const nodos[] = {
            "INSERT INTO KRVObraCuenta (Oficina, Obra, Cuenta, Nombre, Presupuesto) VALUES ('01', "
            "'0001', '001', 'CUENTA', 100)",
            "INSERT INTO KRVObraSubCuenta (Oficina, Obra, Cuenta, SubCuenta, Nombre, Presupuesto) VALUES "
            "('01', '0001', '001', '01', 'SUB', 100)",
            "INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre, "
            "Presupuesto) VALUES ('01', '0001', '001', '01', '01', 'HOJA', 100)",
            "INSERT INTO KRVObraSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, Nombre) "
            "VALUES ('01', '0001', '001', '01', '02', 'VACIA')",
        };
        for (const char* sql : nodos)
            db().execute(S(sql));
        db().execute(S("INSERT INTO KRVObraPresupuesto (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta, "
                       "Fecha, Presupuesto) VALUES ('01', '0001', '001', '01', '01', ?, 100)"),
                     {QDate(2026, 2, 1)});
        // Starts the UI record empty, so the checks that follow count only what each path
        // produces.
        ui.clear();
    }

    // Every row of the work's tables, so that any change shows.
    QString estado() {
        QString out;
        // The rows of each table are sorted, so the snapshot does not depend on the order the
        // database returns them. KRVUsuarioLog is included, so an audit line written for a refused
        // change would also show up.
        for (const char* t : {"KRVObra", "KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta",
                              "KRVObraPresupuesto", "KRVUsuarioLog"}) {
            QSqlQuery q = db().exec(S("SELECT * FROM %1").arg(S(t)));
            QStringList rows;
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(S("|"));
            }
            rows.sort();
            out += S(t) + S(":\n") + rows.join(S("\n")) + S("\n");
        }
        return out;
    }

    // A dataset of one table of the tree, restricted to rows of the work.
    struct Tabla {
        // Declared before ds, so the dataset, which holds a raw pointer to these rules, is
        // destroyed first.
        std::unique_ptr<Rules> rules;
        std::unique_ptr<Dataset> ds;
    };
    Tabla tabla(int nivel, const QString& where = QString()) {
        Tabla t;
        // Levels 0 to 2 are the three account tables, handled as NivelCuenta(nivel + 1); level 3
        // is the budget entries.
        if (nivel < 3)
            t.rules = std::make_unique<CuentaObraRules>(*ctx, NivelCuenta(nivel + 1));
        else
            t.rules = std::make_unique<PresupuestoObraRules>(*ctx);
        static const char* const tablas[] = {"KRVObraCuenta", "KRVObraSubCuenta", "KRVObraSubSubCuenta",
                                             "KRVObraPresupuesto"};
        t.ds = std::make_unique<Dataset>(db(), S(tablas[nivel]), t.rules.get());
        // Without a filter, the dataset holds every row of work 01-0001.
        t.ds->open(where.isEmpty() ? S("Oficina = '01' AND Obra = '0001'") : where);
        return t;
    }
    // Appends a row with every key typed (no master), as a tool would.
    static void nuevoSinMaestro(Dataset& ds, int nivel) {
        ds.append();
        const char* const keys[] = {"Cuenta", "SubCuenta", "SubSubCuenta"};
        ds.setValue(S("Oficina"), S("01"));
        ds.setValue(S("Obra"), S("0001"));
        // A budget entry gets all three codes, and an account level gets as many codes as its
        // depth. Every code is '09', so the new row matches no existing one.
        for (int k = 0; k < std::min(nivel + 1, 3); ++k)
            ds.setValue(S(keys[k]), S("09"));
        if (nivel < 3)
            ds.setValue(S("Nombre"), S("NUEVA"));
        else
            ds.setValue(S("Fecha"), QDate(2026, 3, 1));
        ds.post();
    }
};

TEST_F(ObraTerminadaTest, NoAccountOrBudgetEntryOfAFinishedWorkChangesWhateverThePath) {
    const QString refused = S("La Obra 01-0001 está en Estatus TERMINADA. No Factible Modificar sus Cuentas "
                              "ni su Presupuesto...");
    const char* const niveles[] = {"cuenta", "subcuenta", "subsubcuenta", "presupuesto"};
    // Each path is named for the failure output. Helpers that report a refusal by returning false
    // are made to throw Abort, so every path is checked in the same way.
    struct Path {
        std::string name;
        std::function<void()> run; // throws Abort or returns after a refused operation
    };
    std::vector<Path> paths;
    for (int n = 0; n < 4; ++n) {
        const std::string nivel = niveles[n];
        paths.push_back(
            {nivel + " added under its master", [this, n] {
                 // The work (or the parent node) is the master: refused at once.
                 Tabla t = tabla(n);
                 // The master is the work for accounts and the parent table for deeper levels; for
                 // budget entries it is the sub-sub-account.
                 Dataset padre(db(), n == 0 ? S("KRVObra")
                                            : (n == 1   ? S("KRVObraCuenta")
                                               : n == 2 ? S("KRVObraSubCuenta")
                                                        : S("KRVObraSubSubCuenta")),
                              nullptr);
                 padre.open(S("Oficina = '01' AND Obra = '0001'"));
                 // The link columns grow with depth: Oficina and Obra for accounts, and all five
                 // key columns for budget entries.
                 const QStringList links =
                     QStringList{S("Oficina"), S("Obra"), S("Cuenta"), S("SubCuenta"), S("SubSubCuenta")}.mid(
                         0, n + 2);
                 t.ds->setMaster(&padre, links);
                 t.ds->open();
                 t.ds->append();
             }});
        paths.push_back({nivel + " added with its keys typed", [this, n] {
                             Tabla t = tabla(n);
                             nuevoSinMaestro(*t.ds, n);
                         }});
        paths.push_back({nivel + " edited", [this, n] {
                             Tabla t = tabla(n);
                             ASSERT_GT(t.ds->recordCount(), 0);
                             if (n < 3)
                                 t.ds->setValue(S("Nombre"), S("OTRO NOMBRE"));
                             else
                                 t.ds->setMoney(S("Presupuesto"), m("250"));
                             t.ds->post();
                         }});
        paths.push_back({nivel + " deleted", [this, n] {
                             // The empty leaf has no children: only the work's status keeps it.
                             Tabla t = tabla(n, n == 2 ? S("Oficina = '01' AND Obra = '0001' AND "
                                                           "SubSubCuenta = '02'")
                                                       : QString());
                             // Levels 0 and 1 also have children here, yet the expected message is
                             // the status refusal, so the status check comes before the children
                             // check.
                             ASSERT_EQ(t.ds->recordCount(), 1);
                             if (n < 3) {
                                 if (!EliminaCuentaObra(*ctx, *t.ds)) throw Abort();
                             } else {
                                 t.ds->remove();
                             }
                         }});
    }
    // A yes answer is queued, yet no question is expected at all, because the status refusal comes
    // before any confirmation.
    paths.push_back({"presupuesto deleted from the editor", [this] {
                         Tabla t = tabla(3);
                         ui.confirmAnswers = {true};
                         if (!BorraPresupuestoObra(*ctx, false, *t.ds)) throw Abort();
                     }});

    // Taken once before all 17 paths, so a change left behind by any path also fails the
    // comparisons of the paths after it.
    const QString antes = estado();
    for (const Path& p : paths) {
        ui.clear();
        EXPECT_THROW(p.run(), Abort) << p.name;
        EXPECT_EQ(ui.messages, QStringList{refused}) << p.name;
        EXPECT_TRUE(ui.questions.isEmpty()) << p.name; // refused before anything is asked
        EXPECT_EQ(ui.beeps, 1) << p.name;
        EXPECT_EQ(estado(), antes) << p.name;
    }

    // Reactivated, the same work takes changes again and rolls them up.
    db().execute(S("UPDATE KRVObra SET Estatus = 'ACTIVA'"));
    ui.clear();
    // Once the status is set back, editing the entry to 250 rolls up into the work's budget, and
    // the empty leaf can be deleted.
    Tabla t = tabla(3);
    t.ds->setMoney(S("Presupuesto"), m("250"));
    t.ds->post();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(S("|")).toStdString();
    EXPECT_EQ(Money::fromVariant(db().scalar(S("SELECT Presupuesto FROM KRVObra"))), m("250"));
    Tabla hoja = tabla(2, S("Oficina = '01' AND Obra = '0001' AND SubSubCuenta = '02'"));
    EXPECT_TRUE(EliminaCuentaObra(*ctx, *hoja.ds));
}

} // namespace
