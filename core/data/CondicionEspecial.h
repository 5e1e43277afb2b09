#pragma once

#include "core/data/Database.h"

#include <QString>
#include <QStringList>

namespace krv3 {

// One condition of a list's special filter: a column of the list, how to compare, a value.
struct CondicionEspecial {
    enum class Operador { EmpiezaCon, Contiene, Igual, Distinto, MayorIgual, MenorIgual };
    QString columna;
    Operador operador = Operador::EmpiezaCon;
    QString valor;

    // The SQL condition with one "?" and its bound value; the column must be one of the list's.
    // Text is compared without regard to case, the same way on both engines.
    QString sql(const Dialect& dialect, Binds* binds) const;
    QString descripcion(const QString& etiqueta) const;
    // The comparisons' names, in the order of Operador.
    static QStringList operadores();
};

} // namespace krv3
