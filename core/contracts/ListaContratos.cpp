#include "core/contracts/ListaContratos.h"

#include "core/common/Texto.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"
#include "core/works/ListaObras.h"

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}
void igual(ListQuery& q, const char* columna, const QString& valor) {
    if (!valor.isEmpty()) q.add(L(columna) + L(" = ?"), {valor});
}
int ancho(NivelCuenta nivel, const Parametros& p) {
    return SelecCuentaObra::ancho(nivel, p);
}
} // namespace

// ---------------------------------------------------------------- contract picker

DefinicionLista SelecContrato::definicion() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContrato");
    d.ordenes = {{L("Cia,Oficina,Contrato"), L("Cia,Oficina,Contrato"), L("Contrato")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContrato");
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("Proveedor"), L("Prov.")},
                 {L("FechaInicio"), L("Fecha Inicio")},
                 {L("FechaFin"), L("Fecha Fin")},
                 {L("TipoContrato"), L("Tipo de Contrato")},
                 {L("Monto"), L("Monto Contrato")},
                 {L("MontoAgregado"), L("Monto Agregado")},
                 {L("ProveedorNombre"), L("Nombre de Proveedor")},
                 {L("TipoObra"), L("Tipo de Obra")},
                 {L("MontoRevisado"), L("Monto Revisado")},
                 {L("Pagado"), L("Ejercido")},
                 {L("Nombre"), L("Alcance de Contrato")},
                 {L("UltimaActualizacion"), L("Ult.Actualización")},
                 {L("UltimaActualizacionHora"), L("Hora")}};
    d.visibles = {L("Cia"),
                  L("Oficina"),
                  L("Contrato"),
                  L("Proveedor"),
                  L("Fecha"),
                  L("FechaInicio"),
                  L("FechaFin"),
                  L("TipoContrato"),
                  L("Monto"),
                  L("MontoAgregado"),
                  L("Estatus"),
                  L("ProveedorNombre"),
                  L("TipoObra"),
                  L("Moneda"),
                  L("MontoRevisado"),
                  L("Pagado"),
                  L("Nombre"),
                  L("UltimaActualizacion"),
                  L("UltimaActualizacionHora")};
    d.tablas = {L("KRVContrato")};
    d.claves = {L("Cia"), L("Oficina"), L("Contrato")};
    return d;
}

DefinicionLista SelecContrato::definicionObras() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContratoObra");
    d.ordenes = {{L("Obra"), L("Obra")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContratoObra");
    d.titulos = {{L("ObraNombre"), L("Nombre de Obra")}};
    d.visibles = {L("Obra"), L("ObraNombre")};
    d.tablas = {L("KRVContratoObra")};
    d.claves = {L("Obra")};
    return d;
}

QString SelecContrato::titulo(const FiltroSelecContrato& f) {
    return L("Selecciona Contrato. Cía: ") + f.cia + L(" Oficina: ") + f.oficina + L(" Estatus: ") +
           f.estatus;
}

void SelecContrato::construye(ListQuery& q, const FiltroSelecContrato& f, const RegUsuario& u) {
    definicion().prepara(q);
    igual(q, "Cia", f.cia);
    igual(q, "Oficina", f.oficina);
    igual(q, "Proveedor", f.proveedor);
    igual(q, "Estatus", f.estatus);
    q.addStartsWith(L("Contrato"), f.contrato);
    q.addStartsWith(L("Nombre"), f.nombre);
    q.addEquals(L("TipoObra"), TipoObraObligado(u));
    q.addEquals(L("TipoObra"), f.tipoObra);
}

void SelecContrato::construyeObras(ListQuery& q, const QVariant& cia, const QVariant& oficina,
                                   const QVariant& contrato, const QString& obra) {
    definicionObras().prepara(q);
    q.add(L("Cia = ? AND Oficina = ? AND Contrato = ?"), {cia, oficina, contrato});
    igual(q, "Obra", obra);
}

QString SelecContrato::mensajeSinSeleccion() {
    return L("No Existe Contrato u Obra Seleccionada. Revisar...");
}

// ---------------------------------------------------------------- account pickers

QString SelecCuentaContrato::tabla(NivelCuenta nivel) {
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return L("KRVContratoCuenta");
    case NivelCuenta::SubCuenta:
        return L("KRVContratoSubCuenta");
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("KRVContratoSubSubCuenta");
}

std::vector<ListQuery::Orden> SelecCuentaContrato::ordenes(NivelCuenta nivel) {
    const QString c = CuentaObraRules::columnaCodigo(nivel);
    return {{c, c, L("Cuenta")}, {L("Nombre,") + c, L("Nombre,") + c, L("Nombre")}};
}

DefinicionLista SelecCuentaContrato::definicion(NivelCuenta nivel) {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM ") + tabla(nivel);
    d.ordenes = ordenes(nivel);
    d.mensajeError = L("Error al Abrir Tabla ") + tabla(nivel);
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("SubCuenta"), L("SubCta.")}, {L("SubSubCuenta"), L("SubSubCta.")}};
    d.visibles = QStringList{L("Cuenta")};
    if (nivel != NivelCuenta::Cuenta) d.visibles << L("SubCuenta");
    if (nivel == NivelCuenta::SubSubCuenta) d.visibles << L("SubSubCuenta");
    d.visibles << L("Nombre");
    d.tablas = {tabla(nivel)};
    d.claves = d.visibles.mid(0, d.visibles.size() - 1);
    return d;
}

