/*
 * Replaces placeholder texts in a loaded report definition with the values the calling window
 * supplies. forEachElement visits each element, and each element is edited in place.
 */
#include "core/reports/ReportPlaceholders.h"

namespace krv3 {

void aplicaMarcadores(ReportDefinition& report, const ReportFill& fill) {
    report.forEachElement([&](ReportElement& e) {
        if (e.kind == ReportElementKind::Label) {
            if (e.text == QLatin1String("USERID"))
                e.text.clear();
            else if (e.text == QLatin1String("USUARIO"))
                e.text = fill.usuario;
            else if (e.text == QLatin1String("EMPRESA"))
                e.text = fill.empresa;
            else if (e.text == QLatin1String("FILTRO"))
                e.text = fill.filtro;
            else if (e.text == QLatin1String("FILTRO2"))
                e.text = fill.filtro2;
        }
        // This runs for elements of every kind and after the label check. An element named
        // LEYENDAFACTURA therefore ends with filtro2 even if its text was itself a placeholder.
        if (e.name == QLatin1String("LEYENDAFACTURA")) e.text = fill.filtro2;
    });
}

} // namespace krv3
