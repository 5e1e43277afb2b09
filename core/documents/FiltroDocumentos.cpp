/*
 * Builds the conditions shared by the purchasing document lists. construye applies the list
 * definition, order, date range, the caller's own conditions, the supplier the list was opened for
 * and the status tab. condicionesCajas adds the search boxes, where contract and supplier name are
 * literal, case-ignoring prefix matches and the supplier key is an exact padded match.
 */
#include "core/documents/FiltroDocumentos.h"

#include "core/common/Texto.h"
#include "core/data/RegUsuario.h"
#include "core/works/ListaObras.h"

namespace krv3 {

namespace {

// The text of a LIKE pattern that matches the typed text only, followed by anything.
QString patronLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 1);
    for (QChar c : text) {
        // Each LIKE wildcard and the escape character itself get a backslash, so typing "10_A"
        // gives the pattern "10\_A%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

} // namespace

void AgregaEmpiezaLiteral(ListQuery& q, const QString& column, const QString& text) {
    // Trailing blanks are dropped first, so "AB  " searches for rows starting with "AB", and blank
    // text adds no condition.
    const QString t = QuitaBlancosDerecha(text);
    if (t.isEmpty()) return;
    // equalsNoCase gives "<folded column> = ?"; the same folded column is compared by pattern.
    QString cond = q.dialect().equalsNoCase(column);
    // Dropping the four characters " = ?" leaves only the folded column expression for the LIKE.
    cond.chop(4);
    // The typed text is folded the same way as the column before escaping, so case never decides
    // the match.
    q.add(cond + QStringLiteral(" LIKE ? ESCAPE '\\'"), {patronLiteral(Dialect::foldCase(t))});
}

QString ListaDocumentos::clave(const QString& typed, int ancho) {
    // For example, "45 " with width 5 becomes "00045".
    return RellenaCaracter(true, QuitaBlancosDerecha(typed), QLatin1Char('0'), ancho);
}

bool ListaDocumentos::usaFechas(int tab) {
    return tab == FiltroListaDocumentos::TabTodas || tab == FiltroListaDocumentos::TabTerminadas ||
           tab == FiltroListaDocumentos::TabCanceladas;
}

QString ListaDocumentos::condicionTab(int tab, const QStringList& abiertos, const QString& terminado) {
    switch (tab) {
    case FiltroListaDocumentos::TabNoProcesadas:
        return QStringLiteral("Procesada=0");
    case FiltroListaDocumentos::TabAbiertas: {
        QStringList o;
        for (const QString& e : abiertos)
            o << QStringLiteral("Estatus='%1'").arg(e);
        // Each open status is OR-ed, for example {"Abierta","Parcial"} gives "Procesada=1 AND
        // (Estatus='Abierta' OR Estatus='Parcial')".
        return QStringLiteral("Procesada=1 AND (%1)").arg(o.join(QStringLiteral(" OR ")));
    }
    case FiltroListaDocumentos::TabTerminadas:
        return QStringLiteral("Procesada=1 AND (Estatus='%1')").arg(terminado);
    case FiltroListaDocumentos::TabCanceladas:
        return QStringLiteral("Procesada=1 AND (Estatus='Cancelada')");
    default:
        // TabTodas and any unknown tab give no condition, which construye skips.
        return QString();
    }
}

void ListaDocumentos::construye(ListQuery& q, const DefinicionLista& def, const FiltroListaDocumentos& f,
                                const QString& condicionTab, const std::function<void()>& comunes) {
    def.prepara(q);
    q.setOrden(f.orden);
    // Both ends of the range are inclusive.
    if (usaFechas(f.tab)) q.add(QStringLiteral("Fecha >= ? AND Fecha <= ?"), {f.desde, f.hasta});
    comunes();
    if (!f.claveProveedor.isEmpty())
        q.add(QStringLiteral("Oficina = ? AND Proveedor = ?"), {f.oficinaProveedor, f.claveProveedor});
    if (!condicionTab.isEmpty()) q.add(condicionTab);
}

void ListaDocumentos::condicionesCajas(ListQuery& q, const FiltroListaDocumentos& f, int proveedorDigitos) {
    q.addEquals(QStringLiteral("Cia"), f.cia);
    AgregaEmpiezaLiteral(q, QStringLiteral("Contrato"), f.contrato);
    if (!QuitaBlancosDerecha(f.proveedor).isEmpty())
        q.add(QStringLiteral("Proveedor = ?"), {clave(f.proveedor, proveedorDigitos)});
    AgregaEmpiezaLiteral(q, QStringLiteral("ProveedorNombre"), f.nombreProveedor);
}

QString ListaDocumentos::etiquetaTipo(const FiltroListaDocumentos& f, const RegUsuario& u) {
    // A work type the user is bound to overrides the menu's choice.
    const QString obligado = TipoObraObligado(u);
    if (!obligado.isEmpty()) return obligado;
    return f.tipoObra.isEmpty() ? QStringLiteral("TODAS") : f.tipoObra;
}

} // namespace krv3
