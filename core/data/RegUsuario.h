#pragma once

#include <QString>

namespace krv3 {

class UiPort;

// Who is working: filled once by the login and read by everyone after. Passed around as a
// value (no global), so services and tests say whose session they act for.
struct RegUsuario {
    static constexpr int AccessLength = 255;

    QString UserId;
    QString Usuario;
    QString Tipo;
    int NumAcceso = 0;
    bool Bitacora = false;
    QString NivelAcceso = QString(AccessLength, QLatin1Char('0')); // nothing granted before a login
    QString Oficina;
    QString Cia;
    QString TipoObra;
    QString FiltroObras;
    QString FiltroObrasB;
    QString FiltroContratos;

    // The stored access string with its blanks removed, right-padded with "0" to 255.
    static QString normalizaNivelAcceso(const QString& stored);
    // Position n (from 1) is granted when its character is "1".
    bool tieneAcceso(int position) const;
    bool EsAdministrador() const { return Tipo == QLatin1String("ADMINISTRADOR"); }
};

// Granted, or beep and "Nivel de Acceso N Restringido" and false.
bool VerificaAcceso(const RegUsuario& usuario, int position, UiPort& ui);

} // namespace krv3
