#pragma once

#include "core/data/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDateTime;

namespace krv3 {

// One column a roll-up writes: the column of the node and the expression summed over the rows
// below it (alias H). A column left empty is summed (readable as G.S<i>) but not written.
struct Suma {
    QString columna;
    QString expresion;
};

// A further assignment of a roll-up, with the condition under which it changes the node (it may
// read G.S0, G.S1, … by position and the node's own columns through the table's name). An empty
// assignment only adds its condition.
struct Extra {
    QString asignacion;
    QString cambia;
};

// Names the nodes for a given alias; it restricts both the grouped read and the rows updated,
// so that neither visits rows of other documents or works.
using Filtro = std::function<QString(const QString& alias)>;

// One set-based roll-up: every node of `tabla` that `filtro` (over alias N) selects is joined to
// the rows of `abajo` that share `llave`, read once and grouped; a node with nothing below it
// sums to zero. Only the nodes whose sums differ from what they hold (or whose extra conditions
// hold) are written, and stamped when stamp is given, so a roll-up after a small change writes a
// few rows, not the whole tree. binds are filtro's values, bound once for each alias.
void rollUp(Database& db, const QString& tabla, const QString& abajo, const QStringList& llave,
            const std::vector<Suma>& sumas, const std::vector<Extra>& extra, const Filtro& filtro, const Binds& binds,
            const QDateTime* stamp);

} // namespace krv3
