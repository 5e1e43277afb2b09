/*
 * Maps a fixed list of ColumnaLista entries onto a source model's columns, matching by field name
 * without regard to case. mapea fills two parallel vectors: fuente_, holding the source column,
 * and titulos_, holding the entry's index in columnas_. Fields the source lacks are skipped. mapea
 * runs inside a full proxy reset on each source reset or layout change. Rows pass through one to
 * one, so proxy row r is source row r. The model is flat and offers no editing.
 */
#include "ui/common/ColumnasProxy.h"

#include "core/data/QueryTableModel.h"

namespace krv3 {

ColumnasProxy::ColumnasProxy(const std::vector<Columna>& columnas, QObject* parent)
    : QAbstractProxyModel(parent), columnas_(columnas) {}

void ColumnasProxy::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    // Cuts the old source's connections so its signals stop reaching this proxy.
    if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // A source reset or layout change becomes a full proxy reset, because the column mapping
        // must be rebuilt between the begin and end calls.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            mapea();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
            mapea();
            endResetModel();
        });
        // Whatever range changed, the whole proxy is reported changed.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this] { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); });
    }
    mapea();
    endResetModel();
}

int ColumnasProxy::columnaFuente(const QString& campo) const {
    const QAbstractItemModel* s = sourceModel();
    if (!s) return -1;
    // A QueryTableModel is matched on its field names; any other source is matched on its
    // horizontal header text. In both cases the first match wins.
    if (const auto* q = qobject_cast<const QueryTableModel*>(s)) {
        const QStringList names = q->fieldNames();
        for (int c = 0; c < names.size(); ++c)
            if (names.at(c).compare(campo, Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    for (int c = 0; c < s->columnCount(); ++c)
        if (s->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                .toString()
                .compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void ColumnasProxy::mapea() {
    fuente_.clear();
    titulos_.clear();
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const int c = columnaFuente(columnas_[i].campo);
        // With columnas_ set to Codigo, Nombre and Costo, and a source without Nombre, fuente_
        // holds two source columns and titulos_ is {0, 2}. Proxy column 1 then shows Costo with
        // Costo's caption.
        if (c < 0) continue;
        fuente_.push_back(c);
        titulos_.push_back(int(i));
    }
}

QStringList ColumnasProxy::campos() const {
    QStringList out;
    for (int i : titulos_)
        out << columnas_[size_t(i)].campo;
    return out;
}

// Looks the field up in the source itself, so a field left out of the shown columns can still be
// read, through EditRole.
QVariant ColumnasProxy::valor(int row, const QString& campo) const {
    const int c = columnaFuente(campo);
    if (c < 0 || !sourceModel()) return {};
    return sourceModel()->data(sourceModel()->index(row, c), Qt::EditRole);
}

QModelIndex ColumnasProxy::index(int row, int column, const QModelIndex& parent) const {
    // A flat table: any parent, or any row or column out of range, gives an invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex ColumnasProxy::parent(const QModelIndex&) const {
    return {};
}

int ColumnasProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ColumnasProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fuente_.size());
}

QModelIndex ColumnasProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.column() >= int(fuente_.size())) return {};
    return sourceModel()->index(proxyIndex.row(), fuente_[size_t(proxyIndex.column())]);
}

QModelIndex ColumnasProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid()) return {};
    for (size_t c = 0; c < fuente_.size(); ++c)
        if (fuente_[c] == sourceIndex.column()) return index(sourceIndex.row(), int(c));
    return {};
}

QVariant ColumnasProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < int(titulos_.size())) {
        const Columna& c = columnas_[size_t(titulos_[size_t(section)])];
        // An empty caption falls back to the field name. UserRole gives the field name, and other
        // roles go to the mapped source column's header.
        if (role == Qt::DisplayRole) return c.titulo.isEmpty() ? c.campo : c.titulo;
        if (role == Qt::UserRole) return c.campo;
        if (sourceModel()) return sourceModel()->headerData(fuente_[size_t(section)], orientation, role);
        return {};
    }
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ColumnasProxy::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace krv3
