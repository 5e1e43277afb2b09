#pragma once

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace krv3 {

class AppContext;

// "Exportación de Datos" of any grid: access position 255, the file dialog with every format,
// a progress dialog that can cancel, and nothing half-written left behind on failure.
void exportaDatos(QWidget* parent, AppContext& ctx, const QAbstractItemModel& model, const QString& titulo);

} // namespace krv3
