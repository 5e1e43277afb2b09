#include "core/catalogs/ProveedorLista.h"

#include "core/common/Texto.h"

namespace krv3 {

QString ClaveProveedor(const QString& typed, int digitos) {
    const QString t = QuitaBlancos(typed);
    if (t.isEmpty()) return t;
    return RellenaCaracter(true, t, QLatin1Char('0'), digitos);
}

std::vector<ListQuery::Orden> OrdenesCatalogoProveedor() {
    return {{QStringLiteral("Clave"), QStringLiteral("Oficina,Clave")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa,Oficina,Clave")},
            {QStringLiteral("Contacto"), QStringLiteral("Contacto,Oficina,Clave")},
            {QStringLiteral("RFC"), QStringLiteral("RFC,Oficina,Clave")},
            {QStringLiteral("Teléfono"), QStringLiteral("Telefono,Oficina,Clave")},
            {QStringLiteral("Saldo Pesos"), QStringLiteral("SaldoPesos,Oficina,Clave")},
            {QStringLiteral("Tipo de Proveedor"), QStringLiteral("TipoProveedor,Oficina,Clave")},
            {QStringLiteral("Tipo de Documento"), QStringLiteral("TipoDocumento,Oficina,Clave")},
            {QStringLiteral("Código Especial"), QStringLiteral("Codigo,Oficina,Clave")},
            {QStringLiteral("Servicio"), QStringLiteral("Servicio,Oficina,Clave")}};
}

std::vector<ListQuery::Orden> OrdenesSelecProveedor() {
    return {{QStringLiteral("Clave"), QStringLiteral("Oficina,Clave")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa,Oficina,Clave")}};
}

QString CabeceraCatalogoProveedor() {
    return QStringLiteral("SELECT * FROM KRVProveedor");
}

QString CabeceraSelecProveedor() {
    return QStringLiteral("SELECT Oficina,Clave,Empresa,Contacto,TipoProveedor,Telefono,Ciudad,Estado,Pais "
                          "FROM KRVProveedor");
}

void AplicaFiltroProveedor(ListQuery& q, const FiltroProveedor& f, int digitos) {
    q.clearConditions();
    if (f.soloActivos) q.add(QStringLiteral("Activo = 1"));
    q.addEquals(QStringLiteral("Oficina"), f.oficina);
    q.addEquals(QStringLiteral("Clave"), ClaveProveedor(f.clave, digitos));
    q.addStartsWith(QStringLiteral("Empresa"), f.empresa);
    q.addStartsWith(QStringLiteral("RFC"), f.rfc);
}

} // namespace krv3
