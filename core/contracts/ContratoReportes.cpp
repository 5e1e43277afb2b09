/*
 * Builds the in-memory tables the printed contract report reads, and registers them as the
 * provider of the contract detail report. tabla runs a keyed query, copies every returned column
 * and appends columns computed per row by a callback. partidas builds its table by hand, putting
 * each work's row before its sub-sub-account rows. claveContratoDeTexto turns the request's text
 * key into a contract key, and the registered lambda chains it with fuentesReporteContrato.
 */
#include "core/contracts/ContratoReportes.h"

#include "core/contracts/ContratoRules.h"
#include "core/contracts/DocumentoContrato.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

using Fila = std::function<QVariant(const QString&)>;

// The rows of a statement with extra columns computed from each row.
std::shared_ptr<ReportTable> tabla(Database& db, const QString& sql, const Binds& binds, const QStringList& extras,
                                   const std::function<std::vector<QVariant>(const Fila&)>& calcula) {
    // The record is read before the first next(), so the column names, and with them the table
    // header, are known even when no rows come back.
    QSqlQuery q = db.exec(sql, binds);
    const QSqlRecord rec = q.record();
    QStringList columnas;
    for (int i = 0; i < rec.count(); ++i)
        columnas << rec.fieldName(i);
    // base marks where the query's own columns end. The values calcula returns are appended by
    // position after them, so they line up one-to-one with extras.
    const int base = int(columnas.size());
    columnas << extras;
    auto t = std::make_shared<ReportTable>(columnas);
    // fila captures q by reference and reads the row q currently sits on, by column name. It gives
    // meaningful values only inside the loop below.
    const Fila fila = [&](const QString& c) { return q.value(c); };
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columnas.size()));
        for (int i = 0; i < base; ++i)
            row.push_back(q.value(i));
        // calcula returns a fresh vector, so its values are moved into the row.
        for (QVariant& v : calcula(fila))
            row.push_back(std::move(v));
        t->addRow(std::move(row));
    }
    return t;
}

