#include "core/works/ObraReportes.h"

#include "core/data/ReportProviders.h"
#include "core/data/ReporteModulo.h"

#include "core/data/ListQuery.h"
#include "core/data/RegUsuario.h"
#include "core/works/ConsultasObra.h"
#include "core/works/ListaObras.h"

namespace krv3 {

// The work's own sources (taObra, taObraSubSubCuenta), added to what a report reads.
static void agregaFuentesObra(ReportSources& s, Database& db, const QString& oficina, const QString& obra);

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

struct ClaveObra {
    QString oficina, obra;
};

// A work named on the command line: "01-0001" or "01-1" (office and number as the list shows and
// the search by number takes them), or "010001" (office followed by the four-digit number). The
// number is padded as the search pads it. An empty key is the first work in the list's order.
ClaveObra claveObra(Database& db, const QString& key) {
    const QString k = key.trimmed();
    if (k.isEmpty()) {
        QSqlQuery q = db.exec(L("SELECT Oficina, Obra FROM KRVObra ORDER BY Oficina, Obra"));
        return q.next() ? ClaveObra{q.value(0).toString(), q.value(1).toString()} : ClaveObra{};
    }
    const qsizetype guion = k.indexOf(QLatin1Char('-'));
    if (guion >= 0) return {k.left(guion).trimmed(), ListaObras::numero(k.mid(guion + 1).trimmed())};
    if (k.size() <= 4) return {QString(), ListaObras::numero(k)}; // no office: matches nothing
    return {k.left(k.size() - 4), k.right(4)};
}

} // namespace

// The list of works hands over quObraFP as the window shows it on opening: the "Activas" tab, the
// first order (office and number) and no typed filter. Run without a window there is
// no session user, so no user condition narrows it. The work detail reads fuentesReporteObra().
void registraReportesObras() {
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::Obras,
                              {L("Table quObraFP"), [](const ReportProviderRequest& r) {
                                   ListQuery q(r.db.dialect(), QString());
                                   ListaObras::construye(q, FiltroListaObras{}, RegUsuario{});
                                   ReportSources s;
                                   s.add(L("quObraFP"), sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                   return s;
                               }});
    // A sheet is named by its work and its number: "01-0001-2".
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::FichasObra,
                              {L("Table taObraFicha, taObra"), [](const ReportProviderRequest& r) {
                                   const QString k = r.key.trimmed();
                                   const qsizetype guion = k.lastIndexOf(QLatin1Char('-'));
                                   const ClaveObra clave = claveObra(r.db, guion > 0 ? k.left(guion) : k);
                                   const qint64 numero = guion > 0 ? k.mid(guion + 1).toLongLong() : 1;
                                   return fuentesReporteFicha(r.db, clave.oficina, clave.obra, numero);
                               }});
    ReportProviders::registra(ReporteModulo::SistemaCompras, ReporteModulo::DetalleObra,
                              {L("Table taObra"), [](const ReportProviderRequest& r) {
                                   const ClaveObra clave = claveObra(r.db, r.key);
                                   return fuentesReporteObra(r.db, clave.oficina, clave.obra);
                               }});
}

ReportSources fuentesReporteObra(Database& db, const QString& oficina, const QString& obra) {
    ReportSources s;
    agregaFuentesObra(s, db, oficina, obra);
    return s;
}

static void agregaFuentesObra(ReportSources& s, Database& db, const QString& oficina, const QString& obra) {
    ListQuery q(db.dialect(), QString());
    ListaObras::construyeBusqueda(q, FiltroListaObras{}, RegUsuario{}, oficina, obra);
    s.add(L("taObra"), sourceFromQuery(db, q.sql(), q.binds()));
    s.add(L("taObraSubSubCuenta"),
          sourceFromQuery(
              db,
              L("SELECT S.*, C.Nombre AS CuentaNombre, B.Nombre AS SubCuentaNombre "
                "FROM KRVObraSubSubCuenta AS S "
                "LEFT JOIN KRVObraCuenta AS C ON C.Oficina = S.Oficina AND C.Obra = S.Obra "
                "AND C.Cuenta = S.Cuenta "
                "LEFT JOIN KRVObraSubCuenta AS B ON B.Oficina = S.Oficina AND B.Obra = S.Obra "
                "AND B.Cuenta = S.Cuenta AND B.SubCuenta = S.SubCuenta "
                "WHERE S.Oficina = ? AND S.Obra = ? ORDER BY S.Cuenta, S.SubCuenta, S.SubSubCuenta"),
              {oficina, obra}));
}

ReportSources fuentesReporteFicha(Database& db, const QString& oficina, const QString& obra,
                                  qint64 numFicha) {
    ReportSources s;
    s.add(L("taObraFicha"), sourceFromQuery(db, ConsultasObra::ficha(), {oficina, obra, numFicha}));
    agregaFuentesObra(s, db, oficina, obra);
    return s;
}

} // namespace krv3
