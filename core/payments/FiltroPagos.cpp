/*
 * Builds the payment filter's criteria as a list of conditions, each with its readable text, its
 * placeholder form and the value to bind. The emptiness check, the display text and the binding
 * into a list query each rebuild that same list, so they agree in count and order. Checked text
 * fields become equalities, and number, supplier and invoice fields become lower and upper bounds.
 * Checked date fields always add both bounds.
 */
#include "core/payments/FiltroPagos.h"

#include "core/orders/ListaOrdenes.h"

#include <vector>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

QString quoted(const QString& s) {
    QString t = s;
    // Doubling single quotes keeps the display text readable: O'Brien becomes 'O''Brien'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString fechaCorta(const QDate& d) {
    // An invalid date shows as 00/00/0000 in the readable text, while the bound value is still the
    // QDate itself.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("00/00/0000");
}

// One criterion: the text the person reads and its bound form.
struct Cond {
    QString expresion, bound;
    QVariant valor;
    bool entero = false; // the typed value must be a whole number
};

std::vector<Cond> condiciones(const FiltroLibrePago& f) {
    std::vector<Cond> out;
    auto igual = [&](const char* col, const QString& v) {
        out.push_back({L(col) + L(" = ") + quoted(v), L(col) + L(" = ?"), v});
    };
    // Whole-number bounds are written bare; text bounds quoted.
    auto rango = [&](const char* col, const QString& desde, const QString& hasta, bool entero, int ancho) {
        for (int i = 0; i < 2; ++i) {
            QString t = (i == 0 ? desde : hasta).trimmed();
            // An empty bound is skipped, so a range with only Desde typed adds just the >=
            // condition.
            if (t.isEmpty()) continue;
            // Supplier bounds go through ListaOrdenes::clave with width six before they are shown
            // and bound.
            if (ancho > 0) t = ListaOrdenes::clave(t, ancho);
            const QString op = i == 0 ? L(" >= ") : L(" <= ");
            out.push_back({L(col) + op + (entero ? t : quoted(t)), L(col) + op + L("?"), t, entero});
        }
    };
    auto fechas = [&](const char* col, const QDate& desde, const QDate& hasta) {
        out.push_back({L(col) + L(" >= ") + quoted(fechaCorta(desde)), L(col) + L(" >= ?"), desde});
        out.push_back({L(col) + L(" <= ") + quoted(fechaCorta(hasta)), L(col) + L(" <= ?"), hasta});
    };
    if (f.usaCia) igual("Cia", f.cia);
    if (f.usaOficina) igual("Oficina", f.oficina);
    if (f.usaRecepcion) rango("NumRec", f.recepcionDesde, f.recepcionHasta, true, 0);
    if (f.usaPago) rango("Pago", f.pagoDesde, f.pagoHasta, true, 0);
    if (f.usaProveedor) rango("Proveedor", f.proveedorDesde, f.proveedorHasta, false, 6);
    if (f.usaFactura) rango("Factura", f.facturaDesde, f.facturaHasta, false, 0);
    if (f.usaFecha) fechas("Fecha", f.fechaDesde, f.fechaHasta);
    if (f.usaEstatus) igual("Estatus", f.estatus);
    if (f.usaFormaPago) igual("FormaPago", f.formaPago);
    if (f.usaFechaFactura) fechas("FacturaFecha", f.facturaFechaDesde, f.facturaFechaHasta);
    if (f.usaMoneda) igual("Moneda", f.moneda);
    return out;
}

} // namespace

QStringList FiltroLibrePago::estatusOfrecidos() {
    return {L("Programado"), L("Pagado"), L("Cancelado"), L("Postfechado")};
}

QStringList FiltroLibrePago::formasPago() {
    return {L("Efectivo"), L("Cheque"),   L("Tarjeta"),         L("Cargo Automático"),
            L("Depósito"), L("Ajustes"), L("Nota de Crédito"), L("Transferencia")};
}

QStringList FiltroLibrePago::monedas(bool predefinidos) {
    if (predefinidos) return {L("PESOS"), L("DOLARES")};
    return {L("PESOS"), L("DOLARES"), L("EUROS")};
}

bool FiltroLibrePago::vacio() const {
    return condiciones(*this).empty();
}

QString FiltroLibrePago::expresion() const {
    QStringList parts;
    for (const Cond& c : condiciones(*this))
        parts << c.expresion;
    return parts.join(L(" AND "));
}

bool FiltroLibrePago::aplica(ListQuery& q, QString* error) const {
    for (const Cond& c : condiciones(*this)) {
        QVariant v = c.valor;
        if (c.entero) {
            bool ok = false;
            // Reception and payment bounds are converted here, not when typed. The first
            // non-number stops the call, and conditions already added to q stay in place.
            const int n = v.toString().toInt(&ok);
            if (!ok) {
                if (error) *error = L("'%1' no es un número entero válido").arg(v.toString());
                return false;
            }
            v = n;
        }
        q.add(c.bound, {v});
    }
    return true;
}

} // namespace krv3