std::optional<Money> importe(const Fila& f, const char* c) {
    const QVariant v = f(L(c));
    // A null or invalid column gives nullopt rather than zero, so the calculation can tell a
    // missing amount from a zero one.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}

std::optional<double> real(const Fila& f, const char* c) {
    const QVariant v = f(L(c));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}

// An absent value becomes a null QVariant, which leaves an empty cell in the table.
QVariant comoVariant(const std::optional<Money>& m) {
    return m ? QVariant::fromValue(*m) : QVariant();
}

QVariant comoVariant(const std::optional<double>& d) {
    return d ? QVariant(*d) : QVariant();
}

// Monto + MontoAgregado of a work or account row.
std::vector<QVariant> revisado(const Fila& f) {
    const auto monto = importe(f, "Monto"), agregado = importe(f, "MontoAgregado");
    // Either part missing makes the revised amount null instead of a partial sum. Monto 100.00 and
    // MontoAgregado 25.00 give 125.00.
    if (!monto || !agregado) return {QVariant()};
    return {QVariant::fromValue(*monto + *agregado)};
}

// Reads the same columns ContratoRules::calcFields reads from the editor's dataset and runs the
// same CalculaContrato. The report therefore shows the figures the editor computes.
std::vector<QVariant> calculadosContrato(const Fila& f) {
    ImportesContrato i;
    i.monto = importe(f, "Monto");
    i.montoAgregado = importe(f, "MontoAgregado");
    i.comprometido = importe(f, "Comprometido");
    i.pagado = importe(f, "Pagado");
    i.montoRevisado = importe(f, "MontoRevisado");
    i.montoDolares = importe(f, "MontoDolares");
    i.montoDolaresAgregado = importe(f, "MontoDolaresAgregado");
    i.montoDolaresEjercido = importe(f, "MontoDolaresEjercido");
    i.montoDolaresComprometido = importe(f, "MontoDolaresComprometido");
    i.retencionIVA = importe(f, "RetencionIVA");
    i.retencionISR = importe(f, "RetencionISR");
    i.retencionFG = importe(f, "RetencionFG");
    i.amortizadoFG = importe(f, "AmortizadoFG");
    i.ivaPorc = real(f, "IvaPorc");
    i.anticipoPorc = real(f, "AnticipoPorc");
    i.retencionPorc = real(f, "RetencionPorc");
    i.paridad = real(f, "Paridad");
    // A failed calculation still yields a full row, with the fields CalculaContrato left unset
    // becoming null cells. tabla places these values by position, so their count and order matter.
    const CalculoContrato c = CalculaContrato(i);
    // In the order of CalculadosContrato().
    return {comoVariant(c.montoSIva),
            comoVariant(c.montoDolaresSIva),
            comoVariant(c.anticipoMonto),
            comoVariant(c.retencionMonto),
            comoVariant(c.ivaMonto),
            comoVariant(c.ivaMontoDolares),
            comoVariant(c.anticipoMontoDolares),
            comoVariant(c.retencionMontoDolares),
            comoVariant(c.disponible),
            comoVariant(c.comprometidoSRet),
            comoVariant(c.ejercidoSRet),
            comoVariant(c.disponibleSRet),
            comoVariant(c.disponible2),
            comoVariant(c.montoDolaresRevisado),
            comoVariant(c.montoDolaresRestante),
            QVariant(c.estatusDisponible ? 1 : 0),
            comoVariant(c.disponibleDolares),
            comoVariant(c.retencionIVADolares),
            comoVariant(c.retencionISRDolares),
            comoVariant(c.amortizadoFGDolares),
            comoVariant(c.retencionFGDolares),
            comoVariant(c.montoDolaresComprometidoSRet),
            comoVariant(c.porcEjercido),
            comoVariant(c.porcDisponible),
            comoVariant(c.porcEjercidoSRet),
            comoVariant(c.porcDisponibleSRet),
            comoVariant(c.porcDolaresEjercido),
            comoVariant(c.porcDolaresRestante)};
}

// The printed lines of a contract: each work (Nivel 0, its amounts in ObraMonto, ObraMontoAgregado,
// ObraMontoRevisado) followed by its sub-sub-accounts (Nivel 3, their amounts in Monto,
// MontoAgregado, MontoRevisado), so that the sums of the lines' amounts count each peso once.
std::shared_ptr<ReportTable> partidas(Database& db, const Binds& k) {
    // The columns are fixed here instead of taken from a query, because rows of two shapes share
    // this table. A work row fills the Obra amount columns and leaves Cuenta through MontoRevisado
    // null; a sub-sub-account row does the reverse.
    const QStringList columnas = {L("Cia"),          L("Oficina"),       L("Contrato"),         L("Obra"),
                                  L("ObraNombre"),   L("Nivel"),         L("Cuenta"),           L("SubCuenta"),
                                  L("SubSubCuenta"), L("Nombre"),        L("Monto"),            L("MontoAgregado"),
                                  L("MontoRevisado"), L("ObraMonto"),    L("ObraMontoAgregado"), L("ObraMontoRevisado")};
    auto t = std::make_shared<ReportTable>(columnas);
    // Adds two stored amounts as Money to give a line's revised amount.
    const auto suma = [](const QVariant& a, const QVariant& b) {
        return QVariant::fromValue(Money::fromVariant(a) + Money::fromVariant(b));
    };
    QSqlQuery obras = db.exec(L("SELECT Obra, ObraNombre, Monto, MontoAgregado FROM KRVContratoObra WHERE Cia = ? "
                                "AND Oficina = ? AND Contrato = ? ORDER BY Obra"),
                              k);
    // The works are collected and their query finished before any per-work query runs on the same
    // database.
    std::vector<std::vector<QVariant>> filasObra;
    while (obras.next())
        filasObra.push_back({k[0], k[1], k[2], obras.value(0), obras.value(1), 0, QVariant(), QVariant(), QVariant(),
                             QVariant(), QVariant(), QVariant(), QVariant(), obras.value(2), obras.value(3),
                             suma(obras.value(2), obras.value(3))});
    obras.finish();
    for (auto& obra : filasObra) {
        // Code and name are copied out before the row is moved into the table, since the move
        // empties obra.
        const QVariant codigo = obra[3];
        const QVariant nombreObra = obra[4];
        t->addRow(std::move(obra));
        QSqlQuery q = db.exec(L("SELECT Cuenta, SubCuenta, SubSubCuenta, Nombre, Monto, MontoAgregado FROM "
                                "KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ? "
                                "ORDER BY Cuenta, SubCuenta, SubSubCuenta"),
                              k + Binds{codigo});
        while (q.next())
            t->addRow({k[0], k[1], k[2], codigo, nombreObra, 3, q.value(0), q.value(1), q.value(2), q.value(3),
                       q.value(4), q.value(5), suma(q.value(4), q.value(5)), QVariant(), QVariant(), QVariant()});
    }
    return t;
}

} // namespace

