/*
 * Registers the data sources behind two purchasing-system reports for export: the contract list
 * and the survey analysis. Each provider builds its statement with the same ListQuery builders the
 * screens use, passing a default filter, an empty user record and default parameters. It then
 * wraps the statement's SQL and binds as one named source, read from the request's database with
 * the columns the request asks for.
 */
#include "core/contracts/ListaContratosReportes.h"

#include "core/contracts/ListaContratos.h"
#include "core/data/ListQuery.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"
#include "core/data/ReportProviders.h"
#include "core/data/ReportSource.h"
#include "core/data/ReporteModulo.h"

namespace krv3 {

void registraReportesListaContratos() {
    using namespace ReporteModulo;
    ReportProviders::registra(SistemaCompras, Contratos,
                              {QStringLiteral("Table quContFP"), [](const ReportProviderRequest& r) {
                                   ListQuery q(r.db.dialect(), QString());
                                   // The filter, user record and parameters are all
                                   // default-constructed, so the export does not depend on who
                                   // runs it.
                                   ListaContratos::construye(q, FiltroListaContratos{}, RegUsuario{}, Parametros{});
                                   ReportSources s;
                                   s.add(QStringLiteral("quContFP"),
                                         sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                   return s;
                               }});
    ReportProviders::registra(SistemaCompras, ContratosEncuestas,
                              {QStringLiteral("Table quContAC"), [](const ReportProviderRequest& r) {
                                   ListQuery q(r.db.dialect(), QString());
                                   // Only the Terminados100 selection gets a provider;
                                   // Terminados25a50 is not exported here.
                                   AnalisisEncuestas::construye(q, AnalisisEncuestas::Terminados100);
                                   ReportSources s;
                                   s.add(QStringLiteral("quContAC"),
                                         sourceFromQuery(r.db, q.sql(), q.binds(), r.columnas));
                                   return s;
                               }});
}

} // namespace krv3
