/*
 * Builds a new reception from a processed, uncancelled purchase order inside one database
 * transaction. It reads the order header and copies its non-empty fields onto a new KRVRecC
 * header, together with the supplier's term. It then adds one KRVRecD line for each order line
 * that is not fully invoiced, with the quantity cut to the uninvoiced share. When the order has a
 * work, the order's three account levels are copied under that work into the reception's
 * distribution tables. The caller gets the new reception's key, or an empty key on a refusal or an
 * error.
 */
#include "core/receptions/RecepcionDeOrden.h"

#include "core/common/Money.h"
#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/DbError.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/UiPort.h"
#include "core/orders/LineaOrdenRules.h"

#include <QSqlQuery>

#include <cmath>

namespace krv3 {

namespace {

// Turns a UTF-8 literal into a QString, so that accented texts such as "Está" come out right.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Tells the user about a refusal with a beep and a message; it does not end the operation, so each
// caller returns right after it.
void rechaza(AppContext& ctx, const QString& texto) {
    ctx.ui.beep();
    ctx.ui.message(texto);
}

} // namespace

// Refusals, a raised Abort and database errors all return a default ClaveRecepcion; only a DbError
// is reported to the user.
ClaveRecepcion CreaRecepcionDeOrden(AppContext& ctx, const ClaveOrden& oc) {
    const Binds clave{oc.Cia, oc.Oficina, oc.NumOC};
    const QString porOrden = L(" WHERE Cia = ? AND Oficina = ? AND NumOC = ?");
    try {
        QSqlQuery o = ctx.db.exec(L("SELECT Procesada, Estatus, Proveedor, ProveedorNombre, Moneda, Paridad, "
                                    "Condiciones, ViaEmbarque, Comprador, Referencia, Comentario, Concepto, "
                                    "TipoRecepcion, TipoDocumento, Area, TipoCompra, RequiereObra, Contrato, Liga, "
                                    "Obra, TipoObra FROM KRVOCC") +
                                      porOrden,
                                  clave);
        if (!o.next()) {
            rechaza(ctx, L("No Existe Ord.Compra: ") + oc.texto());
            return {};
        }
        // A Procesada of 0 means the order is not processed, and receptions are only taken from
        // processed orders.
        if (o.value(0).toInt() == 0) {
            rechaza(ctx, L("La Ord.Compra NO Está Procesada. No Factible..."));
            return {};
        }
        if (o.value(1).toString().trimmed() == QLatin1String("Cancelada")) {
            rechaza(ctx, L("La Ord.Compra Está Cancelada. No Factible..."));
            return {};
        }
        QVariantMap cab;
        const QStringList copia = {L("Proveedor"),     L("ProveedorNombre"), L("Moneda"),     L("Paridad"),
                                   L("Condiciones"),   L("ViaEmbarque"),     L("Comprador"),  L("Referencia"),
                                   L("Comentario"),    L("Concepto"),        L("TipoRecepcion"), L("TipoDocumento"),
                                   L("Area"),          L("TipoCompra"),      L("RequiereObra"), L("Contrato"),
                                   L("Liga"),          L("Obra"),            L("TipoObra")};
        // The first two selected columns are Procesada and Estatus, so field i of copia is column
        // i + 2; the order of copia must match the SELECT list.
        for (int i = 0; i < copia.size(); ++i)
            cab.insert(copia[i], o.value(i + 2));
        // The header query is finished before the transaction opens and anything is written.
        o.finish();

        Transaction t(ctx.db);
        Dataset rec(ctx, L("KRVRecC"));
        // The filter matches no rows, so the dataset opens empty and serves only to append the new
        // header.
        rec.open(L("1 = 0"));
        rec.append();
        rec.setValue(L("Cia"), oc.Cia);
        rec.setValue(L("Oficina"), oc.Oficina);
        rec.setValue(L("NumOC"), oc.NumOC);
        for (auto it = cab.cbegin(); it != cab.cend(); ++it)
            // What the order left empty keeps the reception's own default.
            if (!it.value().isNull() && !it.value().toString().trimmed().isEmpty()) rec.setValue(it.key(), it.value());
        const QVariant plazo = ctx.db.scalar(L("SELECT Plazo FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                                             {oc.Oficina, cab.value(L("Proveedor"))});
        // A null term, whether the supplier has no row or no value, is stored as 0.
        rec.setValue(L("Plazo"), plazo.isNull() ? 0 : plazo.toInt());
        rec.post();
        // The new reception's number is read back from the posted header and becomes the key for
        // the lines, the distribution and the returned value.
        const ClaveRecepcion nueva{oc.Cia, oc.Oficina, rec.value(L("NumRec")).toInt()};

        // The lines, each for the part of the order line not yet received.
        Dataset lineas(ctx, L("KRVRecD"));
        // The lines are tied to the new header through Cia, Oficina and NumRec, so those fields
        // are not set on each line.
        lineas.setMaster(&rec, {L("Cia"), L("Oficina"), L("NumRec")});
        lineas.open();
        QSqlQuery ln = ctx.db.exec(L("SELECT Producto, Nombre, Cantidad, Costo, PorcDesc, PorcDesc2, Servicio, Unidad, "
                                     "Comentario, CodProv, Modelo, Orden, PorcIva, RetencionIvaPorc, "
                                     "RetencionISRPorc, Facturado FROM KRVOCD") +
                                       porOrden + L(" ORDER BY Orden"),
                                   clave);
        struct Linea {
            QVariantList v;
        };
        std::vector<Linea> pendientes;
        while (ln.next()) {
            // What the order line is worth, as the order's line rules compute it.
            DatosLineaOC d;
            d.cantidad = ln.value(2).toDouble();
            d.costo = Money::fromVariant(ln.value(3));
            d.porcDesc = ln.value(4).toDouble();
            d.porcDesc2 = ln.value(5).toDouble();
            d.porcIva = ln.value(12).toDouble();
            d.retencionIvaPorc = ln.value(13).toDouble();
            d.retencionISRPorc = ln.value(14).toDouble();
            // The line's worth is its total after discounts, tax and retentions, as computed by
            // the order rules, so it can be compared with the amount already invoiced.
            const Money total = CalculaLineaOC(d).total;
            const Money facturado = Money::fromVariant(ln.value(15));
            // Lines whose invoiced amount reaches or passes their total are left out of the
            // reception.
            if (total - facturado <= Money()) continue;
            Linea l;
            for (int i = 0; i < 15; ++i)
                l.v << ln.value(i);
            // Columns 0 to 14 are kept, and the total and invoiced amount are appended at
            // positions 15 and 16.
            l.v << QVariant::fromValue(total) << QVariant::fromValue(facturado);
            pendientes.push_back(l);
        }
        // Every order line is read and the query is finished before any reception line is posted.
        ln.finish();
        for (const Linea& l : pendientes) {
            const Money total = Money::fromVariant(l.v[15]);
            const Money facturado = Money::fromVariant(l.v[16]);
            double cantidad = l.v[2].toDouble();
            // What is left of the line, as a part of its quantity at the same price.
            if (facturado != Money() && total != Money())
                cantidad = std::round(cantidad * ((total - facturado).toDouble() / total.toDouble()) * 10000.0) /
                           10000.0;
            lineas.append();
            lineas.setValue(L("NumOC"), oc.NumOC);
            lineas.setValue(L("Producto"), l.v[0]);
            lineas.setValue(L("Nombre"), l.v[1]);
            lineas.setValue(L("Cantidad"), cantidad);
            lineas.setValue(L("Costo"), l.v[3]);
            const char* const campos[] = {"PorcDesc", "PorcDesc2", "Servicio", "Unidad", "Comentario", "CodProv",
                                          "Modelo",   "Orden",     "PorcIva",  "RetencionIvaPorc", "RetencionISRPorc"};
            // The names in campos match positions 4 to 14 of the line query. Null values are
            // skipped, so the reception line keeps its own defaults.
            for (int i = 0; i < 11; ++i)
                if (!l.v[4 + i].isNull()) lineas.setValue(L(campos[i]), l.v[4 + i]);
            lineas.post();
        }

        // The distribution of the order, under its work.
        const QString obra = cab.value(L("Obra")).toString();
        // Without a work the reception gets no distribution rows.
        if (!obra.isEmpty()) {
            const QVariant nombre =
                ctx.db.scalar(L("SELECT Nombre FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oc.Oficina, obra});
            Dataset obras(ctx, L("KRVRecObra"));
            obras.open(L("1 = 0"));
            obras.append();
            obras.setValue(L("Cia"), nueva.Cia);
            obras.setValue(L("Oficina"), nueva.Oficina);
            obras.setValue(L("NumRec"), nueva.NumRec);
            obras.setValue(L("Obra"), obra);
            // A work with no name row is stored under the name "NA".
            obras.setValue(L("ObraNombre"), nombre.isNull() ? L("NA") : nombre.toString());
            obras.post();
            const struct {
                const char* origen;
                const char* destino;
                const char* columnas;
            } niveles[] = {{"KRVOCCuenta", "KRVRecCuenta", "Cuenta, Nombre, Monto"},
                           {"KRVOCSubCuenta", "KRVRecSubCuenta", "Cuenta, SubCuenta, Nombre, Monto"},
                           {"KRVOCSubSubCuenta", "KRVRecSubSubCuenta",
                            "Cuenta, SubCuenta, SubSubCuenta, Nombre, Monto, Dolares, TipoCambio, Comentario, Num"}};
            for (const auto& n : niveles) {
                Dataset destino(ctx, L(n.destino));
                destino.open(L("1 = 0"));
                const QStringList columnas = L(n.columnas).split(L(", "));
                // The ORDER BY keeps the columns before ", Nombre". For "Cuenta, SubCuenta,
                // Nombre, …" it sorts by Cuenta, SubCuenta.
                QSqlQuery q = ctx.db.exec(L("SELECT ") + L(n.columnas) + L(" FROM ") + L(n.origen) + porOrden +
                                              L(" ORDER BY ") + L(n.columnas).section(L(", Nombre"), 0, 0),
                                          clave);
                // As with the lines, all rows are collected and the query is finished before this
                // level's rows are posted.
                std::vector<QVariantList> filas;
                while (q.next()) {
                    QVariantList f;
                    for (int i = 0; i < columnas.size(); ++i)
                        f << q.value(i);
                    filas.push_back(f);
                }
                q.finish();
                for (const QVariantList& f : filas) {
                    destino.append();
                    destino.setValue(L("Cia"), nueva.Cia);
                    destino.setValue(L("Oficina"), nueva.Oficina);
                    destino.setValue(L("NumRec"), nueva.NumRec);
                    destino.setValue(L("Obra"), obra);
                    for (int i = 0; i < columnas.size(); ++i)
                        if (!f[i].isNull()) destino.setValue(columnas[i], f[i]);
                    destino.post();
                }
            }
        }
        // The log entry is written before the commit, so it belongs to the same transaction as the
        // new reception.
        ctx.RegistraLogUsuario(L("Alta RecC de OC: ") + nueva.texto() + L(" OC: ") + oc.texto(), false);
        t.commit();
        // Listeners on KRVRecC are told only after the commit, so they see the reception as saved.
        ctx.avisos.anuncia({L("KRVRecC")});
        return nueva;
    } catch (const Abort&) {
        return {};
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Insertar Recepción"), e);
        return {};
    }
}

} // namespace krv3