ReportSources fuentesReporteContrato(Database& db, const ClaveContrato& clave) {
    // The same three binds serve every statement below, each filtered on Cia, Oficina and
    // Contrato.
    const Binds k = {clave.Cia, clave.Oficina, clave.Contrato};
    const QString donde = L(" WHERE Cia = ? AND Oficina = ? AND Contrato = ?");
    ReportSources s;
    s.add(L("taCont"),
          tabla(db, L("SELECT * FROM KRVContrato") + donde, k, CalculadosContrato(), calculadosContrato));
    s.add(L("taContObra"),
          tabla(db, L("SELECT * FROM KRVContratoObra") + donde + L(" ORDER BY Obra"), k, {L("MontoRevisado")},
                revisado));
    s.add(L("taContSubSubCuenta"),
          tabla(db,
                L("SELECT S.*, O.ObraNombre FROM KRVContratoSubSubCuenta AS S LEFT JOIN KRVContratoObra AS O ON "
                  "O.Cia = S.Cia AND O.Oficina = S.Oficina AND O.Contrato = S.Contrato AND O.Obra = S.Obra "
                  "WHERE S.Cia = ? AND S.Oficina = ? AND S.Contrato = ? "
                  "ORDER BY S.Obra, S.Cuenta, S.SubCuenta, S.SubSubCuenta"),
                k, {L("MontoRevisado")}, revisado));
    s.add(L("taContPartidas"), partidas(db, k));
    return s;
}

ClaveContrato claveContratoDeTexto(Database& db, const QString& key) {
    const QString k = key.trimmed();
    // Only the first two dashes split the key, and later dashes stay in the contract part.
    // "A-B-C-D" gives Cia A, Oficina B and Contrato C-D.
    const qsizetype primero = k.indexOf(QLatin1Char('-'));
    const qsizetype segundo = primero < 0 ? -1 : k.indexOf(QLatin1Char('-'), primero + 1);
    // segundo > 0 also holds when the text starts with a dash, so "-B-C" gives Cia "", Oficina B
    // and Contrato C.
    if (segundo > 0) return {k.left(primero), k.mid(primero + 1, segundo - primero - 1), k.mid(segundo + 1)};
    if (!k.isEmpty()) return {}; // not a contract's key: matches nothing
    // Only an empty key reaches here. It takes the lowest contract in company, office and number
    // order, and an empty table gives an empty key.
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, Contrato FROM KRVContrato ORDER BY Cia, Oficina, Contrato"));
    if (q.next()) return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return {};
}

void registraReportesContratos() {
    // The request's key goes through claveContratoDeTexto, so an empty key prints the first
    // contract stored.
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::DetalleContrato,
                              {L("Table taCont"), [](const ReportProviderRequest& r) {
                                   return fuentesReporteContrato(r.db, claveContratoDeTexto(r.db, r.key));
                               }});
}

} // namespace krv3
