/*
 * Holds the data rules for works, for the three levels of their account tree and for their budget
 * entries, run from the dataset's insert, post and delete events. A refusal goes through rechaza,
 * which shows a message and throws Abort. The pattern for audit text is: beforePost builds it into
 * audit_, afterPost writes it to the user log and then clears it, so one post never logs another's
 * text. A new work whose Obra is still "NA" gets its number from the office folio on insert, and a
 * key clash on a drawn number draws again. Deletes are refused while child rows exist, and the
 * cleanup of remaining rows runs in a transaction; a budget entry's post or delete rolls the
 * work's totals up through ActualizaTotalesObra.
 */
#include "core/works/ObraRules.h"

#include "core/common/Fechas.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/Sellos.h"
#include "core/session/Accesos.h"

namespace krv3 {

namespace {

// This is the refusal shown by every delete that finds rows still hanging under the record.
const QString SinInformacion =
    QStringLiteral("No Factible Eliminar porque tiene Información Asociada. Verificar...");

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Sets each named column to a default Money. Elsewhere the code compares against a default Money
// as zero.
void ceros(Dataset& ds, std::initializer_list<const char*> columns) {
    for (const char* c : columns)
        ds.setMoney(L(c), Money());
}

// Refuses with a beep and the message; the record stays as it is. campo: the field refused,
// for the window to put the cursor there.
[[noreturn]] void rechaza(AppContext& ctx, const QString& message, bool beep = true,
                          const QString& campo = QString()) {
    // Because the function never returns, callers can put checks one after another with no return
    // after each refusal. The Abort carries the field name so that the window can focus it.
    if (beep) ctx.ui.beep();
    ctx.ui.message(message);
    throw Abort(campo);
}

// An empty date reads as the earliest possible one.
QDate fechaOMinima(const QDate& d) {
    // Consequences: an empty FechaFin next to a set FechaInicio makes start > end and the work is
    // refused. A work with no end date also leaves its budget entries only the earliest date.
    return d.isValid() ? d : QDate(1899, 12, 30);
}

QDate aFecha(const QVariant& v) {
    // First tries the value as a date. If that fails, it parses the first ten characters as an ISO
    // date, so text such as "yyyy-MM-ddThh:mm:ss" still reads as a date.
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d;
}

struct ObraLeida {
    bool existe = false;
    QDate inicio, fin;
    ImportesObra importes;
};

// Reads the dates and amounts of one work. When no row exists, existe stays false, the dates stay
// invalid and the amounts stay default.
ObraLeida leeObra(Database& db, const QString& oficina, const QString& obra) {
    ObraLeida o;
    QSqlQuery q =
        db.exec(L("SELECT FechaInicio, FechaFin, Presupuesto, PresupuestoAgregado, Comprometido, "
                  "PorPagar, Ejercido, Ahorrado, Potencial FROM KRVObra WHERE Oficina = ? AND Obra = ?"),
                {oficina, obra});
    // With no row, the default ObraLeida is returned. Its invalid dates read as the earliest date
    // in the range checks.
    if (!q.next()) return o;
    o.existe = true;
    o.inicio = aFecha(q.value(0));
    o.fin = aFecha(q.value(1));
    ImportesObra& i = o.importes;
    i.presupuesto = Money::fromVariant(q.value(2));
    i.presupuestoAgregado = Money::fromVariant(q.value(3));
    i.comprometido = Money::fromVariant(q.value(4));
    i.porPagar = Money::fromVariant(q.value(5));
    i.ejercido = Money::fromVariant(q.value(6));
    i.ahorrado = Money::fromVariant(q.value(7));
    i.potencial = Money::fromVariant(q.value(8));
    return o;
}

// The retentions are read only when asked for. Accounts pass false and leave them default, since
// only works show amounts net of retentions.
ImportesObra importesDe(const Dataset& ds, bool retenciones) {
    ImportesObra i;
    i.presupuesto = ds.money(L("Presupuesto"));
    i.presupuestoAgregado = ds.money(L("PresupuestoAgregado"));
    i.comprometido = ds.money(L("Comprometido"));
    i.porPagar = ds.money(L("PorPagar"));
    i.ejercido = ds.money(L("Ejercido"));
    i.ahorrado = ds.money(L("Ahorrado"));
    i.potencial = ds.money(L("Potencial"));
    if (retenciones) {
        i.retencionIVA = ds.money(L("RetencionIVA"));
        i.retencionISR = ds.money(L("RetencionISR"));
    }
    return i;
}

QString claveObra(const QString& oficina, const QString& obra) {
    // Builds the "office-number" text used in logs and messages, for example "01-0007".
    return oficina + L("-") + obra;
}

QString claveObraDe(const Dataset& ds) {
    return claveObra(ds.text(L("Oficina")), ds.text(L("Obra")));
}

// The work a new row of a detail of the tree will belong to: the master's current row.
void verificaObraActivaDelMaestro(AppContext& ctx, Dataset& ds) {
    const Dataset* m = ds.master();
    // With no master, or a master that is neither on a row nor being edited, the check is skipped.
    // beforePost repeats it through VerificaObraNoTerminada.
    if (!m || (m->recNo() < 0 && !m->isEditing())) return; // checked again when the row is posted
    VerificaObraNoTerminada(ctx, m->value(L("Oficina")), m->value(L("Obra")));
}

QString valorBorrado(const Dataset& ds, const char* column, bool deleted) {
    // After a delete the row's current values are gone, so audit text is read from the deleted
    // values instead.
    return deleted ? ds.deletedValue(L(column)).toString() : ds.text(L(column));
}

// Runs the delete of the dataset's current row (its rules add the child rows) in one
// transaction; a database failure is reported after everything was rolled back.
bool eliminaEnTransaccion(AppContext& ctx, Dataset& ds, const QString& failure) {
    try {
        // The Transaction is destroyed without commit when an exception leaves the block. In that
        // case the delete and any child deletes done by afterDelete are rolled back together.
        Transaction t(ctx.db);
        ds.remove();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, failure, e, &ds);
        // Reloads the rows after a database failure, so the dataset shows the state the rollback
        // left in the database.
        ds.refresh();
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- works

void ObraRules::beforeInsert(Dataset&) {
    // Adding a work needs the EditarObra access. The refusal carries no field name.
    if (!VerificaAcceso(ctx_.usuario, Acceso::EditarObra, ctx_.ui)) throw Abort();
}

void ObraRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Oficina"), ctx_.parametros.OficinaDefault);
    // "NA" marks a work with no number yet. beforePost draws one from the folio for that value
    // only, while any other typed number is kept as typed.
    ds.setValue(L("Obra"), L("NA"));
    ds.setValue(L("FechaInicio"), ctx_.reloj.FechaServidor());
    ds.setValue(L("Estatus"), L("ACTIVA"));
    ds.setValue(L("Autorizado"), 0);
    ds.setValue(L("Moneda"), ctx_.parametros.MonedaBase);
    // A new work starts with the creating user's own work type.
    ds.setValue(L("TipoObra"), ctx_.usuario.TipoObra);
    ds.setValue(L("Vicerrectoria"), L("NA"));
    ds.setValue(L("Direccion"), L("NA"));
    ds.setValue(L("Responsable"), L("NA"));
    ds.setValue(L("Matriz"), 1);
    ds.setValue(L("MatrizAge"), 0);
    ds.setValue(L("MatrizOrden"), 0);
    ds.setValue(L("Cia"), QString());
    ds.setValue(L("NumeroProyecto"), QString());
    ceros(ds, {"Presupuesto", "PresupuestoOriginal", "PresupuestoAgregado", "PresupuestoAgregadoC",
               "PresupuestoAgregadoF", "ContratosMonto", "Comprometido", "PorPagar", "Ejercido",
               "EjercidoSinContrato", "Potencial", "RetencionIVA", "RetencionISR", "Ahorrado"});
    SellaAlta(ctx_, ds);
}

bool ObraRules::asignaNumero(Dataset& ds) {
    // Draws the next value of the office's FolioObra counter. When no value can be drawn, the
    // function returns false and the caller aborts.
    const auto folio = FolioOficina(ctx_, ds.text(L("Oficina")), L("FolioObra"), true);
    if (!folio) return false;
    // The folio is padded to four digits, for example 7 to "0007", matching the stored form that
    // ListaObras::numero searches for.
    ds.setValue(L("Obra"), RellenaCeros(*folio, 4));
    // Records that the number came from the folio, so onPostError knows it may draw again.
    numeroDeFolio_ = true;
    return true;
}

void ObraRules::beforePost(Dataset& ds) {
    // Clears the audit text first, so a refused post does not leave text behind for the next
    // afterPost.
    audit_.clear();
    if (ds.text(L("Oficina")).trimmed().isEmpty())
        rechaza(ctx_, L("Falta Asignar la Oficina de Obra. No Factible..."), false, L("Oficina"));
    // Both dates go through fechaOMinima, so an empty start never fails this check. An empty end
    // fails it whenever a start is set.
    if (fechaOMinima(ds.date(L("FechaInicio"))) > fechaOMinima(ds.date(L("FechaFin"))))
        rechaza(ctx_, L("Fecha de Inicio debe ser menor a Fecha Fin. No Factible..."), false,
                L("FechaInicio"));
    // A work flagged Matriz must carry a non-zero MatrizAge.
    if (ds.flag(L("Matriz")) && ds.integer(L("MatrizAge")) == 0)
        rechaza(ctx_, L("Falta Asignar Matriz.Año. No Factible..."), false, L("MatrizAge"));
    // Pads the cost centre with '0' to six characters, for example "123" to "000123".
    ds.setValue(L("CentroCostos"), RellenaCaracter(true, ds.text(L("CentroCostos")), QLatin1Char('0'), 6));
    SellaCambio(ctx_, ds);
    if (ds.state() == Dataset::State::Insert) {
        // Reset before each insert, so a flag left over from an earlier insert cannot enable the
        // retry in onPostError.
        numeroDeFolio_ = false;
        if (ds.text(L("Obra")) == QLatin1String("NA") && !asignaNumero(ds))
            throw Abort(); // no number could be drawn: nothing is saved
        audit_ = L("Alta Obra: ");
    } else {
        audit_ = L("Modificó Obra: ");
    }
}

Rules::PostErrorAction ObraRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user took the same number meanwhile: draw the next one and try again.
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert || !numeroDeFolio_)
        return PostErrorAction::Fail;
    // Draws a fresh folio value and asks the dataset to post again. If no value can be drawn, the
    // post fails.
    return asignaNumero(ds) ? PostErrorAction::Retry : PostErrorAction::Fail;
}

