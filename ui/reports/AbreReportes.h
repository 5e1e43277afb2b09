#pragma once

#include "core/data/ReportSource.h"

#include <QString>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace krv3 {

class AppContext;
class TfmReporte;

struct FiltrosReporte {
    QString filtro;  // FILTRO
    QString filtro2; // FILTRO2
};

// Opens the report window of a module over the rows the caller hands over, with its dataset label
// and filter texts, and returns once it is closed. Every window that offers reports calls this:
//   abreReportes(ctx_, this, 6, 9, QStringLiteral("Table taProv"), fuentes);
void abreReportes(AppContext& ctx, QWidget* parent, int sistema, int modulo, const QString& datasetLabel,
                  ReportSources sources, const FiltrosReporte& filtros = {});

// The same over the rows the module's registered provider reads (what krv3-admin prints), for
// the record key of a detail module. Shows a message and opens nothing when no provider exists.
void abreReportesRegistrados(AppContext& ctx, QWidget* parent, int sistema, int modulo,
                             const QString& key = {}, const FiltrosReporte& filtros = {});

// A list window's report over the rows its grid shows now (its filters and order), under the
// dataset label the module's provider declares, so the same definition prints either way.
void abreReportesDeLista(AppContext& ctx, QWidget* parent, int sistema, int modulo,
                         const QAbstractItemModel& lista, const FiltrosReporte& filtros = {});

// How the window is shown: modal by default. Tests set their own to look at the window and close
// it; an empty function restores the default.
void setMuestraReportes(std::function<void(TfmReporte&)> show);

} // namespace krv3
