/*
 * Checks a typed user ID and password and, when they pass, fills the session's user with its
 * access level and row filters. acepta runs in order: the quick-login file for ".", the
 * empty-field checks, the parameter row and the PostgreSQL reconnect, an attempt count, the
 * built-in administrator, the user row and its password, the active flag, the required position,
 * then the filters and the access counter. Each answer tells the window to stay open with a focus,
 * accept or cancel; attempts_ persists across calls, so maxAttempts ends the dialog. The accepted
 * ID is saved to a text file.
 */
#include "core/session/Login.h"

#include "core/common/PasswordCipher.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace krv3 {

// Doubles each single quote and wraps the text in quotes, so it's becomes 'it''s'.
QString sqlLiteral(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

namespace {
// "644" for owner read-write, group and others read.
QString modoUnix(QFileDevice::Permissions p) {
    // Each digit sums 4, 2 and 1 for read, write and execute; ReadOwner plus WriteOwner gives 6.
    const auto digit = [p](QFileDevice::Permission r, QFileDevice::Permission w, QFileDevice::Permission x) {
        return QString::number((p.testFlag(r) ? 4 : 0) + (p.testFlag(w) ? 2 : 0) + (p.testFlag(x) ? 1 : 0));
    };
    return digit(QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner) +
           digit(QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup) +
           digit(QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther);
}
} // namespace

Login::Login(AppContext& ctx, LoginSettings settings) : ctx_(ctx), settings_(std::move(settings)) {}

QString Login::userFilePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("KRVUser.TXT"));
}

QString Login::quickLoginFilePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("KRVQuickLogin.TXT"));
}

QString Login::usuarioGuardado() const {
    QFile f(userFilePath(ctx_.dataFolder()));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    // The first line with its blanks removed by QuitaBlancos; empty when the file cannot be
    // opened.
    return QuitaBlancos(QTextStream(&f).readLine());
}

