/*
 * Checks that record rules refuse a record whose required field is missing. The save call returns
 * false and names the field, exactly one message is shown, a beep sounds unless the case turns it
 * off, the dataset stays in insert state and no row is stored. SetUp seeds an office, the
 * counters, the parameters and one supplier. It then loads the parameters into the context and
 * gives the user full access. A second test stores a complete survey to show that the same path
 * succeeds once the date is present.
 */
#include "core/catalogs/ProductoRules.h"
#include "core/catalogs/ProveedorRules.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/session/Usuarios.h"
#include "core/works/ObraRules.h"
#include "tests/support/TestDatabase.h"

#include <functional>

using namespace krv3;

namespace {
class CamposRequeridosTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        // The office, counter and parameter rows are inserted before CargaParametros is given the
        // context.
        db().execute(QStringLiteral("INSERT INTO KRVOficina (Clave, FolioProveedor) VALUES ('01', 0)"));
        db().execute(QStringLiteral("INSERT INTO KRVFolio (Sistema, FolioProducto) VALUES ('KRV', 0)"));
        db().execute(QStringLiteral("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, ProveedorDigitos, "
                                    "OficinaDefault) VALUES ('KRV', 16, 'PESOS', 4, '01')"));
        db().execute(
            QStringLiteral("INSERT INTO KRVProveedor (Oficina, Clave, Empresa) VALUES ('01', '0001', "
                           "'ACEROS')"));
        CargaParametros(*ctx);
        bool ok = false;
        // nivelAccesoDe turns the text "all" into an access level. The ok flag it sets is not
        // checked here.
        ctx->usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx->usuario.Usuario = QStringLiteral("ANA LOPEZ");
        // Clears what setup produced, so each test counts only its own messages and beeps.
        ui.clear();
    }
    // The table name is pasted into the SQL text, so only fixed literals are passed to it.
    int filas(const char* tabla) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)).toInt();
    }
};
} // namespace

// Each table's rules refuse a record whose required field is empty, say which, and name the
// field so the window puts the cursor there; nothing is stored and the record stays in edit.
TEST_F(CamposRequeridosTest, EachRefusalNamesItsFieldAndStoresNothing) {
    // Opened on supplier 0001 so the survey rules have a master record to read.
    Dataset proveedor(db(), QStringLiteral("KRVProveedor"), nullptr); // the master, only read
    proveedor.open(QStringLiteral("Clave = '0001'"));
    ProductoRules producto(*ctx);
    ProveedorRules prov(*ctx);
    ProveedorCalificacionRules encuesta(*ctx, proveedor);
    ObraRules obra(*ctx);
    const struct Caso {
        const char* nombre;
        const char* tabla;
        Rules* rules;
        std::function<void(Dataset&)> llena; // leaves exactly one required field empty
        const char* campo;
        const char* mensaje;
        // Defaults to one beep. The three work cases set it to false because they expect none.
        bool beep = true;
    } casos[] = {
        {"producto sin nombre", "KRVProducto", &producto,
         [](Dataset& ds) { ds.setValue(QStringLiteral("Modelo"), QStringLiteral("M3")); }, "Nombre",
         "Falta Alimentar el Nombre del Producto. No Factible..."},
        {"producto sin modelo", "KRVProducto", &producto,
         [](Dataset& ds) { ds.setValue(QStringLiteral("Nombre"), QStringLiteral("ARENA")); }, "Modelo",
         "Falta Alimentar el Modelo del Producto. No Factible..."},
        {"proveedor sin empresa", "KRVProveedor", &prov,
         [](Dataset& ds) { ds.setValue(QStringLiteral("Empresa"), QStringLiteral("   ")); }, "Empresa",
         "Falta capturar la Empresa del Proveedor."},
        {"proveedor sin oficina", "KRVProveedor", &prov,
         [](Dataset& ds) {
             ds.setValue(QStringLiteral("Empresa"), QStringLiteral("CEMENTOS"));
             ds.setValue(QStringLiteral("Oficina"), QString());
         },
         "Oficina", "Falta Asignar Oficina. No Factible..."},
        {"encuesta sin fecha", "KRVProveedorCalificacion", &encuesta,
         [](Dataset& ds) { ds.setValue(QStringLiteral("Calificacion"), 8.5); }, "FechaEncuesta",
         "Falta Capturar la Fecha. Verificar..."},
        {"obra sin oficina", "KRVObra", &obra,
         [](Dataset& ds) { ds.setValue(QStringLiteral("Oficina"), QString()); }, "Oficina",
         "Falta Asignar la Oficina de Obra. No Factible...", false},
        {"obra que termina antes de empezar", "KRVObra", &obra,
         [](Dataset& ds) {
             ds.setValue(QStringLiteral("MatrizAge"), 2026);
             ds.setValue(QStringLiteral("FechaInicio"), QDate(2026, 5, 1));
             ds.setValue(QStringLiteral("FechaFin"), QDate(2026, 4, 1));
         },
         "FechaInicio", "Fecha de Inicio debe ser menor a Fecha Fin. No Factible...", false},
        {"obra de matriz sin año", "KRVObra", &obra,
         [](Dataset& ds) {
             ds.setValue(QStringLiteral("FechaInicio"), QDate(2026, 4, 1));
             ds.setValue(QStringLiteral("FechaFin"), QDate(2026, 5, 1));
         },
         "MatrizAge", "Falta Asignar Matriz.Año. No Factible...", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared for each case, so messages and beeps are counted for this case alone.
        ui.clear();
        const int antes = filas(c.tabla);
        Dataset ds(db(), QString::fromLatin1(c.tabla), c.rules);
        // A condition that matches nothing opens the table empty, so append starts the only
        // record.
        ds.open(QStringLiteral("1 = 0"));
        ds.append();
        c.llena(ds);
        QString campo;
        // grabaRegistro writes the name of the refused field into campo.
        EXPECT_FALSE(grabaRegistro(ds, *ctx, QString(), &campo));
        EXPECT_EQ(campo, QLatin1String(c.campo));
        EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(ui.beeps, c.beep ? 1 : 0);
        // The record stays in insert state, so the field can be filled and the save tried again.
        EXPECT_EQ(ds.state(), Dataset::State::Insert);
        // Comparing with the count taken before the save shows that nothing was stored.
        EXPECT_EQ(filas(c.tabla), antes);
    }
}

TEST_F(CamposRequeridosTest, ASurveyWithItsDateIsStored) {
    Dataset proveedor(db(), QStringLiteral("KRVProveedor"), nullptr); // the master, only read
    proveedor.open(QStringLiteral("Clave = '0001'"));
    ProveedorCalificacionRules encuesta(*ctx, proveedor);
    Dataset ds(db(), QStringLiteral("KRVProveedorCalificacion"), &encuesta);
    ds.open(QStringLiteral("1 = 0"));
    ds.append();
    ds.setValue(QStringLiteral("Calificacion"), 8.5);
    // The date is given as a QDateTime at midnight rather than a QDate.
    ds.setValue(QStringLiteral("FechaEncuesta"), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    QString campo;
    // On failure the collected messages are joined with '|' into the report.
    EXPECT_TRUE(grabaRegistro(ds, *ctx, QString(), &campo))
        << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(campo.isEmpty());
    EXPECT_EQ(filas("KRVProveedorCalificacion"), 1);
}