void ObraRules::afterPost(Dataset& ds) {
    // The audit text is completed with the work's key, which by now is the final number drawn on
    // insert.
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + claveObraDe(ds), false);
    audit_.clear();
}

void ObraRules::beforeDelete(Dataset& ds) {
    // A work with even one account cannot be deleted, so the deletes in afterDelete meet only
    // child tables without an account tree.
    const QVariant cuentas =
        ctx_.db.scalar(L("SELECT COUNT(*) FROM KRVObraCuenta WHERE Oficina = ? AND Obra = ?"),
                       {ds.value(L("Oficina")), ds.value(L("Obra"))});
    if (cuentas.toLongLong() > 0) rechaza(ctx_, SinInformacion);
}

void ObraRules::afterDelete(Dataset& ds) {
    const QVariant oficina = ds.deletedValue(L("Oficina"));
    const QVariant obra = ds.deletedValue(L("Obra"));
    // The log entry and the child deletes share one transaction, so they are kept or undone
    // together.
    Transaction t(ctx_.db);
    ctx_.RegistraLogUsuario(L("Baja Obra: ") + claveObra(oficina.toString(), obra.toString()), false);
    // The stored document files stay in the documents folder.
    static const char* const children[] = {"KRVObraCuenta",         "KRVObraSubCuenta",
                                           "KRVObraSubSubCuenta",   "KRVObraPresupuesto",
                                           "KRVObraPresupuestoA",   "KRVObraDoc",
                                           "KRVObraFicha",          "KRVObraProyeccion",
                                           "KRVObraProyeccionAcum", "KRVObraProyeccionAcumM"};
    // Deletes the work's rows from each listed table by office and number.
    for (const char* table : children)
        ctx_.db.execute(L("DELETE FROM %1 WHERE Oficina = ? AND Obra = ?").arg(L(table)), {oficina, obra});
    t.commit();
}

