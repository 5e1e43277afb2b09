/*
 * Turns a processed purchase order into a reception that is processed at once as paid in cash,
 * either for the whole order or for one sub-sub-account row of it. AsignaEjercido checks, in
 * order: access, the order's state, whether the row is still open, and the budget together with
 * its authorizations. It then asks for the invoice data through the pide callback and validates
 * it. Inside one transaction it writes the header, the lines and the distribution, totals the
 * reception and processes it. A whole order copies every line not yet invoiced and the order's
 * full distribution. A single row gives one line and one row per level for the typed amount. A
 * refusal or failure gives an empty key.
 */
#include "core/receptions/EjercicioDirecto.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/orders/LineaOrdenRules.h"
#include "core/orders/PresupuestoOrden.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "core/receptions/TotalesRecepcion.h"

#include <QSqlQuery>

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Access right checked before anything is read.
constexpr int DerechoEjercido = 116;
// Passed to AutorizaExceso when the accounts exceed their budget.
constexpr int DerechoCuentas = 53;
// Passed to AutorizaExceso when the work exceeds its budget.
constexpr int DerechoObra = 54;

// Second argument to the confirmation boxes.
const QString Caja = QStringLiteral("Ord.Compra");
// Appended to queries whose binds start with clave(oc), in the same order Cia, Oficina, NumOC.
const QString PorOrden = QStringLiteral(" WHERE Cia = ? AND Oficina = ? AND NumOC = ?");

Binds clave(const ClaveOrden& oc) {
    return {oc.Cia, oc.Oficina, oc.NumOC};
}

// Refusals beep before the message; the caller then returns false or an empty key.
void rechaza(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.message(texto);
}

// The header columns a reception takes from its order as they stand.
const char* const ColumnasCopiadas[] = {"Moneda",       "Paridad",       "Condiciones", "ViaEmbarque", "Comprador",
                                        "Concepto",     "TipoRecepcion", "TipoDocumento", "Area",      "TipoCompra",
                                        "RequiereObra", "Contrato",      "Liga",        "Obra",        "TipoObra",
                                        "Referencia",   "Comentario"};

// When no header row is found, existe stays false and every other field keeps its default. The
// four string fields are trimmed copies of values also kept raw in copiadas.
struct Orden {
    bool existe = false;
    bool procesada = false;
    QString estatus;
    QString proveedor;
    QString moneda;
    QString referencia;
    QString obra;
    QString contrato;
    Money total;
    QVariantMap copiadas; // ColumnasCopiadas by name
};

Orden leeOrden(Database& db, const ClaveOrden& oc) {
    Orden o;
    QStringList cols;
    for (const char* c : ColumnasCopiadas)
        cols << L(c);
    // The select list follows ColumnasCopiadas, so value(4 + i) is the column cols[i]; the loop
    // below depends on that order.
    QSqlQuery q = db.exec(L("SELECT Procesada, Estatus, Proveedor, Total, %1 FROM KRVOCC").arg(cols.join(L(", "))) +
                              PorOrden,
                          clave(oc));
    // A missing order is reported to nobody: AsignaEjercido returns an empty key without a
    // message.
    if (!q.next()) return o;
    o.existe = true;
    o.procesada = q.value(0).toInt() != 0;
    o.estatus = q.value(1).toString().trimmed();
    o.proveedor = q.value(2).toString().trimmed();
    o.total = Money::fromVariant(q.value(3));
    for (int i = 0; i < cols.size(); ++i)
        o.copiadas.insert(cols[i], q.value(4 + i));
    o.moneda = o.copiadas.value(L("Moneda")).toString().trimmed();
    o.referencia = o.copiadas.value(L("Referencia")).toString().trimmed();
    o.obra = o.copiadas.value(L("Obra")).toString().trimmed();
    o.contrato = o.copiadas.value(L("Contrato")).toString().trimmed();
    return o;
}