QString SelecCuentaContrato::titulo(const FiltroSelecCuentaContrato& f) {
    const QString base = L(" Cía: ") + f.cia + L(" Oficina: ") + f.oficina + L(" Contrato: ") + f.contrato +
                         L(" Obra: ") + f.obra;
    switch (f.nivel) {
    case NivelCuenta::Cuenta:
        return L("Selecciona Cuenta Contable.") + base;
    case NivelCuenta::SubCuenta:
        return L("Selecciona SubCuenta Contable.") + base + L(" Cta: ") + f.cuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("Selecciona SubSubCuenta Contable.") + base + L(" Cta: ") + f.cuenta + L(" SubCta: ") +
           f.subCuenta;
}

namespace {
void condicionesContrato(ListQuery& q, const FiltroSelecCuentaContrato& f) {
    igual(q, "Cia", f.cia);
    igual(q, "Oficina", f.oficina);
    igual(q, "Contrato", f.contrato);
    igual(q, "Obra", f.obra);
}
} // namespace

void SelecCuentaContrato::construye(ListQuery& q, const FiltroSelecCuentaContrato& f, const Parametros& p) {
    definicion(f.nivel).prepara(q);
    q.setOrden(f.orden);
    condicionesContrato(q, f);
    if (f.nivel != NivelCuenta::Cuenta) igual(q, "Cuenta", f.cuenta);
    if (f.nivel == NivelCuenta::SubSubCuenta) igual(q, "SubCuenta", f.subCuenta);
    if (!f.codigo.isEmpty())
        q.add(CuentaObraRules::columnaCodigo(f.nivel) + L(" = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(f.nivel, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}

// ---------------------------------------------------------------- change-order picker

DefinicionLista SelecOrdenCambioContrato::definicion() {
    DefinicionLista d;
    d.cabeza = L("SELECT * FROM KRVContratoSubSubCuentaA");
    d.ordenes = {{L("OrdenCambio"), L("OrdenCambio")}};
    d.mensajeError = L("Error al Abrir Tabla KRVContratoSubSubCuentaA");
    d.etiquetaOrden = L("Ordenado Por: ");
    d.titulos = {{L("Cia"), L("Cía.")},
                 {L("SubCuenta"), L("SubCta.")},
                 {L("SubSubCuenta"), L("SubSubCta.")},
                 {L("OrdenCambio"), L("Ord.Cambio")},
                 {L("MontoAgregado"), L("Monto Ord.Cambio")},
                 {L("Dolares"), L("Dólares")},
                 {L("TipoCambio"), L("T.Cambio")}};
    d.visibles = {L("Cia"),           L("Oficina"),      L("Contrato"),    L("Obra"),       L("Cuenta"),
                  L("SubCuenta"),     L("SubSubCuenta"), L("OrdenCambio"), L("Fecha"),      L("Nombre"),
                  L("MontoAgregado"), L("Tipo"),         L("Dolares"),     L("TipoCambio"), L("Comentario")};
    d.tablas = {L("KRVContratoSubSubCuentaA")};
    d.claves = {L("Obra"), L("Cuenta"), L("SubCuenta"), L("SubSubCuenta"), L("OrdenCambio")};
    return d;
}

QString SelecOrdenCambioContrato::titulo(const FiltroSelecCuentaContrato& f) {
    return L("Selecciona Orden de Cambio de Contrato. Cía: ") + f.cia + L(" Oficina: ") + f.oficina +
           L(" Contrato: ") + f.contrato + L(" Obra: ") + f.obra;
}

void SelecOrdenCambioContrato::construye(ListQuery& q, const FiltroSelecCuentaContrato& f,
                                         const Parametros& p) {
    definicion().prepara(q);
    condicionesContrato(q, f);
    if (!f.codigo.isEmpty())
        q.add(L("SubSubCuenta = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(NivelCuenta::SubSubCuenta, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}

} // namespace krv3
