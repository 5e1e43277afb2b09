/*
 * Maintains KRVUsuario for the administration tool: it validates and inserts users, changes and
 * checks passwords, lists users, and turns an access-position spec into a 0/1 string. Passwords
 * are enciphered under key_, and a password is checked by enciphering the typed text and comparing
 * the two cipher texts. agrega() runs every validation before its single INSERT.
 */
#include "core/session/Usuarios.h"

#include "core/common/PasswordCipher.h"
#include "core/data/Database.h"
#include "core/data/RegUsuario.h"

#include <QRegularExpression>

namespace krv3 {

// Three forms are accepted: "all"; a raw string of 0, 1 and blanks longer than three characters;
// or a comma list. For example, "2,4-5" sets positions 2, 4 and 5, and "101" is too short to be
// raw, so it means position 101. An empty spec gives all zeros with ok true.
QString Usuarios::nivelAccesoDe(const QString& positions, bool* ok) {
    *ok = true;
    const QString s = positions.trimmed();
    if (s.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return QString(RegUsuario::AccessLength, QLatin1Char('1'));
    static const QRegularExpression raw(QStringLiteral("^[01 ]*$"));
    if (raw.match(s).hasMatch() && s.size() > 3) return RegUsuario::normalizaNivelAcceso(s);
    QString access(RegUsuario::AccessLength, QLatin1Char('0'));
    for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool a = false, b = true;
        const int from = range.value(0).toInt(&a);
        const int to = range.size() > 1 ? range.value(1).toInt(&b) : from;
        // Refuses a non-number, a part with two dashes, a position below 1 or above AccessLength,
        // or a reversed range such as "9-3"; ok is false and the result empty.
        if (!a || !b || range.size() > 2 || from < 1 || to > RegUsuario::AccessLength || from > to) {
            *ok = false;
            return QString();
        }
        for (int p = from; p <= to; ++p)
            access[p - 1] = QLatin1Char('1');
    }
    return access;
}

const QStringList& Usuarios::tipos() {
    static const QStringList all = {QStringLiteral("ADMINISTRADOR"), QStringLiteral("SUPERVISOR"),
                                    QStringLiteral("OPERADOR")};
    return all;
}

// Checks run in order and the first failure throws; lengths count characters, and the UserId must
// be non-blank after trimming.
void Usuarios::agrega(const UsuarioNuevo& u) {
    const auto refuse = [](const QString& text) { throw DbError(DbError::Kind::Other, text); };
    if (u.UserId.trimmed().isEmpty() || u.UserId.size() > 15)
        refuse(QStringLiteral("El UserID debe tener de 1 a 15 caracteres."));
    if (u.Password.isEmpty() || u.Password.size() > 20)
        refuse(QStringLiteral("El Password debe tener de 1 a 20 caracteres."));
    if (!tipos().contains(u.Tipo))
        refuse(QStringLiteral("No existe el tipo de usuario '%1' (use %2).")
                   .arg(u.Tipo, tipos().join(QStringLiteral(", "))));
    // The office list: one key or several separated by commas, each an office of KRVOficina.
    const QStringList oficinas = u.Oficina.split(QLatin1Char(','));
    // An empty Oficina skips the check, but "A,,B" or a trailing comma yields a blank part and is
    // refused.
    if (!u.Oficina.isEmpty()) {
        for (const QString& o : oficinas)
            if (o.trimmed().isEmpty() ||
                db_.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVOficina WHERE Clave = ?"), {o.trimmed()})
                        .toInt() == 0)
                refuse(QStringLiteral("No existe la oficina '%1'.").arg(o.trimmed()));
    }
    // An empty company or work type is stored without a catalog check.
    if (!u.Cia.isEmpty() &&
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVCia WHERE Clave = ?"), {u.Cia}).toInt() == 0)
        refuse(QStringLiteral("No existe la compañía '%1'.").arg(u.Cia));
    if (!u.TipoObra.isEmpty() &&
        db_.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVObraTipo WHERE Nombre = ?"), {u.TipoObra})
                .toInt() == 0)
        refuse(QStringLiteral("No existe el tipo de obra '%1'.").arg(u.TipoObra));
    // The login finds a user ID without regard to case, so two IDs may not differ only in case.
    const QVariant existing = db_.scalar(QStringLiteral("SELECT UserId FROM KRVUsuario WHERE ") +
                                             db_.dialect().equalsNoCase(QStringLiteral("UserId")),
                                         {Dialect::foldCase(u.UserId)});
    // The message names the ID as stored, which may differ in case from the one typed.
    if (!existing.isNull())
        throw DbError(DbError::Kind::KeyViolation,
                      QStringLiteral("Key violation. Ya existe el usuario %1.").arg(existing.toString()));
    // NumAcceso starts at 0, Usuario is cut to 20 characters and Tipo to 15; the password is
    // stored as its cipher under key_, not as a digest.
    db_.execute(
        QStringLiteral(
            "INSERT INTO KRVUsuario (UserId, PasswordInterno, Activado, Usuario, Tipo, NumAcceso, Bitacora, "
            "NivelAcceso, Oficina, Cia, TipoObra) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
        {u.UserId, Encipher(u.Password, key_), u.Activado ? 1 : 0, u.Usuario.left(20), u.Tipo.left(15),
         u.Bitacora ? 1 : 0, u.NivelAcceso, u.Oficina, u.Cia, u.TipoObra});
}

// Applies the same 1 to 20 character rule as agrega(), and matches UserId with a plain "=" rather
// than the case-free comparison agrega() uses; true only when exactly one row changed.
bool Usuarios::cambiaPassword(const QString& userId, const QString& password) {
    if (password.isEmpty() || password.size() > 20)
        throw DbError(DbError::Kind::Other, QStringLiteral("El Password debe tener de 1 a 20 caracteres."));
    return db_.execute(QStringLiteral("UPDATE KRVUsuario SET PasswordInterno = ? WHERE UserId = ?"),
                       {Encipher(password, key_), userId}) == 1;
}

// A missing user reads as null and gives false.
bool Usuarios::passwordCorrecto(const QString& userId, const QString& password) {
    const QVariant stored = db_.LeeValor(QStringLiteral("KRVUsuario"), QStringLiteral("PasswordInterno"),
                                         QStringLiteral("UserId = ?"), {userId});
    return !stored.isNull() && stored.toString() == Encipher(password, key_);
}

// Rows are in UserId order; posicionesConcedidas counts the '1' characters of the normalized
// NivelAcceso.
std::vector<UsuarioResumen> Usuarios::lista() {
    std::vector<UsuarioResumen> out;
    QSqlQuery q = db_.exec(QStringLiteral(
        "SELECT UserId, Usuario, Tipo, Oficina, Cia, TipoObra, Activado, NumAcceso, NivelAcceso "
        "FROM KRVUsuario ORDER BY UserId"));
    while (q.next()) {
        UsuarioResumen r{q.value(0).toString(),   q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(),   q.value(4).toString(), q.value(5).toString(),
                         q.value(6).toInt() != 0, q.value(7).toInt(),    0};
        r.posicionesConcedidas =
            int(RegUsuario::normalizaNivelAcceso(q.value(8).toString()).count(QLatin1Char('1')));
        out.push_back(r);
    }
    return out;
}

} // namespace krv3