// One sub-sub-account row of the order with what the exercise needs of it.
struct Renglon {
    // existe is false when no row matches the full code.
    bool existe = false;
    Money monto, ejercido, cancelado, ahorrado;
    QString nombre, comentario;
    // The row is open while what is exercised, cancelled and saved stays below its amount.
    // Example: monto 1000, ejercido 600, cancelado 400 gives 1000, not below 1000, so the row is
    // closed.
    bool abierto() const { return ejercido + cancelado + ahorrado < monto; }
};

// The row is matched on all four codes, including Num.
Renglon leeRenglon(Database& db, const ClaveOrden& oc, const RenglonCuentaOC& r) {
    Renglon out;
    QSqlQuery q = db.exec(L("SELECT Monto, Ejercido, MontoCancelado, MontoAhorrado, Nombre, Comentario FROM "
                            "KRVOCSubSubCuenta") +
                              PorOrden + L(" AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ? AND Num = ?"),
                          clave(oc) + Binds{r.Cuenta, r.SubCuenta, r.SubSubCuenta, r.Num});
    if (!q.next()) return out;
    out.existe = true;
    out.monto = Money::fromVariant(q.value(0));
    out.ejercido = Money::fromVariant(q.value(1));
    out.cancelado = Money::fromVariant(q.value(2));
    out.ahorrado = Money::fromVariant(q.value(3));
    out.nombre = q.value(4).toString();
    out.comentario = q.value(5).toString();
    return out;
}

// The preconditions on the order's state, each refusal told.
bool revisaEstado(AppContext& ctx, const Orden& o, bool completa) {
    // Checked in this order: not processed, then cancelled, then, for a whole order only, already
    // partly or fully received. A single row can therefore still be exercised on a partly received
    // order.
    if (!o.procesada) {
        rechaza(ctx, L("La Ord.Compra NO Está Procesada. No Factible..."));
        return false;
    }
    if (o.estatus == QLatin1String("Cancelada")) {
        rechaza(ctx, L("La Ord.Compra Está Cancelada. No Factible..."));
        return false;
    }
    if (completa && (o.estatus == QLatin1String("Parc.Recibido") || o.estatus == QLatin1String("Tot.Recibido"))) {
        rechaza(ctx, L("La Ord.Compra YA tiene Estatus de Parc.Recibido ó Tot.Recibido. No Factible..."));
        return false;
    }
    return true;
}

// The budget checks with their authorizations; false when the exercise stops.
bool revisaPresupuesto(AppContext& ctx, const ClaveOrden& oc, const AlcanceEjercicio& alcance) {
    // With a row given, the account check covers only that row. A result outside the budget stops
    // the exercise unless AutorizaExceso grants the excess.
    const ResultadoPresupuesto cuentas = ValidaPresupuestoCuentasOC(ctx, oc, alcance.renglon);
    if (!cuentas.dentro &&
        !AutorizaExceso(ctx, DerechoCuentas, L("¿ Desea Continuar con Cuentas que Exceden Presupuesto ?"),
                        L("Autorización para Continuar con Cuentas que Exceden Presupuesto en Ord.Compra: ") +
                            oc.texto()))
        return false;
    // For one row the work budget is not checked at all.
    if (alcance.renglon) return cuentas.valido;
    const ResultadoPresupuesto obra = ValidaPresupuestoObraOC(ctx, oc);
    if (!obra.dentro && !AutorizaExceso(ctx, DerechoObra, L("¿ Desea Continuar con Obra que Excede Presupuesto ?"),
                                        L("Autorización para Continuar con Obra que Excede Presupuesto en Ord.Compra: ") +
                                            oc.texto()))
        return false;
    // The answer is the two valido flags. An authorization only gets past the dentro flags.
    return cuentas.valido && obra.valido;
}

