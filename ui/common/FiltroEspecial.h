#pragma once

#include "core/data/CondicionEspecial.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace krv3 {

// "Filtro Especial": conditions over any column of a list, added to the list's own ones.
class FiltroEspecial : public QDialog {
    Q_OBJECT
  public:
    // columns: the list's field names; headers: their captions.
    FiltroEspecial(const QStringList& columns, const QHash<QString, QString>& headers,
                   const std::vector<CondicionEspecial>& current, QWidget* parent = nullptr);
    const std::vector<CondicionEspecial>& condiciones() const { return conditions_; }

  private:
    void refreshList();
    QString caption(const QString& column) const;

    QStringList columns_;
    QHash<QString, QString> headers_;
    std::vector<CondicionEspecial> conditions_;
    QComboBox* cbColumna_;
    QComboBox* cbOperador_;
    QLineEdit* edValor_;
    QListWidget* lbCondiciones_;
};

// "Búsqueda Especial": finds the next row of the list whose column holds a text.
class BusquedaEspecial : public QDialog {
    Q_OBJECT
  public:
    BusquedaEspecial(const QStringList& columns, const QHash<QString, QString>& headers,
                     QWidget* parent = nullptr);
    QString columna() const;
    QString texto() const;
    bool desdeInicio() const { return fromStart_; }

  private:
    QStringList columns_;
    QComboBox* cbColumna_;
    QLineEdit* edTexto_;
    bool fromStart_ = false;
};

} // namespace krv3
