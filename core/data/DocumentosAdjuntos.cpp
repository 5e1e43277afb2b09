/*
 * Keeps files attached to a record as rows of a table, with a copy of each file in the folder
 * ctx.parametros.FotoDirectorioLocal, so that row and file are stored or removed together.
 * ExtensionDocumento and RechazoClaveDocumento limit what may reach a file name, and
 * RutaDocumentoAdjunto keeps a name inside the folder. AgregaDocumentoAdjunto posts the new row
 * inside a transaction and commits only once the copy exists. BorraDocumentoAdjunto removes the
 * row and then the file, unless another row names it. On any failure both call restaura, so the
 * dataset shows the stored rows again.
 */
#include "core/data/DocumentosAdjuntos.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krv3 {

namespace {

// Only used in messages, with the platform's separators.
QString textoRuta(const QString& carpeta, const QString& nombre) {
    return QDir::toNativeSeparators(carpeta + QLatin1Char('/') + nombre);
}

bool existe(const QString& ruta) {
    const QFileInfo fi(ruta);
    // A dangling symbolic link, for which exists() is false, is still treated as present, so it is
    // removed or blocks the name.
    return fi.exists() || fi.isSymLink();
}

// After a failure the dataset shows the stored rows again.
void restaura(Dataset& docs) {
    // A DbError here is swallowed, so restoring never throws out of a failure path.
    try {
        if (docs.isEditing())
            docs.cancel();
        else
            docs.refresh();
    } catch (const DbError&) {
    }
}

// "A = ? AND B = ?" over the owner's columns, with the row's values.
QString condicionClave(const TipoDocumentoAdjunto& tipo, const Dataset& docs, Binds* binds) {
    // The binds follow tipo.clave in the same order as the placeholders. The caller adds nombre in
    // front and Documento at the end to match its own query.
    QStringList partes;
    for (const QString& c : tipo.clave) {
        partes << c + QStringLiteral(" = ?");
        *binds << docs.value(c);
    }
    return partes.join(QStringLiteral(" AND "));
}

} // namespace

// Only the part after the last dot counts, and anything but ASCII letters and digits is dropped:
// "scan.p_d f" gives ".pdf". A name with no dot, or "archivo.", gives empty.
QString ExtensionDocumento(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QString();
    QString ext;
    for (const QChar c : name.mid(dot + 1)) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) ext += c;
    }
    ext = ext.left(10);
    return ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
}

// Refuses separators, ".", "..", NUL and empty input. The folder of the resolved path must then
// equal the folder itself, so the file sits directly inside it.
QString RutaDocumentoAdjunto(const QString& carpeta, const QString& nombre) {
    if (carpeta.isEmpty() || nombre.isEmpty() || nombre == QLatin1String(".") ||
        nombre == QLatin1String("..") || nombre.contains(QLatin1Char('/')) ||
        nombre.contains(QLatin1Char('\\')) || nombre.contains(QChar()))
        return QString();
    const QDir dir(carpeta);
    const QString ruta = dir.absoluteFilePath(nombre);
    if (QFileInfo(ruta).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath()) return QString();
    return ruta;
}

QString RechazoClaveDocumento(const QString& valor) {
    // A value with any character below 0x20 or DEL is refused, as is one holding '/', '\' or "..":
    // "A/1" is refused.
    bool control = false;
    for (const QChar c : valor)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) control = true;
    if (!control && !valor.contains(QLatin1Char('/')) && !valor.contains(QLatin1Char('\\')) &&
        !valor.contains(QLatin1String("..")))
        return QString();
    return QStringLiteral("No Factible Agregar Documento. La Clave ") + valor +
           QStringLiteral(" no puede formar un Nombre de Archivo (contiene \"/\", \"\\\", \"..\" o caracteres "
                          "de control). Verificar...");
}

