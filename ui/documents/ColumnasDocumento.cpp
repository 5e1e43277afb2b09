/*
 * Builds a grid column description from a field, a title, a type and a read-only flag, converting
 * the names from UTF-8.
 */
#include "ui/documents/ColumnasDocumento.h"

namespace krv3 {

DatasetTableModel::Columna columnaDocumento(const char* campo, const char* titulo, DatasetTableModel::Tipo tipo,
                                            bool soloLectura) {
    DatasetTableModel::Columna c;
    c.campo = QString::fromUtf8(campo);
    c.titulo = QString::fromUtf8(titulo);
    c.tipo = tipo;
    c.soloLectura = soloLectura;
    return c;
}

} // namespace krv3