void ObraRules::calcFields(Dataset& ds) {
    // Computes the amounts in C++ through CalculaObra, with the retentions included for works.
    const CalculoObra c = CalculaObra(importesDe(ds, true));
    ds.setCalc(L("PresupuestoTotal"), QVariant::fromValue(c.presupuestoTotal));
    ds.setCalc(L("PresupuestoRestante"), QVariant::fromValue(c.presupuestoRestante));
    // PresupuestoRestante2 receives the same value as PresupuestoRestante.
    ds.setCalc(L("PresupuestoRestante2"), QVariant::fromValue(c.presupuestoRestante));
    ds.setCalc(L("DisponiblePotencial"), QVariant::fromValue(c.disponiblePotencial));
    ds.setCalc(L("EstatusPresupuesto"), c.estatusPresupuesto);
    ds.setCalc(L("EstatusPotencial"), c.estatusPotencial);
    ds.setCalc(L("ComprometidoSRet"), QVariant::fromValue(c.comprometidoSRet));
    ds.setCalc(L("EjercidoSRet"), QVariant::fromValue(c.ejercidoSRet));
}

void VerificaObraNoTerminada(AppContext& ctx, const QVariant& oficina, const QVariant& obra) {
    // Compares the status after trimming. A missing work yields an empty status and passes, as
    // does any status other than TERMINADA.
    const QVariant estatus =
        ctx.db.scalar(L("SELECT Estatus FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra});
    if (estatus.toString().trimmed() == QLatin1String("TERMINADA"))
        rechaza(ctx, L("La Obra ") + claveObra(oficina.toString(), obra.toString()) +
                         L(" está en Estatus TERMINADA. No Factible Modificar sus Cuentas ni su "
                           "Presupuesto..."));
}

bool EliminaObra(AppContext& ctx, Dataset& obras) {
    // Does nothing and returns false when there is no current row.
    if (obras.recNo() < 0) return false;
    const QString failure = L("Error al Eliminar Tablas Asociadas a KRVObra de Obra: ") + claveObraDe(obras);
    // The failure text is built before the delete, while the row still has its values.
    return eliminaEnTransaccion(ctx, obras, failure);
}

// ---------------------------------------------------------------- accounts

QString CuentaObraRules::tabla(NivelCuenta nivel) {
    // SubSubCuenta and any value outside the enum fall through to the leaf table. columnaCodigo
    // follows the same pattern.
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return L("KRVObraCuenta");
    case NivelCuenta::SubCuenta:
        return L("KRVObraSubCuenta");
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("KRVObraSubSubCuenta");
}

QString CuentaObraRules::columnaCodigo(NivelCuenta nivel) {
    switch (nivel) {
    case NivelCuenta::Cuenta:
        return L("Cuenta");
    case NivelCuenta::SubCuenta:
        return L("SubCuenta");
    case NivelCuenta::SubSubCuenta:
        break;
    }
    return L("SubSubCuenta");
}

void CuentaObraRules::beforeInsert(Dataset& ds) {
    // Adding an account needs the CuentasObra access and a parent work that is not TERMINADA.
    if (!VerificaAcceso(ctx_.usuario, Acceso::CuentasObra, ctx_.ui)) throw Abort();
    verificaObraActivaDelMaestro(ctx_, ds);
}

void CuentaObraRules::onNewRecord(Dataset& ds) {
    // The account's amounts start at a default Money. Unlike a work, an account has no retention
    // columns.
    ceros(ds, {"Presupuesto", "PresupuestoOriginal", "PresupuestoAgregado", "Potencial", "ContratosMonto",
               "Comprometido", "PorPagar", "Ejercido", "Ahorrado"});
    SellaAlta(ctx_, ds);
}

QString CuentaObraRules::textoAudit(const QString& prefix, Dataset& ds, bool deleted) const {
    // Builds the audit text for the account. For a SubCuenta with Cuenta "01", SubCuenta "02",
    // Nombre "X" on work "01-0007", and prefix "Alta Cta: ", the text is "Alta Cta: 01 SCta: 02-X
    // Obra: 01-0007".
    QString t = prefix + valorBorrado(ds, "Cuenta", deleted);
    if (nivel_ != NivelCuenta::Cuenta) t += L(" SCta: ") + valorBorrado(ds, "SubCuenta", deleted);
    if (nivel_ == NivelCuenta::SubSubCuenta) t += L(" SSCta: ") + valorBorrado(ds, "SubSubCuenta", deleted);
    return t + L("-") + valorBorrado(ds, "Nombre", deleted) + L(" Obra: ") +
           claveObra(valorBorrado(ds, "Oficina", deleted), valorBorrado(ds, "Obra", deleted));
}

void CuentaObraRules::beforePost(Dataset& ds) {
    VerificaObraNoTerminada(ctx_, ds.value(L("Oficina")), ds.value(L("Obra")));
    const Parametros& p = ctx_.parametros;
    // Chooses the code width by level, so with SICDigitosSubCuenta 3 a typed "5" is stored as
    // "005".
    const int width = nivel_ == NivelCuenta::Cuenta      ? p.SICDigitosCuenta
                      : nivel_ == NivelCuenta::SubCuenta ? p.SICDigitosSubCuenta
                                                         : p.SICDigitosSubSubCuenta;
    const QString column = columnaCodigo(nivel_);
    // The padding happens before the audit text is built, so the log shows the stored form of the
    // code.
    ds.setValue(column, RellenaCaracter(true, ds.text(column), QLatin1Char('0'), width));
    SellaCambio(ctx_, ds);
    // The text is built in beforePost and written only in afterPost, so a post that fails leaves
    // no log entry.
    audit_ =
        textoAudit(ds.state() == Dataset::State::Insert ? L("Alta Cta: ") : L("Modificó Cta: "), ds, false);
}

void CuentaObraRules::afterPost(Dataset&) {
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_, false);
    audit_.clear();
}

void CuentaObraRules::beforeDelete(Dataset& ds) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::CuentasObra, ctx_.ui)) throw Abort();
    VerificaObraNoTerminada(ctx_, ds.value(L("Oficina")), ds.value(L("Obra")));
    QString sql;
    // The binds follow the "?" order. Each deeper level appends its own parent codes after the
    // Cuenta code.
    Binds binds = {ds.value(L("Oficina")), ds.value(L("Obra")), ds.value(L("Cuenta"))};
    // A node can be deleted only while the next level below it is empty. A leaf is checked against
    // its budget entries instead.
    switch (nivel_) {
    case NivelCuenta::Cuenta:
        sql = L("SELECT COUNT(*) FROM KRVObraSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ?");
        break;
    case NivelCuenta::SubCuenta:
        sql = L("SELECT COUNT(*) FROM KRVObraSubSubCuenta WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND "
                "SubCuenta = ?");
        binds << ds.value(L("SubCuenta"));
        break;
    case NivelCuenta::SubSubCuenta:
        sql = L("SELECT COUNT(*) FROM KRVObraPresupuesto WHERE Oficina = ? AND Obra = ? AND Cuenta = ? AND "
                "SubCuenta = ? AND SubSubCuenta = ?");
        binds << ds.value(L("SubCuenta")) << ds.value(L("SubSubCuenta"));
        break;
    }
    if (ctx_.db.scalar(sql, binds).toLongLong() > 0) rechaza(ctx_, SinInformacion);
}

