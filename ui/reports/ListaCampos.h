#pragma once

#include "core/reports/ReportCampos.h"

#include <QTreeWidget>

namespace krv3 {

// The designer's field list: each source the report receives with its columns and their types,
// then the placeholders and expression tokens. Items are dragged onto the page.
class ListaCampos : public QTreeWidget {
    Q_OBJECT
  public:
    explicit ListaCampos(QWidget* parent = nullptr);
    void carga(const std::vector<FuenteCampos>& fuentes);
    // The item of a column, nullptr when the list lacks it.
    QTreeWidgetItem* columna(const QString& fuente, const QString& columna) const;
    // What a drag of the items carries (see DesignCanvas::mimeCampo).
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

    static constexpr int RolFuente = Qt::UserRole;
    static constexpr int RolColumna = Qt::UserRole + 1;
    static constexpr int RolTipo = Qt::UserRole + 2;
    static constexpr int RolMarcador = Qt::UserRole + 3;
};

} // namespace krv3
