/*
 * Shows a Dataset as rows and columns, and writes typed cells back into the dataset's current
 * record. While the dataset is inserting, one extra model row sits right after the current record,
 * or at the end when there is none. insertRow, filaActual and filaDataset translate between model
 * rows and dataset rows around that row. Every dataset notification calls cambio, which resets the
 * model when the row count changed and otherwise repaints all cells and the row indicator. Typed
 * text goes through leeCaptura before setData stores it, and a refusal is emitted as escritura.
 */
#include "ui/common/DatasetTableModel.h"

#include "core/common/Formatos.h"
#include "core/common/Money.h"
#include "core/data/Dataset.h"

#include <QColor>
#include <QDate>
#include <QTime>

namespace krv3 {

DatasetTableModel::DatasetTableModel(Dataset& ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
    // The listener stays for the model's life, so every dataset notification reaches cambio.
    ds_.addListener([this] { cambio(); });
}

void DatasetTableModel::setColumnas(std::vector<Columna> columnas) {
    beginResetModel();
    columnas_ = std::move(columnas);
    // filas_ is the row count the view was last told about; cambio compares against it to choose
    // between a reset and a repaint.
    filas_ = rowCount();
    endResetModel();
}

DatasetTableModel::Columna* DatasetTableModel::columna(const QString& campo) {
    // Field names match regardless of case, and the first match wins. The pointer is valid only
    // until setColumnas replaces the vector.
    for (Columna& c : columnas_)
        if (c.campo.compare(campo, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void DatasetTableModel::cambio() {
    const int n = rowCount();
    // The model knows only that the count changed, not where rows came or went, so the whole view
    // is reset.
    if (n != filas_) {
        beginResetModel();
        filas_ = n;
        endResetModel();
    } else if (n > 0 && !columnas_.empty()) {
        emit dataChanged(index(0, 0), index(n - 1, int(columnas_.size()) - 1));
        emit headerDataChanged(Qt::Vertical, 0, n - 1);
    }
}

int DatasetTableModel::insertRow() const {
    if (ds_.state() != Dataset::State::Insert) return -1;
    // With 5 records and recNo 2, the insert row is model row 3; with no current record (recNo
    // -1), it is row 5, after all of them.
    return ds_.recNo() < 0 ? ds_.recordCount() : ds_.recNo() + 1;
}

int DatasetTableModel::filaActual() const {
    const int ins = insertRow();
    return ins >= 0 ? ins : ds_.recNo();
}

int DatasetTableModel::filaDataset(int row) const {
    const int ins = insertRow();
    // With the insert row at 3, model rows 0 to 2 are dataset rows 0 to 2, row 3 is -1, and model
    // row 4 is dataset row 3.
    if (ins < 0 || row < ins) return row;
    return row == ins ? -1 : row - 1;
}

QVariant DatasetTableModel::valor(int row, const QString& campo) const {
    const int r = filaDataset(row);
    // The row being inserted has no stored row yet, so it is read from the current record's
    // values.
    if (r < 0) return ds_.value(campo);
    return ds_.valueAt(r, campo);
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    // An inactive dataset shows no rows, and no row has children.
    if (parent.isValid() || ds_.state() == Dataset::State::Inactive) return 0;
    return ds_.recordCount() + (ds_.state() == Dataset::State::Insert ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnas_.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    // A row beyond rowCount gives an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The row being typed is not stored yet: it never looks like the others until it is.
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
        // Only the current row is shaded and given a tooltip, and only while the dataset is
        // editing.
        if (index.row() != filaActual() || !ds_.isEditing()) return {};
        if (role == Qt::BackgroundRole) return QColor(255, 246, 204);
        return ds_.state() == Dataset::State::Insert ? QStringLiteral("Registro nuevo, aún no grabado")
                                                     : QStringLiteral("Cambios aún no grabados");
    }
    const Columna& c = columnas_[size_t(index.column())];
    QVariant v;
    // A calculated column reads the other fields of the same model row through valor, so it works
    // on the row being inserted too.
    if (c.calculo)
        v = c.calculo([this, row = index.row()](const QString& f) { return valor(row, f); });
    else
        v = valor(index.row(), c.campo);
    // A check box column gives only a check state, with any nonzero value checked, and no text.
    if (c.tipo == Tipo::Marca) {
        if (role == Qt::CheckStateRole) return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        if (role == Qt::TextAlignmentRole && (c.tipo == Tipo::Monto || c.tipo == Tipo::Numero))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    switch (c.tipo) {
    case Tipo::Monto: {
        // Edited as shown: every decimal the stored amount carries.
        const Money m = Money::fromVariant(v);
        // The display role gives the amount as a double; editing starts from the amount's text
        // with every stored decimal.
        return role == Qt::EditRole ? QVariant(Formato::importe(m, Formato::DecimalesGuardados))
                                    : QVariant(m.toDouble());
    }
    case Tipo::Fecha: {
        QDate d = v.toDate();
        // Text that is not a date value is read from its first 10 characters as an ISO date, so a
        // date followed by a time still shows; anything invalid shows empty.
        if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Tipo::Hora: {
        QTime t = v.toTime();
        // Text is read as an ISO time with milliseconds and shown through Formato::hora; anything
        // invalid shows empty.
        if (!t.isValid()) t = QTime::fromString(v.toString(), Qt::ISODateWithMs);
        return t.isValid() ? QVariant(Formato::hora(t)) : QVariant();
    }
    case Tipo::Numero:
        // A null number shows empty rather than 0.
        if (v.isNull()) return QVariant();
        return role == Qt::EditRole
                   ? QVariant(Formato::importe(Money::fromDouble(v.toDouble()), Formato::DecimalesGuardados))
                   : QVariant(v.toDouble());
    default:
        return v;
    }
}

bool DatasetTableModel::leeCaptura(int column, const QVariant& typed, QVariant* value, QString* error) const {
    const Columna& c = columnas_[size_t(column)];
    switch (c.tipo) {
    case Tipo::Monto:
    case Tipo::Numero: {
        // A Money value is taken as it is, without being read again as text.
        if (typed.metaType() == QMetaType::fromType<Money>()) {
            *value = typed;
            return true;
        }
        // Text is checked against the column's regla. Monto stores the exact Money, and Numero
        // stores the real value.
        const NumeroCapturado n = LeeNumeroCapturado(typed.toString(), c.regla);
        if (!n.valido) {
            *error = n.error;
            return false;
        }
        *value = c.tipo == Tipo::Monto ? QVariant::fromValue(n.valor) : QVariant(n.real());
        return true;
    }
    case Tipo::Fecha: {
        QDate d;
        // Date values pass unchanged; text is read by LeeFechaCapturada, whose refusal is returned
        // with its reason.
        if (typed.typeId() == QMetaType::QDate || typed.typeId() == QMetaType::QDateTime) {
            d = typed.toDate();
        } else {
            const FechaCapturada f = LeeFechaCapturada(typed.toString());
            if (!f.valido) {
                *error = f.error;
                return false;
            }
            d = f.fecha;
        }
        // A date of the key can never be left empty.
        if (!d.isValid() && ds_.table().isKey(c.campo)) {
            *error = QStringLiteral("Falta Capturar la Fecha. Verificar...");
            return false;
        }
        *value = d.isValid() ? QVariant(d) : QVariant();
        return true;
    }
    default:
        *value = typed;
        return true;
    }
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags already turns down read-only models, read-only columns and calculated columns, so only
    // editable or checkable cells get past this.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const Columna& c = columnas_[size_t(index.column())];
    // Only the dataset's current record takes edits; the grid moves it there first.
    if (index.row() != filaActual()) return false;
    QVariant v = value;
    if (c.tipo == Tipo::Marca) {
        if (role != Qt::CheckStateRole) return false;
        // The check state is stored as 1 or 0.
        v = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    } else {
        QString error;
        if (!leeCaptura(index.column(), value, &v, &error)) {
            // The grid answers this signal with a beep and the message.
            emit escritura(error);
            return false;
        }
    }
    // When the dataset throws, the edit returns false with no message and no repaint.
    try {
        ds_.setValue(c.campo, v);
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
    // The cell and its row indicator repaint at once, since the row now holds changes that are not
    // saved.
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return true;
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Columna& c = columnas_[size_t(index.column())];
    // The whole model, the column, or a calculation makes a cell read-only.
    if (soloLectura_ || c.soloLectura || c.calculo) return f;
    // Check box columns toggle through their check state and never open an editor.
    return f | (c.tipo == Tipo::Marca ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row indicator: the current row, and whether it holds changes not yet stored.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        // Every row except the current one has an empty indicator.
        if (section != filaActual()) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        if (role == Qt::ToolTipRole)
            return ds_.state() == Dataset::State::Insert ? QStringLiteral("Registro nuevo, aún no grabado")
                   : ds_.state() == Dataset::State::Edit ? QStringLiteral("Cambios aún no grabados")
                                                         : QVariant();
        // '*' marks an insert, 'I' an edit, and the arrow a current row at rest.
        return ds_.state() == Dataset::State::Insert ? QStringLiteral("*")
               : ds_.state() == Dataset::State::Edit ? QStringLiteral("I")
                                                     : QStringLiteral("\u25B8");
    }
    if (role != Qt::DisplayRole || section < 0 || section >= int(columnas_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Columna& c = columnas_[size_t(section)];
    // A column with no title is headed by its field name.
    return c.titulo.isEmpty() ? c.campo : c.titulo;
}

} // namespace krv3