void CuentaObraRules::afterDelete(Dataset& ds) {
    // The node had no children; what remains below it are the projection rows built over it.
    QString where = L("Oficina = ? AND Obra = ? AND Cuenta = ?");
    Binds binds = {ds.deletedValue(L("Oficina")), ds.deletedValue(L("Obra")), ds.deletedValue(L("Cuenta"))};
    // The WHERE clause grows with the level. For a Cuenta node it matches every projection row
    // under that account, and for a leaf only that leaf's rows.
    if (nivel_ != NivelCuenta::Cuenta) {
        where += L(" AND SubCuenta = ?");
        binds << ds.deletedValue(L("SubCuenta"));
    }
    if (nivel_ == NivelCuenta::SubSubCuenta) {
        where += L(" AND SubSubCuenta = ?");
        binds << ds.deletedValue(L("SubSubCuenta"));
    }
    // The log entry and both projection deletes are kept or undone together.
    Transaction t(ctx_.db);
    ctx_.RegistraLogUsuario(textoAudit(L("Baja Cta: "), ds, true), false);
    ctx_.db.execute(L("DELETE FROM KRVObraProyeccion WHERE ") + where, binds);
    ctx_.db.execute(L("DELETE FROM KRVObraProyeccionAcum WHERE ") + where, binds);
    t.commit();
}

