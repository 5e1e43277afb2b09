/*
 * Fills a tree with each data source's columns, then the report's placeholders and expression
 * tokens, and turns a dragged item into the payload the design canvas reads. carga builds the
 * tree, columna looks a column up by source and name, and mimeTypes and mimeData describe a drag.
 * Column items keep source, column and type in the Rol data roles, placeholder items keep their
 * text in RolMarcador, and mimeData picks the format by which of these roles is set.
 */
#include "ui/reports/ListaCampos.h"

#include "ui/reports/DesignCanvas.h"

#include <QHeaderView>
#include <QMimeData>

namespace krv3 {

ListaCampos::ListaCampos(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("twCampos"));
    setAccessibleName(QStringLiteral("Lista de Campos"));
    setHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Tipo")});
    setDragEnabled(true);
    // Items can only be dragged out; nothing can be dropped into the list.
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

void ListaCampos::carga(const std::vector<FuenteCampos>& fuentes) {
    // Loading again replaces the whole tree instead of adding to it.
    clear();
    for (const FuenteCampos& f : fuentes) {
        auto* top = new QTreeWidgetItem(this, {f.fuente});
        // Source rows are enabled but neither selectable nor draggable, and carry no data roles;
        // only their children do.
        top->setFlags(Qt::ItemIsEnabled);
        for (const CampoReporte& c : f.campos) {
            auto* item = new QTreeWidgetItem(top, {c.nombre, nombreTipo(c.tipo)});
            item->setData(0, RolFuente, f.fuente);
            item->setData(0, RolColumna, c.nombre);
            // The type is stored as its integer so mimeData can write it back as a number.
            item->setData(0, RolTipo, int(c.tipo));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
    auto* marcadores = new QTreeWidgetItem(this, {QStringLiteral("Variables del Reporte")});
    marcadores->setFlags(Qt::ItemIsEnabled);
    // Placeholders come before expressions; a text starting with '{' is labelled as an expression,
    // anything else as a label.
    for (const QString& m : marcadoresReporte() + expresionesReporte()) {
        auto* item = new QTreeWidgetItem(
            marcadores, {m, m.startsWith(QLatin1Char('{')) ? QStringLiteral("Expresión") : QStringLiteral("Etiqueta")});
        item->setData(0, RolMarcador, m);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    marcadores->setExpanded(true);
}

// Searches only one level below the top items; both source and column must match, ignoring case.
QTreeWidgetItem* ListaCampos::columna(const QString& fuente, const QString& columna) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* c = top->child(j);
            if (c->data(0, RolFuente).toString().compare(fuente, Qt::CaseInsensitive) == 0 &&
                c->data(0, RolColumna).toString().compare(columna, Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    return nullptr;
}

QStringList ListaCampos::mimeTypes() const {
    return {DesignCanvas::mimeCampo(), DesignCanvas::mimeMarcador()};
}

QMimeData* ListaCampos::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only the first item is used; the list allows a single selection.
    if (items.isEmpty()) return nullptr;
    const QTreeWidgetItem* item = items.front();
    auto* data = new QMimeData;
    // Column items are checked first; e.g. source "Clientes", column "Nombre" and type 3 give
    // "Clientes\nNombre\n3".
    if (item->data(0, RolColumna).isValid()) {
        const QString payload = item->data(0, RolFuente).toString() + QLatin1Char('\n') +
                                item->data(0, RolColumna).toString() + QLatin1Char('\n') +
                                QString::number(item->data(0, RolTipo).toInt());
        data->setData(DesignCanvas::mimeCampo(), payload.toUtf8());
    } else if (item->data(0, RolMarcador).isValid()) {
        data->setData(DesignCanvas::mimeMarcador(), item->data(0, RolMarcador).toString().toUtf8());
    }
    // The caption is set as plain text in every case, for targets that read only text.
    data->setText(item->text(0));
    return data;
}

} // namespace krv3
