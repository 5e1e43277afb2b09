/*
 * Supplies the data the payment reports read without their windows. It builds the layout file name
 * of a payment request, the payment rows of one reception (each with its amount in words) plus the
 * reception's header, the reception's works and accounts as comma lists, and a reception key
 * parsed from text. registraReportesPagos hooks one per-reception provider and two list providers
 * into ReportProviders. The list providers build their SQL with ListaPagos::construye. Every
 * per-reception query selects by the three-part key, with positional binds in Cia, Oficina, NumRec
 * order.
 */
#include "core/payments/PagoReportes.h"

#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"
#include "core/data/RegUsuario.h"
#include "core/payments/CalculosPago.h"
#include "core/payments/ListaPagos.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Three placeholders that binds() fills in the same order; queries insert this text with arg, so
// the key values stay bound.
const char* const PorClave = "Cia = ? AND Oficina = ? AND NumRec = ?";

Binds binds(const ClaveRecepcion& r) {
    return {r.Cia, r.Oficina, r.NumRec};
}

} // namespace

QString archivoSolicitudPago(const QString& cia, const QString& moneda) {
    const QString c = cia.trimmed();
    // Cia becomes part of a file name, so anything but a plain identifier yields an empty name.
    // Any currency other than DOLARES and EUROS takes the unsuffixed layout: " C1 " with "DOLARES"
    // gives "SolicitudPagoC1Dolares.QR2".
    if (!isPlainIdentifier(c)) return QString();
    const QString m = moneda.trimmed();
    if (m == QLatin1String("DOLARES")) return L("SolicitudPago") + c + L("Dolares.QR2");
    if (m == QLatin1String("EUROS")) return L("SolicitudPago") + c + L("Euros.QR2");
    return L("SolicitudPago") + c + L(".QR2");
}

ReportSources fuentesPagosRecepcion(Database& db, const ClaveRecepcion& rec) {
    ReportSources s;
    QSqlQuery q = db.exec(L("SELECT * FROM KRVRecPago WHERE %1 ORDER BY Pago").arg(L(PorClave)), binds(rec));
    const QSqlRecord r = q.record();
    QStringList columnas;
    for (int i = 0; i < r.count(); ++i)
        columnas << r.fieldName(i);
    // base counts the table's own columns. Each row copies those first, then appends MontoLetra,
    // built from the Monto and Moneda columns found by name.
    const int base = int(columnas.size());
    const int monto = r.indexOf(L("Monto"));
    const int moneda = r.indexOf(L("Moneda"));
    columnas << L("MontoLetra");
    auto t = std::make_shared<ReportTable>(columnas);
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columnas.size()));
        for (int i = 0; i < base; ++i)
            row.push_back(q.value(i));
        row.push_back(MontoLetra(Money::fromVariant(q.value(monto)), q.value(moneda).toString()));
        t->addRow(std::move(row));
    }
    s.add(L("taPago"), t);
    s.add(L("taRecC"), sourceFromQuery(db, L("SELECT * FROM KRVRecC WHERE %1").arg(L(PorClave)), binds(rec)));
    return s;
}

ObrasCuentasRecepcion obrasCuentasRecepcion(Database& db, const ClaveRecepcion& rec) {
    ObrasCuentasRecepcion o;
    QStringList cuentas;
    QSqlQuery q = db.exec(L("SELECT DISTINCT Obra, Cuenta FROM KRVRecSubSubCuenta WHERE %1 ORDER BY Obra, Cuenta")
                              .arg(L(PorClave)),
                          binds(rec));
    while (q.next())
        cuentas << q.value(0).toString().trimmed() + QLatin1Char('-') + q.value(1).toString().trimmed();
    o.cuentas = cuentas.join(QLatin1Char(','));
    o.obras = db.column(L("SELECT DISTINCT Obra FROM KRVRecObra WHERE %1 ORDER BY Obra").arg(L(PorClave)), binds(rec))
                  .join(QLatin1Char(','));
    return o;
}

ClaveRecepcion claveRecepcionDeTexto(Database& db, const QString& key) {
    const QStringList partes = key.trimmed().split(QLatin1Char('-'));
    // Exactly three dash parts are taken as the key without checking that the reception exists.
    // "CIA1-01-7" gives {CIA1, 01, 7}, and a non-numeric third part gives NumRec 0.
    if (partes.size() == 3) return {partes[0].trimmed(), partes[1].trimmed(), partes[2].trimmed().toInt()};
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, NumRec FROM KRVRecC ORDER BY Cia, Oficina, NumRec"));
    // Only an empty key falls back to the first reception in key order. Other text, or an empty
    // table, gives a default key.
    if (key.trimmed().isEmpty() && q.next()) return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
    return {};
}

// Run without a window there is no session user, so no user condition narrows the lists; they
// are handed over as the window opens them: "Todos" for today and the scheduled payments.
void registraReportesPagos() {
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::RecepcionesPagos,
                              {L("Table taPago,taRecC"), [](const ReportProviderRequest& r) {
                                   return fuentesPagosRecepcion(r.db, claveRecepcionDeTexto(r.db, r.key));
                               }});
    for (const int modulo : {ReporteModulo::Pagos, ReporteModulo::PagosFiltros}) {
        const bool todos = modulo == ReporteModulo::Pagos;
        ReportProviders::registra(
            ReporteModulo::SistemaCompras, modulo,
            {todos ? L("Table quPago") : L("Table quPagoFP"), [todos](const ReportProviderRequest& r) {
                 // The server's date serves both as the ageing date and as a one-day range.
                 // PagosFiltros keeps the default sub-tab, Programados, where the range does not
                 // apply.
                 const QDate hoy = r.db.serverNow().date();
                 FiltroListaPagos f;
                 f.pestana = todos ? FiltroListaPagos::Todos : FiltroListaPagos::Predefinidos;
                 f.desde = hoy;
                 f.hasta = hoy;
                 ListQuery q(r.db.dialect(), QString());
                 ListaPagos::construye(q, f, RegUsuario{}, hoy);
                 ReportSources s;
                 s.add(todos ? L("quPago") : L("quPagoFP"), sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                 return s;
             }});
    }
}

} // namespace krv3
