#pragma once

#include <QDateTime>
#include <QString>

namespace krv3 {

// The parameter row of this system (KRVParam, Sistema = 'KRV'), with the values every
// module uses before the row is loaded.
struct Parametros {
    QString EmpresaNombre;
    QDateTime FechaRevision{QDate(1900, 1, 1), QTime(0, 0)};
    double PorcIva = 0;
    double PorcIvaRetencion = 0;
    QString MonedaBase = QStringLiteral("PESOS");
    QString MailServer;
    QString MailEmail;
    QString MailEmailNombre;
    QString MailUsername;
    QString MailPassword; // never written to a log
    int MailPuerto = 25;
    int FechaHoraTipo = 1;
    QString FotoDirectorioLocal;
    QString Ciudad = QStringLiteral("NO ASIGNADA");
    QString Estado = QStringLiteral("NO ASIGNADO");
    QString Pais = QStringLiteral("NO ASIGNADO");
    QString FacturarA;
    QString EnviarA;
    int ProveedorDigitos = 4;
    QString CiaDefault;
    QString OficinaDefault;
    int MatrizAge = 0;
    QString CuentasMORVA;
    QString CuentasTELNA;
    int TipoSIC = 1;
    bool SIC = false;
    int SICDigitosCuenta = 6;
    int SICDigitosSubCuenta = 3;
    int SICDigitosSubSubCuenta = 2;

    bool DirectorioDocumentosOk = true;
    bool ParametrosCargados = false;
};

} // namespace krv3