void CuentaObraRules::calcFields(Dataset& ds) {
    const CalculoObra c = CalculaObra(importesDe(ds, false));
    ds.setCalc(L("PresupuestoTotal"), QVariant::fromValue(c.presupuestoTotal));
    ds.setCalc(L("PresupuestoRestante"), QVariant::fromValue(c.presupuestoRestante));
    ds.setCalc(L("DisponiblePotencial"), QVariant::fromValue(c.disponiblePotencial));
    // For an account, EstatusPresupuesto is true only when both the remaining and the potential
    // amounts are within budget.
    ds.setCalc(L("EstatusPresupuesto"), c.estatusPresupuesto && c.estatusPotencial);
}

bool EliminaCuentaObra(AppContext& ctx, Dataset& cuentas) {
    if (cuentas.recNo() < 0) return false;
    // The failure text names the dataset's table, so one function serves all three levels.
    const QString failure =
        L("Error al Eliminar ") + cuentas.table().name + L(" de Obra: ") + claveObraDe(cuentas);
    return eliminaEnTransaccion(ctx, cuentas, failure);
}

// ---------------------------------------------------------------- budget entries

void PresupuestoObraRules::beforeInsert(Dataset& ds) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::PresupuestoObra, ctx_.ui)) throw Abort();
    // A new budget entry needs the PresupuestoObra access and a parent work that is not TERMINADA.
    verificaObraActivaDelMaestro(ctx_, ds);
}

