// Opening the purchase-order editor on one order of 500 lines distributed over 500 sub-sub-account
// rows: the header, the lines grid and the three distribution grids read and shown, on SQLite.
// Usage: krv3_bench_editoroc [LINES]   (QT_QPA_PLATFORM=offscreen is set when no display is named)
#include "bench/BaseBench.h"
#include "core/app/ListaModulos.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/UiPort.h"
#include "ui/common/DatasetGrid.h"
#include "ui/orders/TfmOCDet.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace krv3;

namespace {

// Turns each UTF-8 literal into a QString; every SQL text and string value below goes through it.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Lets the editor run with no person present: messages are dropped, errors go to stderr, every
// confirmation is answered yes, any choice returns -1 and waits return at once.
class BenchUiPort : public UiPort {
  public:
    void message(const QString&) override {}
    void error(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool confirm(const QString&, const QString& = QString()) override { return true; }
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
};

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform only when neither variable is set, so the widgets can still be
    // built and painted without a display and a platform the user names is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraModulos();
    // A count that does not parse becomes 0 through toInt, which seeds a header with zero totals
    // and no rows. With the argument 200, SubTotal is 20000, Iva 3200 and Total 23200.
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    bench::Base b = bench::abre(false, QString(), L("editoroc"), dir, nullptr);
    Database& db = *b.db;
    {
        // All seed rows go in one transaction, committed before the context and the editor are
        // built.
        Transaction t(db);
        db.execute(L("INSERT INTO KRVParam (Sistema, PorcIva, MonedaBase, CiaDefault, OficinaDefault) VALUES "
                     "('KRV', 16, 'PESOS', 'CIA1', '01')"));
        db.execute(L("INSERT INTO KRVOficina (Clave, Nombre, FolioOrdenCompra) VALUES ('01', 'CENTRO', 1)"));
        db.execute(L("INSERT INTO KRVProveedor (Oficina, Clave, Empresa, Activo) VALUES ('01', '0001', 'PROVEEDOR', 1)"));
        // The header totals match the lines: each line is 1 × 100 at 16%, so SubTotal is 100n, Iva
        // 16n and Total 116n. MontoCuentas equals Total, as do the single account row and
        // sub-account row below.
        db.execute(L("INSERT INTO KRVOCC (Cia, Oficina, NumOC, Proveedor, ProveedorNombre, Procesada, Estatus, Moneda, "
                     "Paridad, Fecha, Liga, Obra, Referencia, SubTotal, Iva, Total, MontoCuentas) VALUES ('CIA1', '01', "
                     "1, '0001', 'PROVEEDOR', 0, 'NP', 'PESOS', 1, ?, 'OBRA', '0001', 'REF', ?, ?, ?, ?)"),
                   {QDate(2026, 4, 6), 100.0 * n, 16.0 * n, 116.0 * n, 116.0 * n});
        // The last argument matches the ten columns listed, and each add passes ten values in that
        // order. The flush after the loop comes before the commit.
        bench::Cargador lineas(db,
                               L("INSERT INTO KRVOCD (Cia, Oficina, NumOC, Orden, Producto, Nombre, Cantidad, Unidad, "
                                 "Costo, PorcIva)"),
                               10);
        // Orden runs from 1 to n, and the product code is i padded to six digits: i = 7 gives
        // "000007".
        for (int i = 1; i <= n; ++i)
            lineas.add({L("CIA1"), L("01"), 1, i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                        L("PRODUCTO DE PRUEBA CON UN NOMBRE LARGO"), 1.0, L("PZA"), 100.0, 16.0});
        lineas.flush();
        // One account and one sub-account carry the whole 116n, while each of the n
        // sub-sub-account rows carries 116, so every level sums to the same amount.
        db.execute(L("INSERT INTO KRVOCCuenta (Cia, Oficina, NumOC, Cuenta, Nombre, Monto, Obra) VALUES ('CIA1', '01', 1, "
                     "'000100', 'CUENTA', ?, '0001')"),
                   {116.0 * n});
        db.execute(L("INSERT INTO KRVOCSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, Nombre, Monto, Obra) VALUES "
                     "('CIA1', '01', 1, '000100', '001', 'SUBCUENTA', ?, '0001')"),
                   {116.0 * n});
        bench::Cargador hojas(db,
                              L("INSERT INTO KRVOCSubSubCuenta (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, "
                                "Num, Nombre, Monto, Obra)"),
                              10);
        // SubSubCuenta cycles through "01".."99" while Num counts the cycles, which keeps each
        // pair distinct: i = 1 gives "01"/1, i = 99 gives "99"/1 and i = 100 gives "01"/2.
        for (int i = 1; i <= n; ++i)
            hojas.add({L("CIA1"), L("01"), 1, L("000100"), L("001"), QStringLiteral("%1").arg((i - 1) % 99 + 1, 2, 10,
                                                                                             QLatin1Char('0')),
                       (i - 1) / 99 + 1, L("PARTIDA"), 116.0, L("0001")});
        hojas.flush();
        t.commit();
    }
    BenchUiPort ui;
    AppContext ctx(db, ui, dir.path());
    CargaParametros(ctx);
    ctx.usuario.UserId = L("BENCH");
    ctx.usuario.Usuario = L("BENCH");
    // Gives the user an access string of '1' characters as long as RegUsuario::AccessLength.
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));

    // One timer spans three phases. crear covers construction alone, abrir − crear covers loading
    // and showing order 1, and cuentas − abrir covers switching to the sub-sub-account grid.
    QElapsedTimer t;
    t.start();
    TfmOCDet d(ctx, nullptr);
    const qint64 crear = t.nsecsElapsed();
    // Asks for the seeded order by Cia, Oficina and NumOC. If it is not found, the run ends with
    // status 1 and prints no times.
    if (!d.muestra({L("CIA1"), L("01"), 1})) {
        std::fprintf(stderr, "order not found\n");
        return 1;
    }
    d.show();
    // Runs pending show and paint events so that they fall inside the measured span.
    QApplication::processEvents();
    const qint64 abrir = t.nsecsElapsed();
    d.tabs()->setCurrentIndex(TfmOCDet::TabCuentas);
    // Inner tab index 2 is the grid read through nivel(2), which holds the n sub-sub-account rows
    // counted in the report.
    d.tabsCuentas()->setCurrentIndex(2);
    QApplication::processEvents();
    const qint64 cuentas = t.nsecsElapsed();
    // The counts printed beside the times show how much was loaded: records in the lines dataset,
    // rows in the lines grid's model, and records at distribution level 2.
    std::printf("lines %d rows %d distribution %d: window %.1f ms, open and show %.1f ms, sub-sub-account tab %.1f ms\n",
                d.lineas().recordCount(), d.gridLineas()->view()->model()->rowCount(), d.nivel(2).recordCount(),
                crear / 1e6, (abrir - crear) / 1e6, (cuentas - abrir) / 1e6);
    return 0;
}
