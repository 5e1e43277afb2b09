#pragma once

#include <vector>

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace krv3 {

class AppContext;

// "Exportación de Datos" of any grid: access position 255, the file dialog with every format,
// a progress dialog that can cancel, and nothing half-written left behind on failure.
// columnas: the model's columns to write, in order; empty writes them all.
void exportaDatos(QWidget* parent, AppContext& ctx, const QAbstractItemModel& model, const QString& titulo,
                  const std::vector<int>& columnas = {});

} // namespace krv3
