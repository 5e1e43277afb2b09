#include "core/orders/LineaOrdenRules.h"

#include "core/catalogs/ProveedorRules.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Renumera.h"
#include "core/orders/ClaveOrden.h"
#include "core/orders/TotalesOrden.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

[[noreturn]] void rechaza(AppContext& ctx, const QString& message, const char* campo) {
    ctx.ui.beep();
    ctx.ui.message(message);
    throw Abort(L(campo));
}

// The order's header as a new line sees it: the master's current row when the line dataset
// follows the headers, else the stored header of the line's key.
struct CabeceraLinea {
    QVariant cia, oficina, numOC, proveedor;
};

CabeceraLinea cabeceraDe(AppContext& ctx, const Dataset& ds) {
    const Dataset* m = ds.master();
    if (m && m->table().name.compare(L("KRVOCC"), Qt::CaseInsensitive) == 0 &&
        (m->recNo() >= 0 || m->isEditing()))
        return {m->value(L("Cia")), m->value(L("Oficina")), m->value(L("NumOC")), m->value(L("Proveedor"))};
    CabeceraLinea c{ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC")), QVariant()};
    c.proveedor = ctx.db.scalar(L("SELECT Proveedor FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                                {c.cia, c.oficina, c.numOC});
    return c;
}

ClaveOrden claveDe(const Dataset& ds, bool deleted) {
    const auto v = [&](const char* c) { return deleted ? ds.deletedValue(L(c)) : ds.value(L(c)); };
    return {v("Cia").toString(), v("Oficina").toString(), v("NumOC").toInt()};
}

void actualizaTotales(AppContext& ctx, const ClaveOrden& oc) {
    // A recompute that fails undoes the line's change with it: the totals never miss a line.
    if (!ActualizaTotalesOC(ctx, oc)) throw Abort();
}

} // namespace

CalculoLineaOC CalculaLineaOC(const DatosLineaOC& d) {
    CalculoLineaOC c;
    const double descuentos = (1.0 - d.porcDesc / 100.0) * (1.0 - d.porcDesc2 / 100.0);
    const double conIva = 1.0 + d.porcIva / 100.0;
    c.costoUCDesc = d.costo.times(descuentos);
    c.costoCIva = d.costo.times(conIva);
    c.costoCIvaCDesc = c.costoUCDesc.times(conIva);
    // The quantity meets the cost with the discounts in one product, as the order's sums take it.
    c.subTotal1 = d.costo.times(d.cantidad * descuentos);
    c.totalIva = c.subTotal1.times(d.porcIva / 100.0);
    c.retencionISR = c.subTotal1.times(d.retencionISRPorc / 100.0);
    c.retencionIva = c.subTotal1.times(d.retencionIvaPorc / 100.0);
    c.total = c.subTotal1 + c.totalIva - c.retencionISR - c.retencionIva;
    return c;
}

void LineaOrdenRules::numera(Dataset& ds) {
    const QVariant max =
        ctx_.db.scalar(L("SELECT MAX(Orden) FROM KRVOCD WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                       {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC"))});
    ds.setValue(L("Orden"), (max.isNull() ? 0 : max.toLongLong()) + 1);
}

void LineaOrdenRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Cantidad"), 1.0);
    for (const char* c : {"Costo", "Facturado", "Pendiente", "Cancelado", "Ahorrado"})
        ds.setMoney(L(c), Money());
    for (const char* c : {"PorcDesc", "PorcDesc2", "RetencionIvaPorc", "RetencionISRPorc"})
        ds.setValue(L(c), 0.0);
    ds.setValue(L("Servicio"), 0);
    ds.setValue(L("PorcIva"), ctx_.parametros.PorcIva);
    try {
        ctx_.db.withSavepoint([&] {
            const CabeceraLinea cab = cabeceraDe(ctx_, ds);
            ds.setValue(L("Cia"), cab.cia);
            ds.setValue(L("Oficina"), cab.oficina);
            ds.setValue(L("NumOC"), cab.numOC);
            ds.setValue(L("Proveedor"), cab.proveedor);
            PorcentajesProveedor(ctx_.db, ds, cab.oficina.toString(), cab.proveedor.toString());
        });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    try {
        ctx_.db.withSavepoint([&] { numera(ds); });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
}

void LineaOrdenRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert) {
        // A line typed under a header still being added belongs to that order once it is stored
        // (its post stores the lines after it), never to the order shown before it.
        const Dataset* m = ds.master();
        if (m && m->table().name.compare(L("KRVOCC"), Qt::CaseInsensitive) == 0) {
            if (m->state() == Dataset::State::Insert)
                rechaza(ctx_, L("La Ord.Compra aún no está grabada..."), "NumOC");
            if (m->recNo() >= 0)
                for (const char* c : {"Cia", "Oficina", "NumOC"})
                    ds.setValue(L(c), m->value(L(c)));
        }
        if (ds.integer(L("NumOC")) <= 0) rechaza(ctx_, L("La Ord.Compra aún no está grabada..."), "NumOC");
    }
    // A quantity of zero or below buys nothing, or returns goods an order cannot take back.
    if (!(ds.real(L("Cantidad")) > 0)) rechaza(ctx_, L("Cantidad debe ser > 0..."), "Cantidad");
    if (ds.text(L("Producto")).trimmed().isEmpty())
        rechaza(ctx_, L("No Factible Guardar sin Código de Producto. Verificar..."), "Producto");
    // A negative cost or percent would turn the line's amounts against the order.
    if (ds.money(L("Costo")).sign() < 0)
        rechaza(ctx_, L("Costo/U no puede ser Negativo. Verificar..."), "Costo");
    static const struct {
        const char* columna;
        const char* etiqueta;
        bool hastaCien;
    } porcentajes[] = {{"PorcDesc", "% Desc.1", true},
                       {"PorcDesc2", "% Desc.2", true},
                       {"PorcIva", "% IVA", false},
                       {"RetencionIvaPorc", "% Ret.IVA", true},
                       {"RetencionISRPorc", "% Ret.ISR", true}};
    for (const auto& p : porcentajes) {
        const double v = ds.real(L(p.columna));
        if (v < 0) rechaza(ctx_, L("%1 no puede ser Negativo. Verificar...").arg(L(p.etiqueta)), p.columna);
        if (p.hastaCien && v > 100)
            rechaza(ctx_, L("%1 no puede ser Mayor a 100. Verificar...").arg(L(p.etiqueta)), p.columna);
    }
    if (ds.state() != Dataset::State::Insert) return;
    // A line whose order was given after it was added takes the order's supplier and its number now.
    if (ds.text(L("Proveedor")).trimmed().isEmpty())
        ds.setValue(L("Proveedor"),
                    ctx_.db.scalar(L("SELECT Proveedor FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND "
                                     "NumOC = ?"),
                                   {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumOC"))}));
    if (ds.value(L("Orden")).isNull() || ds.integer(L("Orden")) <= 0) numera(ds);
}

Rules::PostErrorAction LineaOrdenRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user added a line to the same order meanwhile: take the next line number.
    return reintentaConOtroNumero(ds, e, [&] {
        numera(ds);
        return true;
    });
}

void LineaOrdenRules::afterPost(Dataset& ds) {
    actualizaTotales(ctx_, claveDe(ds, false));
}

void LineaOrdenRules::afterDelete(Dataset& ds) {
    actualizaTotales(ctx_, claveDe(ds, true));
}

void LineaOrdenRules::calcFields(Dataset& ds) {
    DatosLineaOC d;
    d.cantidad = ds.real(L("Cantidad"));
    d.costo = ds.money(L("Costo"));
    d.porcDesc = ds.real(L("PorcDesc"));
    d.porcDesc2 = ds.real(L("PorcDesc2"));
    d.porcIva = ds.real(L("PorcIva"));
    d.retencionIvaPorc = ds.real(L("RetencionIvaPorc"));
    d.retencionISRPorc = ds.real(L("RetencionISRPorc"));
    const CalculoLineaOC c = CalculaLineaOC(d);
    const auto m = [&](const char* name, const Money& v) { ds.setCalc(L(name), QVariant::fromValue(v)); };
    m("CostoUCDesc", c.costoUCDesc);
    m("SubTotal1", c.subTotal1);
    m("TotalIva", c.totalIva);
    m("CostoCIva", c.costoCIva);
    m("CostoCIvaCDesc", c.costoCIvaCDesc);
    m("RetencionIva", c.retencionIva);
    m("RetencionISR", c.retencionISR);
    m("Total", c.total);
}

} // namespace krv3