bool AgregaDocumentoAdjunto(AppContext& ctx, Dataset& docs, const TipoDocumentoAdjunto& tipo,
                            const QString& archivo) {
    const QString carpeta = ctx.parametros.FotoDirectorioLocal;
    const QString ext = ExtensionDocumento(archivo);
    docs.append();
    // The owner's key values are checked as the new row holds them just after append, before
    // anything is posted.
    for (const QString& c : tipo.clave) {
        const QString rechazo = RechazoClaveDocumento(docs.text(c));
        if (!rechazo.isEmpty()) {
            ctx.ui.beep();
            ctx.ui.message(rechazo);
            restaura(docs);
            return false;
        }
    }
    docs.setValue(QStringLiteral("Tipo"), ext);
    docs.setValue(QStringLiteral("Descripcion"), QFileInfo(archivo).fileName().left(80));
    // A provisional name. It is read back after post, so the file takes the name as stored.
    docs.setValue(QStringLiteral("Nombre"), tipo.nombre(docs, ext));
    QString fallo;
    QString copia; // the file this call created, removed again if the row is not stored
    try {
        Transaction t(ctx.db);
        docs.post(); // the number is ours from here on: a second user renumbers or waits
        const QString nombre = docs.text(QStringLiteral("Nombre"));
        const QString ruta = RutaDocumentoAdjunto(carpeta, nombre);
        Binds otros;
        // The final query is Nombre = ? AND NOT (A = ? AND B = ? AND Documento = ?): it counts
        // other rows naming this file.
        const QString mismo = condicionClave(tipo, docs, &otros);
        otros.prepend(nombre);
        otros << docs.value(QStringLiteral("Documento"));
        // The folder is missing, or the name would leave it.
        if (ruta.isEmpty() || !QFileInfo(carpeta).isDir()) {
            fallo = QStringLiteral("Error al Crear Documento: ") + textoRuta(carpeta, nombre);
        } else if (existe(ruta) &&
                   // a leftover of this name goes; a file another document row names never does
                   (ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tipo.tabla +
                                      QStringLiteral(" WHERE Nombre = ? AND NOT (") + mismo +
                                      QStringLiteral(" AND Documento = ?)"),
                                  otros)
                            .toInt() > 0 ||
                    !QFile::remove(ruta))) {
            fallo = QStringLiteral("No Pudo Borrar Archivo: ") + textoRuta(carpeta, nombre);
        } else if (!QFile::copy(archivo, ruta)) { // never overwrites
            fallo = QStringLiteral("Error al Crear Documento: ") + textoRuta(carpeta, nombre);
        } else {
            // copia is set before commit, so if commit throws, the copied file is removed again.
            copia = ruta;
            t.commit();
            return true;
        }
    } catch (const DbError& e) {
        fallo = e.text();
    } catch (const Abort&) {
    }
    // The transaction is rolled back by now: nothing of the document is left behind.
    if (!copia.isEmpty()) QFile::remove(copia);
    if (!fallo.isEmpty()) ctx.ui.error(fallo);
    restaura(docs);
    return false;
}

bool BorraDocumentoAdjunto(AppContext& ctx, Dataset& docs, const TipoDocumentoAdjunto& tipo) {
    // Nothing is deleted when there is no current row.
    if (docs.isEmpty() || docs.recNo() < 0) return false;
    const QString carpeta = ctx.parametros.FotoDirectorioLocal;
    // The name and path are taken before remove, since the row is gone afterwards.
    const QString nombre = docs.text(QStringLiteral("Nombre"));
    // A name that would leave the folder deletes no file at all.
    const QString ruta = RutaDocumentoAdjunto(carpeta, nombre);
    QString fallo;
    try {
        Transaction t(ctx.db);
        // The row is removed first, inside the transaction, so the count finds only other rows; a
        // missing file or an unsafe name still lets the row's deletion commit.
        docs.remove();
        // a file that another document row still names is kept
        if (!ruta.isEmpty() && existe(ruta) &&
            ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tipo.tabla + QStringLiteral(" WHERE Nombre = ?"),
                          {nombre})
                    .toInt() == 0 &&
            !QFile::remove(ruta)) {
            fallo = QStringLiteral("No Pudo Borrar Archivo: ") + textoRuta(carpeta, nombre);
        } else {
            t.commit();
            return true;
        }
    } catch (const DbError& e) {
        fallo = e.text();
    } catch (const Abort&) {
    }
    if (!fallo.isEmpty()) ctx.ui.error(fallo);
    restaura(docs);
    return false;
}

} // namespace krv3
