/*
 * Record rules of three detail tables of a work, namely control sheets, yearly budgets and
 * attached documents, plus the sheet amount calculation and the stored document name. Every rules
 * class finds the work through claveObra, which prefers the row's own Oficina and Obra and
 * otherwise reads the master's current row. Sheets and documents take MAX + 1 per work in
 * onNewRecord when the key is known, again in beforePost if still unnumbered, and again through
 * reintentaConOtroNumero when a post fails. Rejections show a message and throw Abort; calcFields
 * feeds the row's amounts to the pure CalculaFicha.
 */
#include "core/works/DetallesObra.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"
#include "core/session/Accesos.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Never returns: the Abort stops the operation that called the rule.
[[noreturn]] void rechaza(AppContext& ctx, const QString& message, bool beep) {
    if (beep) ctx.ui.beep();
    ctx.ui.message(message);
    throw Abort();
}

// The work a detail row belongs to: its own key once typed, else the master's current row.
QVariantList claveObra(const Dataset& ds) {
    QVariant oficina = ds.value(L("Oficina"));
    QVariant obra = ds.value(L("Obra"));
    // The master is used only when it is positioned on a row or being edited; if the row has just
    // one of the two keys, both are replaced.
    if ((oficina.toString().isEmpty() || obra.toString().isEmpty()) && ds.master() &&
        (ds.master()->recNo() >= 0 || ds.master()->isEditing())) {
        oficina = ds.master()->value(L("Oficina"));
        obra = ds.master()->value(L("Obra"));
    }
    return {oficina, obra};
}

// A list shorter than two yields empty values here, so it counts as no key.
bool tieneClave(const QVariantList& k) {
    return !k.value(0).toString().isEmpty() && !k.value(1).toString().isEmpty();
}

