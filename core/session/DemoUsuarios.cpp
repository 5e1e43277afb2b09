/*
 * Holds a fixed table of demo accounts, hands it out with its row count, and stores each row as a
 * user through Usuarios, turning the access text into an access level.
 */
#include "core/session/DemoUsuarios.h"

#include "core/session/Usuarios.h"

#include <iterator>

namespace krv3 {

namespace {

// Access is "all" or positions and ranges such as "20-23"; the last row is stored with Activado
// false.
const DemoUser Users[] = {
    {"ADMIN", "Admin.2026", "ADMINISTRADOR DEMO", "ADMINISTRADOR", "all", "01,02", "", true},
    {"SUPERVISOR", "Super.2026", "LAURA SUPERVISORA", "SUPERVISOR",
     "15,20-23,30-36,40-55,60-72,111-119,121-139,151,181-185,255", "01,02", "", true},
    {"COMPRAS", "Compras.2026", "PEDRO COMPRADOR", "OPERADOR",
     "15,20-22,30-32,40,43,111-114,121-124,131,151,255", "01", "EDIFICACION", true},
    {"CONSULTA", "Consulta.2026", "ANA CONSULTA", "OPERADOR", "15,20,30,40,60,111,121,151", "02", "", true},
    {"BAJA", "Baja.2026", "USUARIO DADO DE BAJA", "OPERADOR", "15,20,30", "01", "", false},
};

} // namespace

// The array is static, so the returned pointer stays valid for the whole run.
const DemoUser* demoUsers(int* count) {
    *count = int(std::size(Users));
    return Users;
}

void seedDemoUsuarios(Database& db, const QString& passwordKey) {
    Usuarios usuarios(db, passwordKey);
    for (const DemoUser& u : Users) {
        bool ok = false;
        UsuarioNuevo n;
        n.UserId = QString::fromLatin1(u.userId);
        n.Password = QString::fromLatin1(u.password);
        n.Usuario = QString::fromLatin1(u.name);
        n.Tipo = QString::fromLatin1(u.type);
        // The access text goes through the same conversion the user table uses, rather than being
        // stored as typed.
        n.NivelAcceso = Usuarios::nivelAccesoDe(QString::fromLatin1(u.access), &ok);
        n.Oficina = QString::fromLatin1(u.office);
        // Every demo user belongs to company CIA1 and has the log flag set.
        n.Cia = QStringLiteral("CIA1");
        n.TipoObra = QString::fromLatin1(u.workType);
        n.Activado = u.active;
        n.Bitacora = true;
        usuarios.agrega(n);
    }
}

} // namespace krv3