void PresupuestoObraRules::onNewRecord(Dataset& ds) {
    // The entry's date starts at the work's start date, when the work has one.
    const ObraLeida obra = leeObra(ctx_.db, ds.text(L("Oficina")), ds.text(L("Obra")));
    if (obra.inicio.isValid()) ds.setValue(L("Fecha"), obra.inicio);
    ceros(ds, {"Presupuesto", "Dolares", "PresupuestoAgregado", "Potencial"});
    // Starts at exchange rate 1.0. The two PresupuestoAgregado flags start off.
    ds.setValue(L("TipoCambio"), 1.0);
    ds.setValue(L("PresupuestoAgregadoC"), 0);
    ds.setValue(L("PresupuestoAgregadoF"), 0);
    SellaAlta(ctx_, ds);
}

void PresupuestoObraRules::beforePost(Dataset& ds) {
    audit_.clear();
    VerificaObraNoTerminada(ctx_, ds.value(L("Oficina")), ds.value(L("Obra")));
    // An entry may be a purchase deduction or an amount to release, but not both.
    if (ds.flag(L("PresupuestoAgregadoC")) && ds.flag(L("PresupuestoAgregadoF")))
        rechaza(
            ctx_,
            L("No Factible Alimentar Deductiva Compra y Monto a Liberar en mismo Registro. Verificar..."));
    const QString oficina = ds.text(L("Oficina"));
    const QString numero = ds.text(L("Obra"));
    const ObraLeida obra = leeObra(ctx_.db, oficina, numero);
    const QDate fecha = fechaOMinima(ds.date(L("Fecha")));
    // The entry date must lie within the work's start and end dates. Empty dates on either side
    // read as the earliest date.
    if (fecha < fechaOMinima(obra.inicio) || fecha > fechaOMinima(obra.fin))
        rechaza(ctx_, L("Fecha No Válida. Fuera de Rango de Obra"));
    const Money potencial = ds.money(L("Potencial"));
    // The check compares against the work's remaining amount as stored, before this entry is
    // rolled up. Only a positive potential above it triggers the check.
    if (potencial > CalculaObra(obra.importes).presupuestoRestante && potencial > Money()) {
        ctx_.ui.beep();
        ctx_.ui.message(
            L("Monto de Potencial No Factible. Es mayor al Disponible de la Cuenta. Verificar..."));
        // To go on, the user needs the GrabarPresupuesto access and must confirm. Either refusal
        // aborts the post, and an accepted override is logged against the work.
        if (!VerificaAcceso(ctx_.usuario, Acceso::GrabarPresupuesto, ctx_.ui) ||
            !ctx_.ui.confirm(L("Monto de Potencial > Disponible ¿ Desea Continuar ?"), L("Obra")))
            throw Abort();
        ctx_.RegistraLogUsuario(
            L("Autorización para Continuar con Monto de Potencial > Disponible en Obra: ") +
                claveObra(oficina, numero),
            false);
    }
    SellaCambio(ctx_, ds);
    audit_ = (ds.state() == Dataset::State::Insert ? L("Alta Presupuesto Cta: ")
                                                   : L("Modificó Presupuesto Cta: "));
}

