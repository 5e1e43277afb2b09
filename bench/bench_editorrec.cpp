// Processing one reception of 50 lines to credit through the reception editor, beside the same
// processing headless (the service krv3-admin reception process calls), on SQLite with the demo
// data. Prints both times and their ratio; with a folder argument it also saves pictures of the
// editor there (receditor-*.png).
// Usage: krv3_bench_editorrec [LINES] [PICTURES_FOLDER]
#include "bench/BaseBench.h"
#include "core/app/DemoSeed.h"
#include "core/app/ListaModulos.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/data/UiPort.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "ui/receptions/TfmRecCDet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace krv3;

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Unlike an all-silent port, this one also prints messages to stderr, so any notice raised while
// processing stays visible.
class BenchUiPort : public UiPort {
  public:
    void message(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void error(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool confirm(const QString&, const QString& = QString()) override { return true; }
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
};

// A pending reception of `n` lines of supplier 0001 for work 0001, all of it on one
// sub-sub-account, stored through the reception rules.
ClaveRecepcion recepcion(AppContext& ctx, int n, const QString& factura) {
    // These key columns link every detail dataset to the header. Each deeper distribution level
    // adds one more column to them.
    const QStringList k = {L("Cia"), L("Oficina"), L("NumRec")};
    Dataset rec(ctx, L("KRVRecC"));
    // The filter "1 = 0" opens the dataset with no rows read, so append starts a fresh header.
    rec.open(L("1 = 0"));
    rec.append();
    rec.setValue(L("Cia"), L("CIA1"));
    rec.setValue(L("Oficina"), L("01"));
    rec.setValue(L("Proveedor"), L("0001"));
    rec.setValue(L("ProveedorNombre"), L("PROVEEDOR"));
    rec.setValue(L("Factura"), factura);
    rec.post();
    // NumRec is read back only after post, so the number comes from posting and is never set here.
    const ClaveRecepcion r{L("CIA1"), L("01"), rec.value(L("NumRec")).toInt()};
    Dataset lineas(ctx, L("KRVRecD"));
    // The lines set no Cia, Oficina or NumRec of their own; they depend on this link to the header
    // through k.
    lineas.setMaster(&rec, k);
    lineas.open();
    // The demo's products, taken in turn.
    const QStringList productos = ctx.db.column(L("SELECT Codigo FROM KRVProducto WHERE Servicio = 0 ORDER BY Codigo"));
    for (int i = 1; i <= n; ++i) {
        lineas.append();
        // Products are taken in turn and wrap around the list. The max with 1 keeps the modulo off
        // zero when the list is empty, and value() then gives an empty code.
        lineas.setValue(L("Producto"), productos.value((i - 1) % std::max<qsizetype>(1, productos.size())));
        lineas.setValue(L("Nombre"), L("PRODUCTO DE PRUEBA"));
        lineas.setValue(L("Cantidad"), 2.0);
        lineas.setMoney(L("Costo"), Money::fromDouble(10.0 + i));
        lineas.post();
    }
    // Four levels are chained: works under the header, then accounts, sub-accounts and
    // sub-sub-accounts. Each level is opened only after its master's row has been posted.
    Dataset obras(ctx, L("KRVRecObra")), cuentas(ctx, L("KRVRecCuenta")), subs(ctx, L("KRVRecSubCuenta")),
        hojas(ctx, L("KRVRecSubSubCuenta"));
    obras.setMaster(&rec, k);
    cuentas.setMaster(&obras, k + QStringList{L("Obra")});
    subs.setMaster(&cuentas, k + QStringList{L("Obra"), L("Cuenta")});
    hojas.setMaster(&subs, k + QStringList{L("Obra"), L("Cuenta"), L("SubCuenta")});
    obras.open();
    obras.append();
    obras.setValue(L("Obra"), L("0001"));
    obras.setValue(L("ObraNombre"), L("OBRA"));
    obras.post();
    cuentas.open();
    cuentas.append();
    cuentas.setValue(L("Cuenta"), L("000200"));
    cuentas.setValue(L("Nombre"), L("CUENTA"));
    cuentas.post();
    subs.open();
    subs.append();
    subs.setValue(L("SubCuenta"), L("002"));
    subs.setValue(L("Nombre"), L("SUBCUENTA"));
    subs.post();
    hojas.open();
    hojas.append();
    hojas.setValue(L("SubSubCuenta"), L("02"));
    hojas.setValue(L("Nombre"), L("PARTIDA"));
    // The single leaf takes the header's Total as stored after the lines were posted, so the whole
    // amount sits on sub-sub-account 02.
    hojas.setValue(L("Monto"), ctx.db.scalar(L("SELECT Total FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                                             {r.Cia, r.Oficina, r.NumRec}));
    hojas.post();
    return r;
}

// A missing row yields a null value, which toInt turns into 0, so it reads as not processed.
bool procesada(AppContext& ctx, const ClaveRecepcion& r) {
    return ctx.db.scalar(L("SELECT Procesada FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                         {r.Cia, r.Oficina, r.NumRec})
               .toInt() == 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraModulos();
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50;
    // An empty folder argument means no pictures are saved.
    const QString fotos = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    bench::Base b = bench::abre(false, QString(), L("editorrec"), dir, nullptr);
    Database& db = *b.db;
    // Seeds the data before the parameters are loaded and before the work's TipoObra is read
    // below.
    seedDemoModulos(db, L("PLYHUD5072"), dir.filePath(L("documentos")), nombresModulos());
    BenchUiPort ui;
    AppContext ctx(db, ui, dir.path());
    CargaParametros(ctx);
    ctx.usuario.UserId = L("BENCH");
    ctx.usuario.Usuario = L("BENCH");
    ctx.usuario.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    // The type comes from work 0001, the same work both receptions distribute to.
    ctx.usuario.TipoObra = db.scalar(L("SELECT TipoObra FROM KRVObra WHERE Oficina = '01' AND Obra = '0001'")).toString();

    // The two receptions get identical lines and differ only by invoice, so the editor and the
    // headless call process the same amount of work.
    const ClaveRecepcion enVentana = recepcion(ctx, n, L("BENCH-V-1"));
    const ClaveRecepcion sinVentana = recepcion(ctx, n, L("BENCH-H-1"));

    TfmRecCDet d(ctx, nullptr);
    if (!d.muestra(enVentana)) {
        std::fprintf(stderr, "reception not found\n");
        return 1;
    }
    d.show();
    QApplication::processEvents();
    // This picture is saved before the timer starts, so writing the file stays out of the measure.
    if (!fotos.isEmpty()) d.grab().save(fotos + L("/receditor-productos.png"));
    QElapsedTimer t;
    t.start();
    // The editor's time includes the event pass that follows, so any repaint after processing is
    // counted.
    d.procesa(FormaProceso::Credito);
    QApplication::processEvents();
    const qint64 ventana = t.nsecsElapsed();
    t.restart();
    // The headless call processes the other reception, with nothing shown on screen.
    ProcesaRecepcion(ctx, sinVentana, FormaProceso::Credito);
    const qint64 servicio = t.nsecsElapsed();
    // If either reception is not marked processed, the run ends with status 1 and prints no times.
    if (!procesada(ctx, enVentana) || !procesada(ctx, sinVentana)) {
        std::fprintf(stderr, "a reception was not processed\n");
        return 1;
    }
    // Pictures of the processed state are taken only after both timings are done.
    if (!fotos.isEmpty()) {
        d.grab().save(fotos + L("/receditor-procesada.png"));
        d.tabs()->setCurrentIndex(TfmRecCDet::TabObras);
        QApplication::processEvents();
        d.grab().save(fotos + L("/receditor-obras.png"));
        d.tabs()->setCurrentIndex(TfmRecCDet::TabCuentas);
        d.tabsCuentas()->setCurrentIndex(2);
        QApplication::processEvents();
        d.grab().save(fotos + L("/receditor-cuentas.png"));
    }
    // The ratio is editor time over headless time, for example 120 ms / 80 ms = 1.50. It is
    // printed as 0 when the headless time is 0.
    std::printf("lines %d: editor %.1f ms, headless %.1f ms, ratio %.2f\n", d.lineas().recordCount(), ventana / 1e6,
                servicio / 1e6, servicio > 0 ? double(ventana) / double(servicio) : 0.0);
    return 0;
}
