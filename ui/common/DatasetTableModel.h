#pragma once

#include "core/common/Captura.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace krv3 {

class Dataset;

// An editable grid model over a Dataset: one row per stored row, plus the row being inserted
// (shown after the current one, where the dataset will store it). Typing in a cell writes the
// field of the dataset's current record, so the table's record rules apply on post.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum class Tipo { Texto, Monto, Fecha, Hora, Marca, Numero };
    struct Columna {
        QString campo;
        QString titulo;
        Tipo tipo = Tipo::Texto;
        bool soloLectura = false;
        bool visible = true;
        // What an amount (Monto) or number (Numero) cell accepts: not negative unless told.
        ReglaNumero regla;
        // A calculated column: its value from the row's fields (read through the getter).
        std::function<QVariant(const std::function<QVariant(const QString&)>&)> calculo;
    };

    explicit DatasetTableModel(Dataset& ds, QObject* parent = nullptr);

    void setColumnas(std::vector<Columna> columnas);
    const std::vector<Columna>& columnas() const { return columnas_; }
    Columna* columna(const QString& campo);
    void setSoloLectura(bool on) { soloLectura_ = on; }
    bool soloLectura() const { return soloLectura_; }

    // Reads a typed cell value as the column takes it: an exact amount, a number, a date typed
    // dd/MM/yyyy (or a date value). False with the reason when the text is refused.
    bool leeCaptura(int column, const QVariant& typed, QVariant* value, QString* error) const;

    // Model row of the dataset's current record (-1 when none), and the dataset row of a model row.
    int filaActual() const;
    int filaDataset(int row) const; // -1 for the row being inserted
    QVariant valor(int row, const QString& campo) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  signals:
    void escritura(const QString& error); // a typed value the cell refused, and why

  private:
    void cambio();
    int insertRow() const; // model row of the insert buffer, -1 when not inserting

    Dataset& ds_;
    std::vector<Columna> columnas_;
    bool soloLectura_ = false;
    int filas_ = 0;
};

} // namespace krv3