namespace {
QString textoPresupuesto(const Dataset& ds, bool deleted) {
    // Reads the deleted or current values depending on the caller, so the same text serves both
    // afterPost and afterDelete.
    const QDate fecha = aFecha(deleted ? ds.deletedValue(L("Fecha")) : ds.value(L("Fecha")));
    return valorBorrado(ds, "Cuenta", deleted) + L(" SCta: ") + valorBorrado(ds, "SubCuenta", deleted) +
           L(" SSCta: ") + valorBorrado(ds, "SubSubCuenta", deleted) + L(" Fecha: ") +
           FechaTexto(true, fecha) + L(" Obra: ") +
           claveObra(valorBorrado(ds, "Oficina", deleted), valorBorrado(ds, "Obra", deleted));
}
} // namespace

void PresupuestoObraRules::afterPost(Dataset& ds) {
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + textoPresupuesto(ds, false), false);
    audit_.clear();
    // A roll-up that fails undoes the entry with it: the work's totals never miss a row.
    if (!ActualizaTotalesObra(ctx_, ds.text(L("Oficina")), ds.text(L("Obra")))) throw Abort();
}

void PresupuestoObraRules::beforeDelete(Dataset& ds) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::PresupuestoObra, ctx_.ui)) throw Abort();
    VerificaObraNoTerminada(ctx_, ds.value(L("Oficina")), ds.value(L("Obra")));
}

void PresupuestoObraRules::afterDelete(Dataset& ds) {
    ctx_.RegistraLogUsuario(L("Baja Presupuesto Cta: ") + textoPresupuesto(ds, true), false);
    // Rolls the totals up for the work the deleted entry belonged to, read from its deleted
    // values. A failure aborts, which undoes the delete.
    if (!ActualizaTotalesObra(ctx_, ds.deletedValue(L("Oficina")).toString(),
                              ds.deletedValue(L("Obra")).toString()))
        throw Abort();
}

} // namespace krv3
