/*
 * Pieces the document commands share. ConsolaUiPort writes every message to standard error and
 * answers questions from the command's flags. cargaUsuarioConsola fills ctx.usuario before any
 * access check. leeDocumentoConsola reads the JSON for add, and agregaDocumentoConsola stores it
 * and prints its key. falla gives the common error line and exit code.
 */
#include "DocumentoConsola.h"

#include "core/data/AppContext.h"
#include "core/session/Login.h"
#include "core/session/LoginSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Only a port built with the two-flag constructor answers questions captioned "Validación
// Presupuesto" from --authorize. Every other question, and all questions on the one-flag port, get
// the --yes answer. The text is echoed with the answer taken.
bool ConsolaUiPort::confirm(const QString& text, const QString& caption) {
    if (presupuestoAparte_ && caption == L("Validación Presupuesto")) {
        escribe(text + (autoriza_ ? L(" (--authorize: sí)") : L(" (sin --authorize: no)")));
        return autoriza_;
    }
    escribe(text + (si_ ? L(" (--yes: sí)") : L(" (sin --yes: no)")));
    return si_;
}

// mensajes counts every line written, so a caller can compare before and after a service to see
// whether a failure explained itself.
void ConsolaUiPort::escribe(const QString& text) {
    ++mensajes;
    QTextStream err(stderr);
    err << text << Qt::endl;
}

int agregaDocumentoConsola(AppContext& ctx, const DescripcionDocumento& d, const QJsonObject& doc,
                           const QStringList& asignadas, const std::function<bool(Dataset&)>& antes) {
    // Any document key matching an assigned column, ignoring case, refuses the whole document with
    // ExitUsage before DocumentoJson::agrega runs.
    for (const QString& propia : asignadas)
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key().compare(propia, Qt::CaseInsensitive) == 0)
                return falla(ExitUsage, QStringLiteral("La columna ") + it.key() +
                                            QStringLiteral(" la asigna el sistema; quítela del documento."));
    const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, d, doc, antes);
    if (!r.ok) {
        if (!r.error.isEmpty()) ctx.ui.error(r.error);
        return ExitFailed;
    }
    QTextStream(stdout) << r.clave.value(0).toString() << "-" << r.clave.value(1).toString() << "-"
                        << r.clave.value(2).toString() << Qt::endl;
    return ExitOk;
}

int falla(int code, const QString& message) {
    QTextStream err(stderr);
    err << "krv3-admin: " << message << Qt::endl;
    return code;
}

QString cargaUsuarioConsola(AppContext& ctx, const AdminOptions& o) {
    RegUsuario u;
    // Without --user, the built-in administrator acts: its name comes from the settings file, or
    // from the defaults when there is none, and all access positions are '1'. A disabled built-in
    // administrator refuses with a message.
    if (o.user.isEmpty()) {
        const LoginSettings ls = o.settings.sourceFile.isEmpty()
                                     ? LoginSettings::defaults()
                                     : LoginSettings::fromIni(o.settings.sourceFile, o.settings.passwordKey);
        if (!ls.builtinAdminEnabled)
            return L("El administrador integrado está desactivado; indique --user USERID.");
        u.UserId = ls.builtinUser;
        u.Usuario = ls.builtinUser;
        u.Tipo = L("ADMINISTRADOR");
        u.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
        ctx.usuario = u;
        return {};
    }
    // UserId matches ignoring case through the dialect, with the folded value as the first bind.
    // The ORDER BY puts an exact-case match first, so with "ana" and "ANA" both stored, --user ANA
    // picks "ANA".
    QSqlQuery q =
        ctx.db.exec(L("SELECT UserId, Activado, Usuario, Tipo, NumAcceso, NivelAcceso, Oficina, Cia, "
                      "TipoObra FROM KRVUsuario WHERE ") +
                        ctx.db.dialect().equalsNoCase(L("UserId")) +
                        L(" ORDER BY CASE WHEN UserId = ? THEN 0 ELSE 1 END, UserId"),
                    {Dialect::foldCase(o.user), o.user});
    if (!q.next()) return L("No existe el usuario ") + o.user + L(".");
    // A row with Activado 0 refuses before any field is copied.
    if (q.value(1).toInt() == 0) return L("Usuario No Activado. Acceso Negado.");
    u.UserId = q.value(0).toString();
    u.Usuario = q.value(2).toString();
    u.Tipo = q.value(3).toString();
    u.NumAcceso = q.value(4).toInt();
    u.NivelAcceso = RegUsuario::normalizaNivelAcceso(q.value(5).toString());
    u.Oficina = q.value(6).toString();
    u.Cia = q.value(7).toString();
    u.TipoObra = q.value(8).toString();
    // Releases the result before the filter queries run on the same database.
    q.finish();
    u.FiltroObras = Login::filtroObras(ctx, u.UserId, QString());
    u.FiltroObrasB = Login::filtroObras(ctx, u.UserId, L("B."));
    u.FiltroContratos = Login::filtroContratos(ctx, u.UserId);
    ctx.usuario = u;
    return {};
}

bool leeDocumentoConsola(const QString& file, QJsonObject* out, QString* error) {
    QByteArray data;
    // "-" reads standard input; any other text is a file path.
    if (file == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            *error = L("No se pudo leer la entrada estándar.");
            return false;
        }
        data = in.readAll();
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = L("No se pudo leer ") + file + L(": ") + in.errorString();
            return false;
        }
        data = in.readAll();
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    // The error includes the parser's byte offset, and a valid JSON array is still refused below.
    if (pe.error != QJsonParseError::NoError) {
        *error = L("El documento no es JSON válido: ") + pe.errorString() + L(" (posición ") +
                 QString::number(pe.offset) + L(").");
        return false;
    }
    if (!doc.isObject()) {
        *error = L("El documento debe ser un objeto JSON.");
        return false;
    }
    *out = doc.object();
    return true;
}

} // namespace krv3
