#pragma once
// The program around a list benchmark: its arguments, a fresh database with the schema, an
// administrator with every right, and the schema dropped from the server afterwards; and the
// list's grid alone timed over two filters.
#include "bench/BaseBench.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/DefinicionLista.h"
#include "core/data/ListQuery.h"
#include "core/session/Usuarios.h"
#include "ui/app/ListaVentanas.h"
#include "ui/common/ListGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace krv3::bench {

// Runs mide(pg, ctx, rows) over a new database named nombre. The arguments are
// "sqlite [ROWS]" or "pg CONNINFO_ENV_VAR [ROWS]" (rows 200000 when not given); without a
// display named the toolkit runs offscreen. Returns the program's exit code.
inline int ejecutaLista(int argc, char** argv, const QString& nombre,
                        const std::function<void(bool pg, AppContext& ctx, int filas)>& mide) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    return ejecutaBench(nombre, 200000, [&](bool pg, Base& b, QTemporaryDir& dir, int filas) {
        SilentUiPort ui;
        AppContext ctx(*b.db, ui, dir.path());
        CargaParametros(ctx);
        bool ok = false;
        ctx.usuario.NivelAcceso = Usuarios::nivelAccesoDe(QStringLiteral("all"), &ok);
        ctx.usuario.Tipo = QStringLiteral("ADMINISTRADOR");
        mide(pg, ctx, filas);
        return 0;
    });
}

// The list's grid alone (1280 x 800): nanoseconds to its first painted page under the first
// filter, then to the page after reloading under the second. construye(query, n) fills the
// query with filter n (0 or 1).
struct TiemposGrid {
    qint64 primera = 0;
    qint64 segunda = 0;
};
inline TiemposGrid mideGrid(AppContext& ctx, const DefinicionLista& definicion,
                            const std::function<void(ListQuery&, int)>& construye) {
    TiemposGrid r;
    ListGrid own(ctx, Navigator::Movement);
    own.setDefinicion(definicion);
    own.setCamposClave(definicion.claves);
    construye(own.query(), 0);
    own.resize(1280, 800);
    QElapsedTimer t;
    t.start();
    own.reload();
    own.show();
    own.grab();
    r.primera = t.nsecsElapsed();
    construye(own.query(), 1);
    t.start();
    own.reload();
    own.grab();
    r.segunda = t.nsecsElapsed();
    return r;
}

} // namespace krv3::bench
