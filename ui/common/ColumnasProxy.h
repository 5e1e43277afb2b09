#pragma once

#include "core/data/DefinicionLista.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QStringList>

#include <vector>

namespace krv3 {

// A read-only grid's columns chosen and ordered by field name, with their captions, over a
// model whose header names the fields (a query's SELECT *). Fields the source does not have are
// left out. Views and the grid export read the same columns in the same order.
class ColumnasProxy : public QAbstractProxyModel {
    Q_OBJECT
  public:
    using Columna = ColumnaLista;
    explicit ColumnasProxy(const std::vector<Columna>& columnas, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // The fields shown, in order.
    QStringList campos() const;
    // The source model's value of a field in a row.
    QVariant valor(int row, const QString& campo) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    void mapea();
    int columnaFuente(const QString& campo) const;

    std::vector<Columna> columnas_;
    std::vector<int> fuente_;  // source column of each shown column
    std::vector<int> titulos_; // index into columnas_ of each shown column
};

} // namespace krv3
