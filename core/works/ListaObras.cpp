#include "core/works/ListaObras.h"

#include "core/common/Texto.h"
#include "core/data/Parametros.h"
#include "core/data/RegUsuario.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

QString monto(const char* column) {
    return L("COALESCE(%1, 0)").arg(L(column));
}

// Within budget down to minus one cent, compared on the four stored decimals.
QString dentro(const QString& expr) {
    return L("CASE WHEN ROUND(%1, 4) >= -0.01 THEN 1 ELSE 0 END").arg(expr);
}

void condicionUsuario(ListQuery& q, const RegUsuario& u) {
    const QString filtro = u.FiltroObras.trimmed();
    if (!filtro.isEmpty()) q.add(L("(") + filtro + L(")"));
}

} // namespace

QString TipoObraObligado(const RegUsuario& u) {
    const bool sujeto = u.Tipo == QLatin1String("OPERADOR") || u.Tipo == QLatin1String("SUPERVISOR");
    return sujeto ? QuitaBlancosDerecha(u.TipoObra) : QString();
}

// ---------------------------------------------------------------- list of works

QString ListaObras::cabeza() {
    const QString total = monto("Presupuesto") + L(" + ") + monto("PresupuestoAgregado");
    const QString restante = total + L(" - ") + monto("Comprometido") + L(" - ") + monto("PorPagar") +
                             L(" - ") + monto("Ejercido") + L(" - ") + monto("Ahorrado");
    const QString potencial = restante + L(" - ") + monto("Potencial");
    const QString retenciones = monto("RetencionIVA") + L(" - ") + monto("RetencionISR");
    return L("SELECT KRVObra.*, ") + total + L(" AS PresupuestoTotal, ") + restante +
           L(" AS PresupuestoRestante, ") + potencial + L(" AS DisponiblePotencial, ") + dentro(restante) +
           L(" AS EstatusPresupuesto, ") + dentro(potencial) + L(" AS EstatusPotencial, ") +
           monto("Comprometido") + L(" - ") + retenciones + L(" AS ComprometidoSRet, ") + monto("Ejercido") +
           L(" + ") + monto("RetencionIVA") + L(" + ") + monto("RetencionISR") +
           L(" AS EjercidoSRet FROM KRVObra");
}

std::vector<ListQuery::Orden> ListaObras::ordenes() {
    return {{L("Obra"), L("Oficina,Obra")},
            {L("Nombre de Obra"), L("Nombre,Oficina,Obra")},
            {L("Fecha Inicio"), L("FechaInicio,Oficina,Obra")},
            {L("Tipo de Obra"), L("TipoObra,Oficina,Obra")},
            {L("Estatus"), L("Estatus,Oficina,Obra")},
            {L("Vicerrectoría"), L("Vicerrectoria,Oficina,Obra")},
            {L("Centro Costos"), L("CentroCostos,Oficina,Obra"), L("Centro de Costos")},
            {L("NumeroProyecto,Oficina,Obra"), L("NumeroProyecto,Oficina,Obra"), L("Número de Proyecto")}};
}

QString ListaObras::condicionTab(int tab) {
    switch (tab) {
    case FiltroListaObras::Activas:
        return L("(Estatus='ACTIVA')");
    case FiltroListaObras::Autorizadas:
        return L("(Autorizado=1) AND (Estatus='ACTIVA')");
    case FiltroListaObras::Terminadas:
        return L("(Estatus='TERMINADA')");
    default:
        return QString();
    }
}

QString ListaObras::numero(const QString& typed) {
    return RellenaCaracter(true, QuitaBlancosDerecha(typed), QLatin1Char('0'), 4);
}

namespace {
void condicionesCaja(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u) {
    q.setHead(ListaObras::cabeza());
    q.setOrdenes(ListaObras::ordenes());
    q.setOrden(f.orden);
    q.clearConditions();
    if (!QuitaBlancosDerecha(f.obra).isEmpty()) q.add(L("Obra = ?"), {ListaObras::numero(f.obra)});
    q.addStartsWith(L("Nombre"), f.nombre);
    q.addStartsWith(L("CentroCostos"), f.centroCostos);
    q.addStartsWith(L("NumeroProyecto"), f.numeroProyecto);
    const QString obligado = TipoObraObligado(u);
    q.addEquals(L("TipoObra"), obligado.isEmpty() ? f.tipoObra : obligado);
    q.addEquals(L("Oficina"), f.oficina);
    condicionUsuario(q, u);
}
} // namespace

void ListaObras::construye(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u) {
    condicionesCaja(q, f, u);
    const QString tab = condicionTab(f.tab);
    if (!tab.isEmpty()) q.add(tab);
}