// Keeps the length and turns every other character, non-ASCII letters included, into '_': "01/A"
// gives "01_A".
QString seguro(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_';
        out += ok ? c : QLatin1Char('_');
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- control sheets

void FichaObraRules::verificaAutorizada(const QVariant& oficina, const QVariant& obra) {
    QSqlQuery q =
        ctx_.db.exec(L("SELECT Autorizado FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra});
    if (!q.next()) throw Abort(); // no current work: nothing to add a sheet to
    // Rejected without a beep when Autorizado is 0.
    if (q.value(0).toInt() == 0) rechaza(ctx_, L(FichaSinAutorizar), false);
}

void FichaObraRules::beforeInsert(Dataset& ds) {
    // The access check comes first; a master that is not positioned or is itself being inserted
    // has no stored work, so the insert stops quietly.
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarFichaObra, ctx_.ui)) throw Abort();
    const Dataset* obra = ds.master();
    if (!obra) return; // a sheet whose work is typed later is checked when it is posted
    if (obra->recNo() < 0 || obra->state() == Dataset::State::Insert) throw Abort();
    verificaAutorizada(obra->value(L("Oficina")), obra->value(L("Obra")));
}

bool FichaObraRules::numera(Dataset& ds) {
    const QVariantList k = claveObra(ds);
    const QVariant max = ctx_.db.scalar(
        L("SELECT MAX(NumFicha) AS MAXFicha FROM KRVObraFicha WHERE Oficina = ? AND Obra = ?"), k);
    // A work with no sheets starts at 1.
    const qint64 ultima = max.isNull() ? 0 : max.toLongLong();
    ds.setValue(L("NumFicha"), ultima + 1);
    Money acumulado;
    QSqlQuery q = ctx_.db.exec(L("SELECT MontoAcumulado, OrdenCambio, OrdenCambioMonto, Monto, Solicito, "
                                 "SolicitoPuesto, Autorizo, AutorizoPuesto, VoBo, VoBoPuesto FROM "
                                 "KRVObraFicha WHERE Oficina = ? AND Obra = ? AND NumFicha = ?"),
                               {k[0], k[1], ultima});
    if (q.next()) {
        // The last sheet's committed amount plus its own, the change order's when OrdenCambio >=
        // 1, else Monto: 100,000 committed and a Monto of 25,000 give 125,000 for the new sheet.
        acumulado =
            Money::fromVariant(q.value(0)) +
            (q.value(1).toLongLong() >= 1 ? Money::fromVariant(q.value(2)) : Money::fromVariant(q.value(3)));
        const char* const firmas[] = {"Solicito",       "SolicitoPuesto", "Autorizo",
                                      "AutorizoPuesto", "VoBo",           "VoBoPuesto"};
        for (int i = 0; i < 6; ++i)
            ds.setValue(L(firmas[i]), q.value(4 + i));
    }
    // A typed amount committed to date is the user's; only the one the rules set follows a new number.
    if (ds.value(L("MontoAcumulado")).isNull() || ds.money(L("MontoAcumulado")) == acumuladoCalculado_)
        ds.setMoney(L("MontoAcumulado"), acumulado);
    // Lets a later renumber tell a calculated value from a typed one: if the field still reads
    // 125,000 it takes the new figure, otherwise it is kept.
    acumuladoCalculado_ = acumulado;
    return true;
}

// When the work is not found, its name and amounts stay as onNewRecord left them, but the sheet is
// still numbered.
void FichaObraRules::llena(Dataset& ds) {
    const QVariantList k = claveObra(ds);
    ds.setValue(L("Oficina"), k[0]);
    ds.setValue(L("Obra"), k[1]);
    QSqlQuery q = ctx_.db.exec(L("SELECT Nombre, PresupuestoOriginal, PresupuestoAgregado FROM KRVObra WHERE "
                                 "Oficina = ? AND Obra = ?"),
                               k);
    if (q.next()) {
        ds.setValue(L("NombreObra"), q.value(0));
        ds.setMoney(L("PresupuestoOriginal"), Money::fromVariant(q.value(1)));
        ds.setMoney(L("PresupuestoAgregado"), Money::fromVariant(q.value(2)));
    }
    numera(ds);
}

void FichaObraRules::onNewRecord(Dataset& ds) {
    // Reset so a value calculated for a previous sheet is not taken as this one's.
    acumuladoCalculado_ = Money();
    ds.setValue(L("Fecha"), ctx_.reloj.FechaServidor());
    for (const char* c :
         {"Monto", "MontoDolares", "OrdenCambioMonto", "OrdenCambioDolares", "MontoAcumulado"})
        ds.setMoney(L(c), Money());
    ds.setValue(L("OrdenCambio"), 0);
    ds.setValue(L("TipoCambio"), 1.0);
    ds.setValue(L("OrdenCambioTipoCambio"), 1.0);
    ds.setValue(L("Moneda"), L("PESOS"));
    SellaAlta(ctx_, ds);
    // Without a key the sheet stays unnumbered until beforePost.
    if (!tieneClave(claveObra(ds))) return;
    try {
        llena(ds);
    } catch (const DbError& e) {
        ctx_.ui.error(e.text()); // the new sheet keeps what was set so far
    }
}

void FichaObraRules::beforePost(Dataset& ds) {
    // Authorization is checked again on insert because beforeInsert skips the check when there is
    // no master.
    if (ds.state() == Dataset::State::Insert) {
        const QVariantList k = claveObra(ds);
        if (!tieneClave(k)) throw DbError(DbError::Kind::Other, L("Falta la Obra de la Ficha"));
        verificaAutorizada(k[0], k[1]);
        // A sheet whose work was typed after it was added takes its copies and number now.
        if (ds.value(L("NumFicha")).isNull() || ds.integer(L("NumFicha")) <= 0) llena(ds);
    }
    SellaCambio(ctx_, ds);
}

Rules::PostErrorAction FichaObraRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user stored a sheet of the same number meanwhile: this one follows it.
    return reintentaConOtroNumero(ds, e, [&] { return numera(ds); });
}

void FichaObraRules::beforeDelete(Dataset&) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::BorrarFichaObra, ctx_.ui)) throw Abort();
}

// Original 1,000,000 plus added 200,000 give 1,200,000; with 300,000 committed, 900,000 is
// available before; with OrdenCambio 0 and Monto 150,000 the sheet's amount is 150,000, committed
// after 450,000 and available after 750,000.
CalculoFicha CalculaFicha(const ImportesFicha& i) {
    CalculoFicha c;
    c.presupuestoTotal = i.presupuestoOriginal + i.presupuestoAgregado;
    c.disponibleAntesContrato = c.presupuestoTotal - i.montoAcumulado;
    c.montoContratoOC = i.ordenCambio > 0 ? i.ordenCambioMonto : i.monto;
    c.montoAcumuladoDespuesContrato = i.montoAcumulado + c.montoContratoOC;
    c.disponibleDespuesContrato = c.presupuestoTotal - i.montoAcumulado - c.montoContratoOC;
    return c;
}

