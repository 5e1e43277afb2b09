/*
 * Opens a module's report window over rows handed in by the caller, rows read by the module's
 * registered provider, or the rows a list model shows now. The provider and list paths both end in
 * abreReportes, which builds the window, gives it the dataset label, the sources and both filter
 * texts, and then either passes it to the show function or shows it modally. The show function is
 * kept in a function-local static, so whatever setMuestraReportes stores applies to every later
 * call until it is replaced.
 */
#include "ui/reports/AbreReportes.h"

#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ReportProviders.h"
#include "ui/reports/TfmReporte.h"

namespace krv3 {

namespace {
// A function-local static starts empty, so the modal path is used until setMuestraReportes stores
// a function.
std::function<void(TfmReporte&)>& muestra() {
    static std::function<void(TfmReporte&)> f;
    return f;
}
} // namespace

void setMuestraReportes(std::function<void(TfmReporte&)> show) {
    muestra() = std::move(show);
}

void abreReportes(AppContext& ctx, QWidget* parent, int sistema, int modulo, const QString& datasetLabel,
                  ReportSources sources, const FiltrosReporte& filtros) {
    auto* w = new TfmReporte(ctx, sistema, modulo, parent);
    w->setDatasetLabel(datasetLabel);
    w->setSources(std::move(sources));
    w->setFiltro(filtros.filtro);
    w->setFiltro2(filtros.filtro2);
    // With a show function set, the call returns without waiting, so the window is made to delete
    // itself when it is closed.
    if (muestra()) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        muestra()(*w);
        return;
    }
    w->showModal();
}

void abreReportesRegistrados(AppContext& ctx, QWidget* parent, int sistema, int modulo, const QString& key,
                             const FiltrosReporte& filtros) {
    const ReportProvider* provider = ReportProviders::busca(sistema, modulo);
    if (!provider) {
        ctx.ui.message(QStringLiteral("No hay datos de reporte para el Módulo: ") + QString::number(modulo));
        return;
    }
    ReportSources sources;
    // A database error while the provider reads is reported, and no window is opened.
    try {
        sources = provider->sources({ctx.db, key});
    } catch (const DbError& e) {
        reportaErrorBD(ctx, QStringLiteral("Error al Leer la Base de Datos"), e);
        return;
    }
    abreReportes(ctx, parent, sistema, modulo, provider->datasetLabel, std::move(sources), filtros);
}

void abreReportesDeLista(AppContext& ctx, QWidget* parent, int sistema, int modulo,
                         const QAbstractItemModel& lista, const FiltrosReporte& filtros) {
    const ReportProvider* provider = ReportProviders::busca(sistema, modulo);
    if (!provider) {
        ctx.ui.message(QStringLiteral("No hay datos de reporte para el Módulo: ") + QString::number(modulo));
        return;
    }
    const QStringList names = ReportSources::namesInLabel(provider->datasetLabel);
    ReportSources sources;
    // The model's rows go under the first name the provider's label holds, or under "Lista" when
    // the label holds none.
    sources.add(names.value(0, QStringLiteral("Lista")), sourceFromModel(lista));
    abreReportes(ctx, parent, sistema, modulo, provider->datasetLabel, std::move(sources), filtros);
}

} // namespace krv3