void ListaObras::construyeBusqueda(ListQuery& q, const FiltroListaObras& f, const RegUsuario& u,
                                   const QString& oficina, const QString& numero) {
    condicionesCaja(q, f, u);
    q.add(L("Oficina = ? AND Obra = ?"), {oficina, numero});
}

QString ListaObras::etiquetaTipo(const FiltroListaObras& f, const RegUsuario& u) {
    const QString obligado = TipoObraObligado(u);
    if (!obligado.isEmpty()) return obligado;
    return f.tipoObra.isEmpty() ? L("TODAS") : f.tipoObra;
}

// ---------------------------------------------------------------- work picker

std::vector<ListQuery::Orden> SelecObra::ordenes() {
    return {{L("Oficina,Obra"), L("Oficina,Obra"), L("Obra")},
            {L("Nombre,Oficina,Obra"), L("Nombre,Oficina,Obra"), L("Nombre")}};
}

QString SelecObra::titulo(const FiltroSelecObra& f) {
    QString t = L("Selecciona Obra Autorizada. Oficina: ") + f.oficina + L(" Estatus: ") + f.estatus;
    if (!f.tipoObra.isEmpty()) t += L(" TipoObra: ") + f.tipoObra;
    if (!f.contrato.isEmpty()) t += L(" Contrato: ") + f.contrato;
    return t;
}

void SelecObra::construye(ListQuery& q, const FiltroSelecObra& f, const RegUsuario& u) {
    q.setHead(L("SELECT * FROM KRVObra"));
    q.setOrdenes(ordenes());
    q.setOrden(f.orden);
    q.clearConditions();
    q.add(L("Autorizado=1"));
    if (!f.oficina.isEmpty()) q.add(L("Oficina = ?"), {f.oficina});
    if (!f.estatus.isEmpty()) q.add(L("Estatus = ?"), {f.estatus});
    if (!f.contrato.isEmpty())
        q.add(L("EXISTS(SELECT 1 FROM KRVContratoObra AS B WHERE KRVObra.Obra=B.Obra AND B.Contrato=?)"),
              {f.contrato});
    if (!f.obra.isEmpty()) q.add(L("Obra = ?"), {ListaObras::numero(f.obra)});
    q.addStartsWith(L("Nombre"), f.nombre);
    q.addEquals(L("TipoObra"), TipoObraObligado(u));
    q.addEquals(L("TipoObra"), f.tipoObra);
    condicionUsuario(q, u);
}

// ---------------------------------------------------------------- account pickers

std::vector<ListQuery::Orden> SelecCuentaObra::ordenes(NivelCuenta nivel) {
    const QString c = CuentaObraRules::columnaCodigo(nivel);
    return {{c, c}, {L("Nombre,") + c, L("Nombre,") + c}};
}

QString SelecCuentaObra::titulo(const FiltroSelecCuenta& f) {
    switch (f.nivel) {
    case NivelCuenta::Cuenta:
        return L("Selecciona Cuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra;
    case NivelCuenta::SubCuenta:
        return L("Selecciona SubCuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra +
               L(" Cta: ") + f.cuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("Selecciona SubSubCuenta Contable. Oficina: ") + f.oficina + L(" Obra: ") + f.obra +
           L(" Cta: ") + f.cuenta + L(" SubCta: ") + f.subCuenta;
}

int SelecCuentaObra::ancho(NivelCuenta nivel, const Parametros& p) {
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return p.SICDigitosCuenta;
    case NivelCuenta::SubCuenta:
        return p.SICDigitosSubCuenta;
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return p.SICDigitosSubSubCuenta;
}

void SelecCuentaObra::construye(ListQuery& q, const FiltroSelecCuenta& f, const Parametros& p) {
    q.setHead(L("SELECT * FROM ") + CuentaObraRules::tabla(f.nivel));
    q.setOrdenes(ordenes(f.nivel));
    q.setOrden(f.orden);
    q.clearConditions();
    if (!f.oficina.isEmpty()) q.add(L("Oficina = ?"), {f.oficina});
    if (!f.obra.isEmpty()) q.add(L("Obra = ?"), {f.obra});
    if (f.nivel != NivelCuenta::Cuenta && !f.cuenta.isEmpty()) q.add(L("Cuenta = ?"), {f.cuenta});
    if (f.nivel == NivelCuenta::SubSubCuenta && !f.subCuenta.isEmpty())
        q.add(L("SubCuenta = ?"), {f.subCuenta});
    if (!f.codigo.isEmpty())
        q.add(CuentaObraRules::columnaCodigo(f.nivel) + L(" = ?"),
              {RellenaCaracter(true, f.codigo, QLatin1Char('0'), ancho(f.nivel, p))});
    q.addStartsWith(L("Nombre"), f.nombre);
}

} // namespace krv3