void FichaObraRules::calcFields(Dataset& ds) {
    ImportesFicha i;
    i.presupuestoOriginal = ds.money(L("PresupuestoOriginal"));
    i.presupuestoAgregado = ds.money(L("PresupuestoAgregado"));
    i.montoAcumulado = ds.money(L("MontoAcumulado"));
    i.monto = ds.money(L("Monto"));
    i.ordenCambioMonto = ds.money(L("OrdenCambioMonto"));
    i.ordenCambio = ds.integer(L("OrdenCambio"));
    const CalculoFicha c = CalculaFicha(i);
    ds.setCalc(L("PresupuestoTotal"), QVariant::fromValue(c.presupuestoTotal));
    ds.setCalc(L("DisponibleAntesContrato"), QVariant::fromValue(c.disponibleAntesContrato));
    ds.setCalc(L("MontoContratoOC"), QVariant::fromValue(c.montoContratoOC));
    ds.setCalc(L("MontoAcumuladoDespuesContrato"), QVariant::fromValue(c.montoAcumuladoDespuesContrato));
    ds.setCalc(L("DisponibleDespuesContrato"), QVariant::fromValue(c.disponibleDespuesContrato));
}

// ---------------------------------------------------------------- yearly budgets

namespace {
// A missing work or a null MatrizAge gives 0.
qint64 matrizAge(AppContext& ctx, const QVariantList& k) {
    return ctx.db.scalar(L("SELECT MatrizAge FROM KRVObra WHERE Oficina = ? AND Obra = ?"), k).toLongLong();
}
} // namespace

void PresupuestoAnualObraRules::onNewRecord(Dataset& ds) {
    const QVariantList k = claveObra(ds);
    if (tieneClave(k)) {
        ds.setValue(L("Oficina"), k[0]);
        ds.setValue(L("Obra"), k[1]);
        // Age is set only when the work key is known.
        ds.setValue(L("Age"), matrizAge(ctx_, k));
    }
    for (const char* c : {"PresupuestoAge", "PresupuestoAgeMORVA", "PresupuestoAgeTELNA"})
        ds.setMoney(L(c), Money());
    SellaAlta(ctx_, ds);
}

void PresupuestoAnualObraRules::beforePost(Dataset& ds) {
    // Applies to edits as well as inserts; 0 means the work has no matrix year or was not found,
    // and a year before the matrix year is refused.
    const qint64 age = matrizAge(ctx_, claveObra(ds));
    if (age <= 0) rechaza(ctx_, L("No Factible captura sin Matriz.Año de Obra"), true);
    if (ds.integer(L("Age")) < age)
        rechaza(ctx_, L("No Factible Alimentar Años Pasados a Matriz.Año de Obra"), true);
    SellaCambio(ctx_, ds);
}

// ---------------------------------------------------------------- documents

QString NombreDocumentoObra(const QString& oficina, const QString& obra, qint64 documento,
                            const QString& extension) {
    QString ext;
    for (const QChar c : extension) {
        const ushort u = c.unicode();
        // The extension keeps only ASCII letters and digits, so "tar.gz" becomes "targz" and then
        // ".targz".
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) ext += c;
    }
    ext = ext.left(10);
    if (!ext.isEmpty()) ext.prepend(QLatin1Char('.'));
    return L("Obra-") + seguro(oficina) + L("-") + seguro(obra) + L("-") + RellenaCeros(documento, 2) + ext;
}

bool ObraDocRules::numera(Dataset& ds) {
    const QVariantList k = claveObra(ds);
    // A work with no documents gets number 1.
    const QVariant max =
        ctx_.db.scalar(L("SELECT MAX(Documento) AS CONT FROM KRVObraDoc WHERE Oficina = ? AND Obra = ?"), k);
    const qint64 documento = (max.isNull() ? 0 : max.toLongLong()) + 1;
    ds.setValue(L("Documento"), documento);
    // The name takes Tipo as its extension, so a Tipo set after numbering is not in the name until
    // the next renumber.
    ds.setValue(L("Nombre"),
                NombreDocumentoObra(k[0].toString(), k[1].toString(), documento, ds.text(L("Tipo"))));
    return true;
}

void ObraDocRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Descripcion"), QString());
    SellaAlta(ctx_, ds);
    const QVariantList k = claveObra(ds);
    if (!tieneClave(k)) return;
    ds.setValue(L("Oficina"), k[0]);
    ds.setValue(L("Obra"), k[1]);
    try {
        numera(ds);
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
}

void ObraDocRules::beforePost(Dataset& ds) {
    // Documents are numbered without any authorization check.
    if (ds.state() == Dataset::State::Insert &&
        (ds.value(L("Documento")).isNull() || ds.integer(L("Documento")) <= 0))
        numera(ds);
}

Rules::PostErrorAction ObraDocRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user stored the same number meanwhile: take the next one, and its name.
    return reintentaConOtroNumero(ds, e, [&] { return numera(ds); });
}

} // namespace krv3