bool Login::quickLogin(QString* userId, QString* password) const {
    // The quick-login file holds a password in clear: it is honoured only while no one but
    // its owner can read it.
    const QString path = quickLoginFilePath(ctx_.dataFolder());
    const QFileInfo info(path);
    if (!info.exists()) return false;
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Any group or other read or write bit disqualifies the file: mode 600 or 700 passes, 640 does
    // not.
    if (info.permissions() & others) {
        // The user typed "." and gets an ordinary refusal; the trace says why the file was passed over.
        ctx_.rastreo.writeOrKeep(QStringLiteral("Archivo de acceso rápido ignorado porque otros usuarios pueden "
                                                "leerlo o escribirlo (permisos %1): %2. Debe ser solo del "
                                                "propietario (chmod 600).")
                                     .arg(modoUnix(info.permissions()), path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    *userId = in.readLine();
    *password = in.readLine();
    return true;
}

// ORs one (Oficina AND Obra) pair per granted work, values quoted by sqlLiteral; the prefix
// qualifies the columns, e.g. "B." gives (B.Oficina='01' AND B.Obra='X'). No granted rows gives an
// empty string.
QString Login::filtroObras(AppContext& ctx, const QString& userId, const QString& prefix) {
    QStringList terms;
    QSqlQuery q = ctx.db.exec(
        QStringLiteral("SELECT Oficina, Obra FROM KRVUsuarioObra WHERE UserId = ? ORDER BY Oficina, Obra"),
        {userId});
    while (q.next())
        terms << QStringLiteral("(%1Oficina=%2 AND %1Obra=%3)")
                     .arg(prefix, sqlLiteral(q.value(0).toString()), sqlLiteral(q.value(1).toString()));
    return terms.isEmpty() ? QString()
                           : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Same shape for granted contracts, with three columns and no prefix.
QString Login::filtroContratos(AppContext& ctx, const QString& userId) {
    QStringList terms;
    QSqlQuery q = ctx.db.exec(QStringLiteral("SELECT Cia, Oficina, Contrato FROM KRVUsuarioContrato WHERE "
                                             "UserId = ? ORDER BY Cia, Oficina, Contrato"),
                              {userId});
    while (q.next())
        terms << QStringLiteral("(Cia=%1 AND Oficina=%2 AND Contrato=%3)")
                     .arg(sqlLiteral(q.value(0).toString()), sqlLiteral(q.value(1).toString()),
                          sqlLiteral(q.value(2).toString()));
    return terms.isEmpty() ? QString()
                           : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Sets every position to '1' and accepts without reading or updating the user table; the name only
// tells the initial password from the master one.
Login::Result Login::builtinAdmin(const QString& userId, const QString& password) {
    RegUsuario u;
    u.UserId = userId;
    u.Usuario = settings_.esPasswordInicial(password) ? QStringLiteral("USUARIO INICIAL")
                                                      : QStringLiteral("PASSWORD MAESTRO");
    u.Tipo = QStringLiteral("ADMINISTRADOR");
    u.NivelAcceso = QString(RegUsuario::AccessLength, QLatin1Char('1'));
    ctx_.usuario = u;
    return Result::Accepted;
}

Login::Result Login::acepta(const QString& typedUserId, const QString& typedPassword) {
    QString userId = typedUserId;
    QString password = typedPassword;
    // "." is replaced only when the quick-login file is usable; otherwise "." stays the user ID
    // and fails as an unknown user.
    if (userId == QLatin1String(".")) {
        QString u, p;
        if (quickLogin(&u, &p)) {
            userId = u;
            password = p;
        }
    }
    if (userId.isEmpty()) {
        focus_ = Focus::UserId;
        return Result::StayOpen;
    }
    if (password.isEmpty()) {
        focus_ = Focus::Password;
        return Result::StayOpen;
    }

    QString dbUser, dbPassword;
    try {
        QSqlQuery q = ctx_.db.exec(
            QStringLiteral("SELECT UserIdG, UserPassG, EmpresaNombre FROM KRVParam WHERE Sistema = ?"),
            {QStringLiteral("KRV")});
        if (!q.next())
            throw DbError(DbError::Kind::Other, QStringLiteral("No existe el renglón de parámetros 'KRV'."));
        dbUser = q.value(0).toString();
        // The parameter row keeps the database password enciphered with passwordKey.
        dbPassword = Decipher(q.value(1).toString(), settings_.passwordKey);
    } catch (const DbError& e) {
        ctx_.ui.beep();
        ctx_.ui.error(QStringLiteral("Error al Abrir Tabla de Parámetros"));
        ctx_.ui.error(e.text());
        return Result::Cancel;
    }

    // The session works with the database account of the parameter row. The embedded
    // engine has no accounts, so there the connection simply stays as it is.
    if (ctx_.db.dialect().engine() == Engine::PostgreSQL && !dbUser.isEmpty()) {
        try {
            ctx_.db.reconnect(dbUser, dbPassword);
        } catch (const DbError& e) {
            ctx_.ui.error(QStringLiteral("Error al abrir la Base de Datos '") + ctx_.db.settings().database +
                          QStringLiteral("'. Verificar..."));
            ctx_.ui.error(e.text());
            return Result::Cancel;
        }
    }
    // Counted only after the parameter row and the reconnect succeed, so database errors never use
    // up an attempt.
    ++attempts_;
    const auto stayOrEnd = [&](Focus f) {
        focus_ = f;
        // With maxAttempts 3, the first two refusals keep the window open and the third cancels.
        return attempts_ >= settings_.maxAttempts ? Result::Cancel : Result::StayOpen;
    };

    int users = 0;
    try {
        users = ctx_.db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVUsuario")).toInt();
    } catch (const DbError&) {
        ctx_.ui.beep();
        ctx_.ui.error(QStringLiteral("Error al Abrir Tabla de Usuarios"));
        return Result::Cancel;
    }

    // The name is matched without regard to case; the initial password works only while the user
    // table is empty, the master password at any time.
    if (settings_.builtinAdminEnabled && userId.compare(settings_.builtinUser, Qt::CaseInsensitive) == 0) {
        if ((users == 0 && settings_.esPasswordInicial(password)) || settings_.esPasswordMaestro(password))
            return builtinAdmin(userId, password);
    }

    // The user ID is found without regard to case, as the suite's server does; a row spelled
    // exactly as typed goes first. From here on the ID is the stored one.
    QSqlQuery row;
    try {
        const Dialect& d = ctx_.db.dialect();
        // The folded ID feeds the case-blind match and the typed ID the ORDER BY, so with rows
        // "Ana" and "ANA", typing "ANA" takes "ANA".
        row = ctx_.db.exec(
            QStringLiteral(
                "SELECT PasswordInterno, Activado, Usuario, Tipo, NumAcceso, Bitacora, NivelAcceso, "
                "Oficina, Cia, TipoObra, UserId FROM KRVUsuario WHERE ") +
                d.equalsNoCase(QStringLiteral("UserId")) +
                QStringLiteral(" ORDER BY CASE WHEN UserId = ? THEN 0 ELSE 1 END, UserId"),
            {Dialect::foldCase(userId), userId});
    } catch (const DbError&) {
        ctx_.ui.beep();
        ctx_.ui.error(QStringLiteral("Error al Abrir Tabla de Usuarios"));
        return Result::Cancel;
    }
    // The typed password is enciphered with the same key and compared with the stored text; an
    // unknown user and a wrong password get the same message.
    if (!row.next() || row.value(0).toString() != Encipher(password, settings_.passwordKey)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("UserID/Password No Válido."));
        return stayOrEnd(Focus::UserId);
    }
    if (row.value(1).toInt() == 0) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("Usuario No Activado. Acceso Negado."));
        return stayOrEnd(Focus::UserId);
    }

    userId = row.value(10).toString();
    RegUsuario u;
    u.UserId = userId;
    u.Usuario = row.value(2).toString();
    u.Tipo = row.value(3).toString();
    // The session count is the stored one plus one, matching the UPDATE below.
    u.NumAcceso = row.value(4).toInt() + 1;
    u.Bitacora = row.value(5).toInt() == 1;
    u.NivelAcceso = RegUsuario::normalizaNivelAcceso(row.value(6).toString());
    // Checked before the filters, so a user without the position gets neither filters nor a
    // counter update.
    if (!u.tieneAcceso(settings_.requiredPosition)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("Nivel de Acceso ") + QString::number(settings_.requiredPosition) +
                        QStringLiteral(" Restringido. No Factible..."));
        return stayOrEnd(Focus::Password);
    }
    u.Oficina = row.value(7).toString();
    u.Cia = row.value(8).toString();
    u.TipoObra = row.value(9).toString();
    // Releases the result set before the next statements run on the same connection.
    row.finish();

    try {
        u.FiltroObras = filtroObras(ctx_, userId, QString());
        u.FiltroObrasB = filtroObras(ctx_, userId, QStringLiteral("B."));
        u.FiltroContratos = filtroContratos(ctx_, userId);
        // The parameters are not loaded yet, so the clock is still the PC's.
        const QDateTime now = ctx_.reloj.ahora();
        // COALESCE turns a null counter into 1 instead of leaving it null.
        ctx_.db.execute(
            QStringLiteral(
                "UPDATE KRVUsuario SET NumAcceso = COALESCE(NumAcceso, 0) + 1, UltimoAccesoFecha = ?, "
                "UltimoAccesoHora = ? WHERE UserId = ?"),
            {now.date(), now.time(), userId});
    } catch (const DbError& e) {
        ctx_.ui.beep();
        ctx_.ui.error(QStringLiteral("Error al Actualizar Acceso de Usuario: ") + u.Usuario);
        focus_ = Focus::Password;
        ctx_.ui.error(e.text());
        return Result::Cancel;
    }
    ctx_.usuario = u;

    // Saves the accepted ID for usuarioGuardado; a write failure is ignored and the login still
    // succeeds.
    QFile f(userFilePath(ctx_.dataFolder()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write((userId + QLatin1Char('\n')).toUtf8());
    return Result::Accepted;
}

} // namespace krv3
