#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace krv3 {

class AppContext;
class Dataset;

// Files attached to a record (a supplier, a contract): each row of the table names one copy kept
// in the documents folder (FotoDirectorioLocal) under a name the system builds, never one the
// user typed. What differs from one kind to another is described here.
struct TipoDocumentoAdjunto {
    QString tabla;     // "KRVProveedorDoc"
    QStringList clave; // the owner's columns in that table: {"Oficina", "Proveedor"}
    // The stored name of the current row's document for a file of that extension (".pdf" or
    // empty), from the row's key and number. Only letters, digits, '-', '_' and the dot of the
    // extension may reach it.
    std::function<QString(const Dataset& docs, const QString& extension)> nombre;
};

// The extension of a user's file as it may appear in a stored name: "." + letters and digits
// only (at most ten), or empty.
QString ExtensionDocumento(const QString& fileName);

// The full path of a stored document name inside the documents folder; empty when the name
// could reach anything outside it.
QString RutaDocumentoAdjunto(const QString& carpeta, const QString& nombre);

// Why a key value of the owner cannot name documents (a path separator, "..", a control
// character); empty when it can.
QString RechazoClaveDocumento(const QString& valor);

// Appends a row to docs for the file the user chose and copies the file into the documents
// folder under the row's name, never overwriting: a leftover file of that name goes first, unless
// another row of the table names it. The row and the copy are stored together or not at all;
// every failure is told to the user.
bool AgregaDocumentoAdjunto(AppContext& ctx, Dataset& docs, const TipoDocumentoAdjunto& tipo,
                            const QString& archivo);

// Deletes the current row and its file together; a file another row still names is kept.
bool BorraDocumentoAdjunto(AppContext& ctx, Dataset& docs, const TipoDocumentoAdjunto& tipo);

} // namespace krv3