// Only "Transferencia", "Cheque" and "Efectivo" are proposed. Any other stored form gives an empty
// proposal, which RevisaDatosEjercicio refuses unless the user picks a form.
QString formaDeProveedor(Database& db, const QString& oficina, const QString& proveedor) {
    const QString forma = db.scalar(L("SELECT FormaPago FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                                    {oficina, proveedor})
                              .toString()
                              .trimmed();
    for (const char* f : {"Transferencia", "Cheque", "Efectivo"})
        if (forma == L(f)) return forma;
    return QString();
}

// Posts a new row of a reception table with the values given; a failure is told with the text
// and the database message, and throws.
void agrega(AppContext& ctx, Dataset& ds, const std::vector<std::pair<const char*, QVariant>>& valores,
            const QString& error) {
    // Any failure leaves no pending row. A database error is reported with the dataset and becomes
    // Abort. An Abort raised while posting also cancels and propagates. Either one reaches the
    // transaction block in AsignaEjercido, which then commits nothing.
    try {
        ds.append();
        for (const auto& [columna, valor] : valores)
            ds.setValue(L(columna), valor);
        ds.post();
    } catch (const DbError& e) {
        reportaErrorBD(ctx, error, e, &ds);
        ds.cancel();
        throw Abort();
    } catch (const Abort&) {
        ds.cancel();
        throw;
    }
}

// A sub-sub-account row of the reception keeps the Num of the order's row it comes from: the
// order's exercised amount is matched row by row on it. The rules number a new row after the
// last of its sub-account; the row just stored takes the order's number back.
void conservaNum(AppContext& ctx, const Dataset& ds, const QVariant& num) {
    // Nothing is done when the rules already gave the order's number. Otherwise the stored row is
    // found by its current Num and renumbered. For example, if the rules gave 2 and the order's
    // row is 5, the row with Num 2 becomes 5.
    if (ds.value(L("Num")).toInt() == num.toInt()) return;
    ctx.db.execute(L("UPDATE KRVRecSubSubCuenta SET Num = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND Obra = ? "
                     "AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ? AND Num = ?"),
                   {num.toInt(), ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumRec")), ds.value(L("Obra")),
                    ds.value(L("Cuenta")), ds.value(L("SubCuenta")), ds.value(L("SubSubCuenta")), ds.value(L("Num"))});
}

// The reception header from the order and the dialog; its key.
ClaveRecepcion agregaCabecera(AppContext& ctx, const ClaveOrden& oc, const Orden& o, const DatosEjercicio& d,
                              const QString& comentario, bool completa) {
    // Opened on a filter that matches nothing, so the dataset only takes new rows and loads none;
    // the other writers do the same.
    Dataset ds(ctx, L("KRVRecC"));
    ds.open(L("1 = 0"));
    // agrega sets the values in list order. The Area fallback and the Referencia and Comentario
    // added below therefore overwrite the values copied from the order.
    std::vector<std::pair<const char*, QVariant>> v = {{"Cia", oc.Cia}, {"Oficina", oc.Oficina}, {"NumOC", oc.NumOC}};
    for (const char* c : ColumnasCopiadas)
        v.emplace_back(c, o.copiadas.value(L(c)));
    // An order captured by a user without a work type has no purchasing area; its reception
    // takes the work's type as its area, as one taken from a contract does.
    if (o.copiadas.value(L("Area")).toString().trimmed().isEmpty())
        v.emplace_back("Area", o.copiadas.value(L("TipoObra")));
    // The supplier is the one from the dialog, not the order's. Its name and term are set only
    // when it is registered in the order's office.
    QSqlQuery p = ctx.db.exec(L("SELECT Empresa, Plazo FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                              {oc.Oficina, d.proveedor});
    v.emplace_back("Proveedor", d.proveedor);
    if (p.next()) {
        v.emplace_back("ProveedorNombre", p.value(0));
        v.emplace_back("Plazo", p.value(1).toInt());
    }
    p.finish();
    // The reception keeps twenty characters of its reference.
    v.emplace_back("Referencia", (completa ? o.referencia : d.referencia).left(20));
    // Only a single row takes the row's comment; a whole order keeps the comment copied from the
    // order.
    if (!completa) v.emplace_back("Comentario", comentario);
    // Factura keeps the whole invoice reference, while Referencia is cut to twenty characters.
    v.emplace_back("Factura", d.referencia);
    v.emplace_back("Fecha", d.fecha);
    v.emplace_back("FacturaFecha", d.fecha);
    agrega(ctx, ds, v, L("Error al Insertar Recepción"));
    // NumRec is read back after posting, since the insert never sets it and the row gets its
    // number when it is stored.
    return {oc.Cia, oc.Oficina, int(ds.integer(L("NumRec")))};
}

// facturado is what has already been invoiced of the order line; lineasDeOrden compares it with
// the line's total.
struct LineaOrden {
    int orden = 0;
    QString producto, nombre, unidad, comentario, codProv, modelo;
    int servicio = 0;
    DatosLineaOC datos;
    Money facturado;
};

// Lines come in order-line order, so the reception lines are written in the same order.
std::vector<LineaOrden> leeLineas(Database& db, const ClaveOrden& oc) {
    std::vector<LineaOrden> out;
    QSqlQuery q = db.exec(L("SELECT Orden, Producto, Nombre, Unidad, Comentario, CodProv, Modelo, Servicio, Cantidad, "
                            "Costo, PorcDesc, PorcDesc2, PorcIva, RetencionIvaPorc, RetencionISRPorc, Facturado FROM "
                            "KRVOCD") +
                              PorOrden + L(" ORDER BY Orden"),
                          clave(oc));
    while (q.next()) {
        LineaOrden l;
        l.orden = q.value(0).toInt();
        l.producto = q.value(1).toString();
        l.nombre = q.value(2).toString();
        l.unidad = q.value(3).toString();
        l.comentario = q.value(4).toString();
        l.codProv = q.value(5).toString();
        l.modelo = q.value(6).toString();
        l.servicio = q.value(7).toInt();
        l.datos.cantidad = q.value(8).toDouble();
        l.datos.costo = Money::fromVariant(q.value(9));
        l.datos.porcDesc = q.value(10).toDouble();
        l.datos.porcDesc2 = q.value(11).toDouble();
        l.datos.porcIva = q.value(12).toDouble();
        l.datos.retencionIvaPorc = q.value(13).toDouble();
        l.datos.retencionISRPorc = q.value(14).toDouble();
        l.facturado = Money::fromVariant(q.value(15));
        out.push_back(l);
    }
    return out;
}

// A reception line for an order line. It keeps the order line's number, so that what it receives
// lands on that line and not on another line of the same product.
void agregaLinea(AppContext& ctx, Dataset& ds, const ClaveRecepcion& rec, const ClaveOrden& oc,
                 const QString& proveedor, const LineaOrden& l, double cantidad, Money costo, double porcDesc,
                 double porcDesc2) {
    agrega(ctx, ds,
           {{"Cia", rec.Cia},
            {"Oficina", rec.Oficina},
            {"NumRec", rec.NumRec},
            {"NumOC", oc.NumOC},
            {"Proveedor", proveedor},
            {"Producto", l.producto},
            {"Nombre", l.nombre},
            {"Cantidad", cantidad},
            {"Costo", QVariant::fromValue(costo)},
            {"PorcDesc", porcDesc},
            {"PorcDesc2", porcDesc2},
            {"Servicio", l.servicio},
            {"Unidad", l.unidad},
            {"Comentario", l.comentario},
            {"CodProv", l.codProv},
            {"Modelo", l.modelo},
            {"Orden", l.orden},
            {"PorcIva", l.datos.porcIva},
            {"RetencionIvaPorc", l.datos.retencionIvaPorc},
            {"RetencionISRPorc", l.datos.retencionISRPorc}},
           L("Error Registrando Partida: ") + l.producto);
}

// The whole order's lines, each for what it has not received. A line not received at all is
// taken as the order has it (quantity, cost and discounts); one received in part takes its
// remaining amount as one unit already discounted, so no discount applies twice.
void lineasDeOrden(AppContext& ctx, const ClaveRecepcion& rec, const ClaveOrden& oc, const QString& proveedor) {
    Dataset ds(ctx, L("KRVRecD"));
    ds.open(L("1 = 0"));
    for (const LineaOrden& l : leeLineas(ctx.db, oc)) {
        // CalculaLineaOC gives the line's total and its discounted subtotal from quantity, cost,
        // discounts and rates.
        const CalculoLineaOC c = CalculaLineaOC(l.datos);
        // A line invoiced in full, or beyond its total, is skipped.
        if (!(c.total - l.facturado > Money())) continue;
        if (l.facturado.isZero()) {
            agregaLinea(ctx, ds, rec, oc, proveedor, l, l.datos.cantidad, l.datos.costo, l.datos.porcDesc,
                        l.datos.porcDesc2);
        } else {
            // The remaining amount is the discounted subtotal less what was invoiced, with the VAT
            // taken out of it. Example: subTotal1 1000, IVA 16%, facturado 580 gives 580 / 1.16 =
            // 500, so one unit at 500 with no discount.
            const Money resto = c.subTotal1 - l.facturado.times(1.0 / (1.0 + l.datos.porcIva / 100.0));
            agregaLinea(ctx, ds, rec, oc, proveedor, l, 1, resto, 0, 0);
        }
    }
}

// A work not found gives the name "NA".
QString nombreObra(Database& db, const QString& oficina, const QString& obra) {
    const QVariant n = db.scalar(L("SELECT Nombre FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra});
    return n.isNull() ? L("NA") : n.toString();
}

// The work row of the distribution, and what each level's rows have in common.
std::vector<std::pair<const char*, QVariant>> agregaObra(AppContext& ctx, const ClaveRecepcion& rec,
                                                         const ClaveOrden& oc, const Orden& o) {
    // The returned base holds the key plus Contrato and NumOC, which every account row of this
    // reception repeats.
    Dataset ds(ctx, L("KRVRecObra"));
    ds.open(L("1 = 0"));
    const std::vector<std::pair<const char*, QVariant>> base = {{"Cia", rec.Cia},       {"Oficina", rec.Oficina},
                                                                {"NumRec", rec.NumRec}, {"Obra", o.obra},
                                                                {"Contrato", o.contrato}, {"NumOC", oc.NumOC}};
    auto v = base;
    v.emplace_back("ObraNombre", nombreObra(ctx.db, oc.Oficina, o.obra));
    agrega(ctx, ds, v, L("Error 1RecO Registrando Obra: ") + o.obra);
    return base;
}

// The order's whole distribution, level by level, with its amounts in full.
void distribucionDeOrden(AppContext& ctx, const ClaveRecepcion& rec, const ClaveOrden& oc, const Orden& o) {
    const auto base = agregaObra(ctx, rec, oc, o);
    struct Nivel {
        const char* origen;
        const char* destino;
        const char* columnas;
        int codigos;
    };
    // Each level gives its source table, its destination, the columns copied, and how many of
    // those columns are codes.
    const Nivel niveles[] = {{"KRVOCCuenta", "KRVRecCuenta", "Cuenta, Nombre, Monto", 1},
                             {"KRVOCSubCuenta", "KRVRecSubCuenta", "Cuenta, SubCuenta, Nombre, Monto", 2},
                             {"KRVOCSubSubCuenta", "KRVRecSubSubCuenta",
                              "Cuenta, SubCuenta, SubSubCuenta, Nombre, Monto, Dolares, TipoCambio, Comentario, Num", 3}};
    for (const Nivel& n : niveles) {
        const QStringList columnas = L(n.columnas).split(L(", "));
        // All rows of a level are gathered and the query is finished before the first insert.
        std::vector<std::vector<std::pair<const char*, QVariant>>> filas;
        // Rows are read in code order, with Num last at the sub-sub-account level, so they are
        // stored in that order.
        QSqlQuery q = ctx.db.exec(L("SELECT %1 FROM %2").arg(L(n.columnas), L(n.origen)) + PorOrden +
                                      L(" ORDER BY %1").arg(columnas.mid(0, n.codigos).join(L(", ")) +
                                                               (n.codigos == 3 ? L(", Num") : QString())),
                                  clave(oc));
        // The pairs keep const char* names, so each column name is taken from this static array
        // and not from the temporary split strings.
        static const char* const nombres[] = {"Cuenta",  "SubCuenta",  "SubSubCuenta", "Nombre", "Monto",
                                              "Dolares", "TipoCambio", "Comentario",   "Num"};
        while (q.next()) {
            auto v = base;
            for (int i = 0; i < columnas.size(); ++i)
                for (const char* nombre : nombres)
                    if (columnas[i] == L(nombre)) v.emplace_back(nombre, q.value(i));
            filas.push_back(v);
        }
        q.finish();
        Dataset ds(ctx, L(n.destino));
        ds.open(L("1 = 0"));
        for (const auto& v : filas) {
            QStringList codigos;
            for (int i = 0; i < n.codigos; ++i)
                codigos << v[base.size() + i].second.toString();
            const QString error = n.codigos == 1   ? L("Error 1R Registrando Cuenta: ")
                                  : n.codigos == 2 ? L("Error Registrando SubCuenta: ")
                                                   : L("Error Registrando SubSubCuenta: ");
            agrega(ctx, ds, v, error + codigos.join(L("-")));
            // At the third level Num is the last column, so v.back() holds the order row's number.
            if (n.codigos == 3) conservaNum(ctx, ds, v.back().second);
        }
    }
}

// One sub-sub-account: one line of the order's line for the amount typed and one row at each
// level of the distribution for that amount.
void desdeRenglon(AppContext& ctx, const ClaveRecepcion& rec, const ClaveOrden& oc, const Orden& o,
                  const AlcanceEjercicio& alcance, const Renglon& r, Money monto, const QString& proveedor) {
    // The line used is the one whose Orden equals alcance.lineaOC, or else the order's first line.
    const std::vector<LineaOrden> lineas = leeLineas(ctx.db, oc);
    const LineaOrden* l = lineas.empty() ? nullptr : &lineas.front();
    for (const LineaOrden& x : lineas)
        if (x.orden == alcance.lineaOC) l = &x;
    // With no line at all the refusal is told and Abort undoes the header already written.
    if (!l) {
        rechaza(ctx, L("La Ord.Compra no tiene Productos. No Factible..."));
        throw Abort();
    }
    // The amount typed is what is paid: the line's cost is what, with the line's VAT and
    // withholdings, gives that amount; it is already net of the order line's discounts.
    const double neto = 1.0 + (l->datos.porcIva - l->datos.retencionIvaPorc - l->datos.retencionISRPorc) / 100.0;
    Dataset ds(ctx, L("KRVRecD"));
    ds.open(L("1 = 0"));
    // The reception line is one unit at the typed amount divided by neto. Example: IVA 16% with no
    // withholdings gives neto 1.16, so 1160 typed becomes a cost of 1000.
    agregaLinea(ctx, ds, rec, oc, proveedor, *l, 1, monto.times(1.0 / neto), 0, 0);

    // alcance.renglon always holds a value here, since this path runs only when a row was given.
    const RenglonCuentaOC& c = *alcance.renglon;
    const auto base = agregaObra(ctx, rec, oc, o);
    const QVariant monto4 = QVariant::fromValue(monto);
    const QString nombreCuenta = ctx.db.scalar(L("SELECT Nombre FROM KRVOCCuenta") + PorOrden + L(" AND Cuenta = ?"),
                                               clave(oc) + Binds{c.Cuenta})
                                     .toString();
    const QString nombreSub =
        ctx.db.scalar(L("SELECT Nombre FROM KRVOCSubCuenta") + PorOrden + L(" AND Cuenta = ? AND SubCuenta = ?"),
                      clave(oc) + Binds{c.Cuenta, c.SubCuenta})
            .toString();
    Dataset cu(ctx, L("KRVRecCuenta"));
    cu.open(L("1 = 0"));
    auto v = base;
    v.insert(v.end(), {{"Cuenta", c.Cuenta}, {"Nombre", nombreCuenta}, {"Monto", monto4}});
    agrega(ctx, cu, v, L("Error 1R Registrando Cuenta: ") + c.Cuenta);
    Dataset sc(ctx, L("KRVRecSubCuenta"));
    sc.open(L("1 = 0"));
    v = base;
    v.insert(v.end(), {{"Cuenta", c.Cuenta}, {"SubCuenta", c.SubCuenta}, {"Nombre", nombreSub}, {"Monto", monto4}});
    agrega(ctx, sc, v, L("Error Registrando SubCuenta: ") + c.Cuenta + L("-") + c.SubCuenta);
    Dataset ss(ctx, L("KRVRecSubSubCuenta"));
    ss.open(L("1 = 0"));
    v = base;
    // The sub-sub-account row takes the typed amount with Dolares zero and TipoCambio 1, whatever
    // the order's currency.
    v.insert(v.end(), {{"Cuenta", c.Cuenta},
                       {"SubCuenta", c.SubCuenta},
                       {"SubSubCuenta", c.SubSubCuenta},
                       {"Nombre", r.nombre},
                       {"Monto", monto4},
                       {"Dolares", QVariant::fromValue(Money())},
                       {"TipoCambio", 1.0},
                       {"Comentario", r.comentario},
                       {"Num", c.Num}});
    agrega(ctx, ss, v, L("Error Registrando SubSubCuenta: ") + c.codigos());
    // The stored row is renumbered to the order row's Num, so the exercised amount lands on that
    // row.
    conservaNum(ctx, ss, c.Num);
}

} // namespace

// Cash and "Dólares" carry no bank; AsignaEjercido clears the bank for them.
bool FormaConBanco(const QString& formaPago) {
    return formaPago != QLatin1String("Efectivo") && formaPago != L("Dólares");
}

// Checks are made in order and only the first failure is told. *total is written only on success,
// and a null total is allowed.
bool RevisaDatosEjercicio(AppContext& ctx, const DatosEjercicio& d, Money* total) {
    static const QStringList formas = {L("Transferencia"), L("Cheque"),   L("Efectivo"), L("Tarjeta"),
                                       L("Cargo Automático"), L("Depósito"), L("Ajustes"),  L("Dólares")};
    const QString texto = d.total.trimmed();
    if (texto.isEmpty()) {
        rechaza(ctx, L("Es Necesario Especificar el Total..."));
        return false;
    }
    Money m;
    if (!Money::parse(texto, &m)) {
        rechaza(ctx, L("Error al Interpretar el Total..."));
        return false;
    }
    // Zero and negative totals are refused.
    if (!(m > Money())) {
        rechaza(ctx, L("Es Necesario Especificar el Total>0..."));
        return false;
    }
    // An empty form, as formaDeProveedor proposes for unknown forms, stops here.
    if (!formas.contains(d.formaPago)) {
        rechaza(ctx, L("Es Necesario Especificar Forma de Pago..."));
        return false;
    }
    if (total) *total = m;
    return true;
}

ClaveRecepcion AsignaEjercido(AppContext& ctx, const ClaveOrden& oc, const AlcanceEjercicio& alcance,
                              const PideDatosEjercicio& pide, const AvanceEjercicio& avance) {
    const auto paso = [&](const char* texto) {
        if (avance) avance(L("Asignando Ejercido...") + L(texto));
    };
    // A whole order is exercised when no row is given.
    const bool completa = !alcance.renglon.has_value();
    // The access check comes before any read, and its refusal is told by VerificaAcceso.
    if (!VerificaAcceso(ctx.usuario, DerechoEjercido, ctx.ui)) return {};
    ClaveRecepcion rec;
    // This outer catch reports database errors from the reads and checks made before the
    // transaction.
    try {
        const Orden o = leeOrden(ctx.db, oc);
        if (!o.existe) return {};
        if (!revisaEstado(ctx, o, completa)) return {};
        Renglon renglon;
        if (!completa) {
            renglon = leeRenglon(ctx.db, oc, *alcance.renglon);
            // A row not found returns an empty key without a message.
            if (!renglon.existe) return {};
            if (!renglon.abierto()) {
                rechaza(ctx, L("La SubSub-Cta. ya está Ejercida. No Factible..."));
                return {};
            }
        }
        if (!revisaPresupuesto(ctx, oc, alcance)) return {};
        if (!ctx.ui.confirm(completa ? L("¿ Desea Asignar como Ejercido la O.C. Completa ?")
                                     : L("¿ Desea Asignar como Ejercido la SubSub-Cta. seleccionada ?"),
                            Caja))
            return {};

        PropuestaEjercicio propuesta;
        // The proposal holds the order's total, or the row's full amount, with two decimals. Only
        // a single row's total can be edited.
        propuesta.datos.total = (completa ? o.total : renglon.monto).toString(2);
        propuesta.datos.formaPago = formaDeProveedor(ctx.db, oc.Oficina, o.proveedor);
        propuesta.datos.referencia = o.referencia;
        propuesta.datos.fecha = ctx.db.serverNow().date();
        propuesta.datos.proveedor = o.proveedor;
        propuesta.moneda = o.moneda;
        propuesta.oficina = oc.Oficina;
        propuesta.totalEditable = !completa;
        // Without a pide callback the dialog counts as cancelled.
        const std::optional<DatosEjercicio> datos = pide ? pide(propuesta) : std::nullopt;
        if (!datos) return {};
        Money monto;
        if (!RevisaDatosEjercicio(ctx, *datos, &monto)) return {};
        if (!ctx.ui.confirm(L("¿ Acepta Datos ?"), L("Asignar como Ejercido"))) return {};
        DatosEjercicio d = *datos;
        d.proveedor = d.proveedor.trimmed();
        d.referencia = d.referencia.trimmed();
        // An invalid date takes the server date proposed in the dialog.
        if (!d.fecha.isValid()) d.fecha = propuesta.datos.fecha;
        if (!FormaConBanco(d.formaPago)) d.banco.clear();

        // From here on one unit: the reception, its payment and every amount, or nothing.
        bool hecho = false;
        // Kept so that it is reported after the transaction block ends.
        std::optional<DbError> fallo;
        {
        // Leaving this block without commit writes nothing of the reception, its payment or its
        // amounts.
        Transaction t(ctx.db);
        try {
            paso("");
            paso(completa ? "AsignaOCparaRec" : "Registrando Recepción");
            rec = agregaCabecera(ctx, oc, o, d, renglon.comentario, completa);
            if (completa) {
                lineasDeOrden(ctx, rec, oc, d.proveedor);
                distribucionDeOrden(ctx, rec, oc, o);
            } else {
                desdeRenglon(ctx, rec, oc, o, alcance, renglon, monto, d.proveedor);
            }
            paso("CalculaTotalRecC");
            // A failed total or processing becomes Abort, so nothing is committed.
            if (!CalculaTotalRecC(ctx, rec)) throw Abort();
            paso("Procesando RecC");
            // Processed as cash with the dialog's form, bank and invoice reference.
            if (!ProcesaRecepcionAutorizada(ctx, rec, FormaProceso::Contado, {d.formaPago, d.banco, d.referencia}))
                throw Abort();
            paso("UsuarioLog");
            ctx.RegistraLogUsuario((completa ? L("Asignó como Ejercido OC: ") : L("Asignó como Ejercido SubSubCta OC: ")) +
                                       oc.texto(),
                                   false);
            // hecho is set only after the commit succeeds.
            t.commit();
            hecho = true;
        } catch (const Abort&) {
        } catch (const DbError& e) {
            fallo = e;
        }
        }
        // Told once the unit is undone, so that the failure's audit row is kept.
        if (fallo) reportaErrorBD(ctx, L("Error al Asignar Ejercido Ord.Compra: ") + oc.texto(), *fallo);
        // Every failed attempt, refused or erroneous, leaves an error row in the user log, and the
        // key is cleared.
        if (!hecho) {
            ctx.RegistraLogUsuario(L("Error al Asignar Ejercido Ord.Compra: ") + oc.texto(), true);
            rec = {};
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Leer la Base de Datos"), e);
        rec = {};
    }
    // The progress callback always receives "-" at the end, whether the exercise succeeded or not.
    if (avance) avance(L("-"));
    // Each failure path has cleared rec, so only a stored reception goes on to be announced.
    if (rec.NumRec <= 0) return {};
    // The announcement lists the order and supplier tables too, since processing the reception
    // updates them.
    ctx.avisos.anuncia({L("KRVRecC"), L("KRVRecD"), L("KRVRecPago"), L("KRVOCC"), L("KRVOCD"), L("KRVProveedor")});
    ctx.ui.message(L("Se Generó Recepción ") + rec.texto() + L(" Ligada a O.C."));
    return rec;
}

} // namespace krv3
