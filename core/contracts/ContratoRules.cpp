/*
 * Enforces the rules of contracts and their detail tables: the header, documents, annexes and
 * supplier surveys. Rule classes hook the dataset's life cycle (new record, before and after post,
 * post error, before and after delete, calculated fields). A refused check shows a message and
 * throws Abort, which stops the operation. Detail rows take the contract key from their own
 * columns or the master's current row, number themselves per contract as MAX+1, and hand numera to
 * reintentaConOtroNumero when a post fails. Annex and survey changes recompute summary columns of
 * KRVContrato inside a savepoint, and CalculaContrato derives the header's displayed amounts for
 * both the editor and the printed report.
 */
#include "core/contracts/ContratoRules.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/DocumentosAdjuntos.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"

#include <cmath>
#include <functional>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const QString SinInformacion =
    QStringLiteral("No Factible Eliminar porque tiene Información Asociada. Verificar...");

// Beeps if asked, shows the message and throws Abort carrying the field name to whatever catches
// it. It never returns.
[[noreturn]] void rechaza(AppContext& ctx, const QString& message, bool beep, const QString& campo = {}) {
    if (beep) ctx.ui.beep();
    ctx.ui.message(message);
    throw Abort(campo);
}

// An empty date reads as the earliest possible one.
QDate fechaOMinima(const QDate& d) {
    return d.isValid() ? d : QDate(1899, 12, 30);
}

QString clave(const QVariant& cia, const QVariant& oficina, const QVariant& contrato) {
    return cia.toString() + L("-") + oficina.toString() + L("-") + contrato.toString();
}

QString claveDe(const Dataset& ds) {
    return clave(ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")));
}

// The contract a detail row belongs to: its own key once set, else the master's current row.
QVariantList claveContrato(const Dataset& ds) {
    QVariantList k = {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato"))};
    // A key with any blank part counts as unset, so a detail row whose key is not yet filled falls
    // back to the master.
    const bool vacia = k[0].toString().isEmpty() || k[1].toString().isEmpty() || k[2].toString().isEmpty();
    const Dataset* m = ds.master();
    // The master is used only when it is a contract table, meaning it has a Contrato column, and
    // is on a row or editing one. Otherwise the blank key comes back and callers skip numbering.
    if (vacia && m && m->table().indexOf(L("Contrato")) >= 0 && (m->recNo() >= 0 || m->isEditing()))
        k = {m->value(L("Cia")), m->value(L("Oficina")), m->value(L("Contrato"))};
    return k;
}

bool tieneClave(const QVariantList& k) {
    // A null variant's text is empty, so a null part counts as missing too.
    for (const QVariant& v : k)
        if (v.toString().isEmpty()) return false;
    return true;
}

void pon(Dataset& ds, const QVariantList& k) {
    ds.setValue(L("Cia"), k[0]);
    ds.setValue(L("Oficina"), k[1]);
    ds.setValue(L("Contrato"), k[2]);
}

// A new row of one of the contract's numbered details takes the contract's key and its number;
// a failed read of the number leaves it 0 and shows the database's message (the post then
// draws it again).
void numeraNuevo(AppContext& ctx, Dataset& ds, const char* columna, const std::function<void()>& numera) {
    // Without a full contract key nothing is written, and beforePost numbers the row later.
    if (!tieneClave(claveContrato(ds))) return;
    pon(ds, claveContrato(ds));
    try {
        numera();
    } catch (const DbError& e) {
        // 0 is the value beforePost treats as not numbered, so the number is drawn again before
        // saving.
        ds.setValue(L(columna), 0);
        ctx.ui.error(e.text());
    }
}

qint64 siguiente(Database& db, const char* tabla, const char* columna, const QVariantList& k) {
    const QVariant max = db.scalar(
        L("SELECT MAX(%1) FROM %2 WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(L(columna), L(tabla)),
        k);
    // MAX over no rows is NULL, so a contract's first detail gets 1. With 1, 2 and 5 stored the
    // next is 6, and gaps are not reused.
    return (max.isNull() ? 0 : max.toLongLong()) + 1;
}

} // namespace

// ---------------------------------------------------------------- number

QString NumeroContrato(const QString& cia, int year, qint64 folio, const QString& claveTipo) {
    // Takes the first two characters of the company, the last two digits of the four-digit year
    // and the folio padded to three. For example, cia "0123", year 2345, folio 7 and type "OB"
    // give "01-45-007-OB". A folio of 1234 keeps all four digits.
    return cia.left(2) + L("-") + RellenaCeros(year, 4).mid(2, 2) + L("-") + RellenaCeros(folio, 3) + L("-") +
           claveTipo;
}

std::optional<QString> AsignaNumeroContrato(AppContext& ctx, const QString& cia, const QDate& fecha,
                                            const QString& tipoContrato) {
    const int year = fecha.year();
    // The folio is drawn per company and year from the FolioContrato counter, and no folio means
    // no number.
    const auto folio = FolioCia(ctx, cia, L("FolioContrato"), year);
    if (!folio) return std::nullopt;
    const QVariant code = ctx.db.LeeValor(L("KRVContratoTipo"), L("Clave"), L("Nombre = ?"), {tipoContrato});
    // A Clave that reads blank gives "0" as the suffix, while a null one gives an empty suffix.
    return NumeroContrato(cia, year, *folio, TextoOValor(code, L("0")));
}

QString VerificaNumeroContrato(Database& db, const QString& cia, const QString& numero) {
    // The checks run in order and the first failing one's message is returned. An empty string
    // means the number is usable.
    if (numero.trimmed().isEmpty()) return L("Falta Asignar el Número de Contrato. No Factible...");
    if (numero.trimmed() == QLatin1String("NA"))
        return L("El Número de Contrato no puede ser NA. No Factible...");
    // The length limit counts the untrimmed text, while the empty and NA checks trim it.
    if (numero.size() > 15) return L("El Número de Contrato excede 15 caracteres. No Factible...");
    // Uniqueness is checked per company across all offices, not per office as in the row's key.
    if (db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Cia = ? AND Contrato = ?"), {cia, numero})
            .toLongLong() > 0)
        return L("Ya Existe el Contrato ") + numero + L(" en la Compañía ") + cia + L(". No Factible...");
    return QString();
}

// ---------------------------------------------------------------- header

void ContratoRules::onNewRecord(Dataset& ds) {
    const Parametros& p = ctx_.parametros;
    ds.setValue(L("Cia"), p.CiaDefault);
    ds.setValue(L("Oficina"), p.OficinaDefault);
    // NA is the placeholder that beforePost replaces with a drawn number on insert.
    ds.setValue(L("Contrato"), L("NA"));
    ds.setValue(L("Fecha"), ctx_.reloj.FechaServidor());
    ds.setValue(L("Estatus"), L("PENDIENTE"));
    ds.setValue(L("Moneda"), p.MonedaBase);
    ds.setValue(L("IvaPorc"), p.PorcIva);
    ds.setValue(L("TipoObra"), ctx_.usuario.TipoObra);
    ds.setValue(L("Paridad"), 1.0);
    ds.setValue(L("EstatusPresupuesto"), 1);
    ds.setValue(L("EstatusPresupuestoG"), 1);
    for (const char* c : {"FormatoAnexosCompletos", "FianzaAnticipo", "FianzaCumplimiento",
                          "FianzaViciosOcultos", "Encuesta", "EncuestaTM"})
        ds.setValue(L(c), 0);
    // Amounts start as Money() rather than null, so CalculaContrato has every input it needs on a
    // new row.
    for (const char* c :
         {"Monto", "MontoAgregado", "MontoDolares", "MontoRevisado", "OrdenesCambio", "Otros", "Pagado",
          "Aditivas", "Fianza", "RetencionFG", "AmortizadoFG", "Comprometido", "RetencionIVA", "RetencionISR",
          "MontoDolaresEjercido", "MontoDolaresAgregado", "MontoDolaresComprometido"})
        ds.setMoney(L(c), Money());
    for (const char* c : {"AnticipoPorc", "RetencionPorc", "CalificacionPromedio"})
        ds.setValue(L(c), 0.0);
    SellaAlta(ctx_, ds);
}

void ContratoRules::beforePost(Dataset& ds) {
    // audit_ is cleared first, so a refused post leaves no earlier text for afterPost to log.
    audit_.clear();
    // An empty date is the earliest one: a start without an end is refused too.
    if (fechaOMinima(ds.date(L("FechaInicio"))) > fechaOMinima(ds.date(L("FechaFin"))))
        rechaza(ctx_, L("Fecha de Inicio debe ser menor a Fecha Fin. No Factible..."), true,
                L("FechaInicio"));
    // A null value or text of blanks only counts as missing, and the column's own name goes into
    // the message.
    static const char* const requeridos[] = {"Cia",          "Oficina",   "Nombre",          "Fecha",
                                             "TipoContrato", "Proveedor", "ProveedorNombre", "Moneda",
                                             "Responsable",  "TipoObra"};
    for (const char* c : requeridos) {
        const QVariant v = ds.value(L(c));
        if (v.isNull() || v.toString().trimmed().isEmpty())
            rechaza(ctx_, L("Falta Capturar %1 de Contrato. No Factible...").arg(L(c)), true, L(c));
    }
    SellaCambio(ctx_, ds);
    if (ds.state() != Dataset::State::Insert) {
        audit_ = L("Modificó Contrato: ");
        return;
    }
    const QString numero = ds.text(L("Contrato"));
    // This runs only on insert. "NA" draws a number now, a blank number is refused, and any other
    // text is kept as typed.
    if (numero == QLatin1String("NA")) {
        const auto nuevo =
            AsignaNumeroContrato(ctx_, ds.text(L("Cia")), ds.date(L("Fecha")), ds.text(L("TipoContrato")));
        if (!nuevo) throw Abort(); // no number could be drawn: nothing is saved
        ds.setValue(L("Contrato"), *nuevo);
    } else if (numero.trimmed().isEmpty()) {
        rechaza(ctx_, L("Falta Asignar el Número de Contrato. No Factible..."), true, L("Contrato"));
    }
    audit_ = L("Alta Contrato: ");
}

void ContratoRules::afterPost(Dataset& ds) {
    // Logs only when beforePost reached its end and set the text. The key, including a number
    // drawn in beforePost, ends the log line.
    if (!audit_.isEmpty()) ctx_.RegistraLogUsuario(audit_ + claveDe(ds), false);
    audit_.clear();
}

void ContratoRules::beforeDelete(Dataset& ds) {
    // Only works block the delete. A contract holding only other details can be deleted, and
    // afterDelete removes those details.
    const QVariant obras = ctx_.db.scalar(
        L("SELECT COUNT(*) FROM KRVContratoObra WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
        {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato"))});
    if (obras.toLongLong() > 0) rechaza(ctx_, SinInformacion, true);
}

void ContratoRules::afterDelete(Dataset& ds) {
    // The row is already deleted, so its key comes from deletedValue.
    const Binds k = {ds.deletedValue(L("Cia")), ds.deletedValue(L("Oficina")),
                     ds.deletedValue(L("Contrato"))};
    // The log entry and the detail deletes share one transaction, and the commit is reached only
    // when every statement succeeded.
    Transaction t(ctx_.db);
    ctx_.RegistraLogUsuario(L("Baja Contrato: ") + clave(k[0], k[1], k[2]), false);
    // The surveys stay: they qualify the supplier beyond this contract.
    static const char* const detalles[] = {
        "KRVContratoObra",          "KRVContratoCuenta", "KRVContratoSubCuenta", "KRVContratoSubSubCuenta",
        "KRVContratoSubSubCuentaA", "KRVContratoDoc",    "KRVContratoAnexo"};
    for (const char* tabla : detalles)
        ctx_.db.execute(L("DELETE FROM %1 WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(L(tabla)), k);
    t.commit();
}

namespace {
std::optional<Money> importe(const Dataset& ds, const char* c) {
    const QVariant v = ds.value(L(c));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}
std::optional<double> real(const Dataset& ds, const char* c) {
    const QVariant v = ds.value(L(c));
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}
// Thrown and caught only inside CalculaContrato, to end the calculation at the first missing
// input.
struct Falta {};
// Any one null input throws, ending the whole calculation at that point.
template <typename T> T dato(const std::optional<T>& v) {
    if (!v) throw Falta();
    return *v;
}
Money divide(Money m, double d) {
    // A zero or non-finite divisor, or a non-finite quotient, counts as missing input too.
    if (d == 0 || !std::isfinite(d)) throw Falta();
    const double r = m.toDouble() / d;
    if (!std::isfinite(r)) throw Falta();
    return Money::fromDouble(r);
}
double porcentaje(Money a, Money b) {
    // Callers check that b is not zero before calling.
    return a.toDouble() / b.toDouble() * 100.0;
}
} // namespace

// Each result field is an optional, set as the inputs allow and left unset where a divisor is zero
// or absent. dato and divide throw Falta on missing input, which is caught at the end.
CalculoContrato CalculaContrato(const ImportesContrato& i) {
    CalculoContrato c;
    try {
        // With IvaPorc 16, iva is 1.16, so Monto 116.00 gives MontoSIva 100.00, and AnticipoPorc
        // 30 then gives AnticipoMonto 30.00.
        const double iva = 1.0 + dato(i.ivaPorc) / 100.0;
        c.montoSIva = divide(dato(i.monto), iva);
        c.montoDolaresSIva = divide(dato(i.montoDolares), iva);
        c.anticipoMonto = c.montoSIva->times(dato(i.anticipoPorc) / 100.0);
        c.retencionMonto = c.montoSIva->times(dato(i.retencionPorc) / 100.0);
        c.ivaMonto = c.montoSIva->times(dato(i.ivaPorc) / 100.0);
        c.ivaMontoDolares = c.montoDolaresSIva->times(dato(i.ivaPorc) / 100.0);
        c.anticipoMontoDolares = c.montoDolaresSIva->times(dato(i.anticipoPorc) / 100.0);
        c.retencionMontoDolares = c.montoDolaresSIva->times(dato(i.retencionPorc) / 100.0);

        // Monto 1000, MontoAgregado 200, Comprometido 300 and Pagado 400 give Disponible 500.
        c.disponible = dato(i.monto) + dato(i.montoAgregado) - dato(i.comprometido) - dato(i.pagado);
        c.comprometidoSRet = dato(i.comprometido) - dato(i.retencionIVA) - dato(i.retencionISR);
        // Retentions count as exercised, so Pagado 400 with RetencionIVA 10 and RetencionISR 5
        // gives EjercidoSRet 415.
        c.ejercidoSRet = dato(i.pagado) + dato(i.retencionIVA) + dato(i.retencionISR);
        c.disponibleSRet = dato(i.monto) + dato(i.montoAgregado) - *c.ejercidoSRet;
        c.disponible2 = c.disponibleSRet;
        c.montoDolaresRevisado = dato(i.montoDolares) + dato(i.montoDolaresAgregado);
        c.montoDolaresRestante = *c.montoDolaresRevisado - dato(i.montoDolaresEjercido);
        c.estatusDisponible = c.disponible->notBelowMinusCent();
        c.disponibleDolares = dato(i.montoDolares) + dato(i.montoDolaresAgregado) -
                              dato(i.montoDolaresComprometido) - dato(i.montoDolaresEjercido);
        const double paridad = dato(i.paridad);
        // A zero or negative Paridad leaves the dollar retention fields unset and the calculation
        // goes on.
        if (paridad > 0) {
            c.retencionIVADolares = divide(dato(i.retencionIVA), paridad);
            c.retencionISRDolares = divide(dato(i.retencionISR), paridad);
            c.amortizadoFGDolares = divide(dato(i.amortizadoFG), paridad);
            c.retencionFGDolares = divide(dato(i.retencionFG), paridad);
            c.montoDolaresComprometidoSRet =
                dato(i.montoDolaresComprometido) - *c.retencionIVADolares - *c.retencionISRDolares;
        }
        const Money revisado = dato(i.montoRevisado);
        // Peso percentages stay unset when MontoRevisado is zero. With MontoRevisado 1200 and
        // Pagado 400, PorcEjercido is 33.33.
        if (!revisado.isZero()) {
            c.porcEjercido = porcentaje(dato(i.pagado), revisado);
            c.porcDisponible = porcentaje(*c.disponible, revisado);
            c.porcEjercidoSRet = porcentaje(*c.ejercidoSRet, revisado);
            c.porcDisponibleSRet = porcentaje(*c.disponibleSRet, revisado);
        }
        if (!c.montoDolaresRevisado->isZero()) {
            c.porcDolaresEjercido = porcentaje(dato(i.montoDolaresEjercido), *c.montoDolaresRevisado);
            c.porcDolaresRestante = porcentaje(*c.montoDolaresRestante, *c.montoDolaresRevisado);
        } else {
            c.porcDolaresEjercido = 0.0;
            c.porcDolaresRestante = 0.0;
        }
    } catch (const Falta&) {
        c.fallo = true;
        c.anticipoMonto = Money();
        c.retencionMonto = Money();
        c.ivaMonto = Money();
        c.estatusDisponible = false;
    }
    return c;
}

void ContratoRules::calcFields(Dataset& ds) {
    ImportesContrato i;
    i.monto = importe(ds, "Monto");
    i.montoAgregado = importe(ds, "MontoAgregado");
    i.comprometido = importe(ds, "Comprometido");
    i.pagado = importe(ds, "Pagado");
    i.montoRevisado = importe(ds, "MontoRevisado");
    i.montoDolares = importe(ds, "MontoDolares");
    i.montoDolaresAgregado = importe(ds, "MontoDolaresAgregado");
    i.montoDolaresEjercido = importe(ds, "MontoDolaresEjercido");
    i.montoDolaresComprometido = importe(ds, "MontoDolaresComprometido");
    i.retencionIVA = importe(ds, "RetencionIVA");
    i.retencionISR = importe(ds, "RetencionISR");
    i.retencionFG = importe(ds, "RetencionFG");
    i.amortizadoFG = importe(ds, "AmortizadoFG");
    i.ivaPorc = real(ds, "IvaPorc");
    i.anticipoPorc = real(ds, "AnticipoPorc");
    i.retencionPorc = real(ds, "RetencionPorc");
    i.paridad = real(ds, "Paridad");
    const CalculoContrato c = CalculaContrato(i);
    // An unset optional is written as null rather than skipped, so every calculated field is
    // rewritten on each call.
    const auto m = [&](const char* name, const std::optional<Money>& v) {
        ds.setCalc(L(name), v ? QVariant::fromValue(*v) : QVariant());
    };
    const auto r = [&](const char* name, const std::optional<double>& v) {
        ds.setCalc(L(name), v ? QVariant(*v) : QVariant());
    };
    m("MontoSIva", c.montoSIva);
    m("MontoDolaresSIva", c.montoDolaresSIva);
    m("AnticipoMonto", c.anticipoMonto);
    m("RetencionMonto", c.retencionMonto);
    m("IvaMonto", c.ivaMonto);
    m("IVAMontoDolares", c.ivaMontoDolares);
    m("AnticipoMontoDolares", c.anticipoMontoDolares);
    m("RetencionMontoDolares", c.retencionMontoDolares);
    m("Disponible", c.disponible);
    m("ComprometidoSRet", c.comprometidoSRet);
    m("EjercidoSRet", c.ejercidoSRet);
    m("DisponibleSRet", c.disponibleSRet);
    m("Disponible2", c.disponible2);
    m("MontoDolaresRevisado", c.montoDolaresRevisado);
    m("MontoDolaresRestante", c.montoDolaresRestante);
    ds.setCalc(L("EstatusDisponible"), c.estatusDisponible);
    m("DisponibleDolares", c.disponibleDolares);
    m("RetencionIVADolares", c.retencionIVADolares);
    m("RetencionISRDolares", c.retencionISRDolares);
    m("AmortizadoFGDolares", c.amortizadoFGDolares);
    m("RetencionFGDolares", c.retencionFGDolares);
    m("MontoDolaresComprometidoSRet", c.montoDolaresComprometidoSRet);
    r("PorcEjercido", c.porcEjercido);
    r("PorcDisponible", c.porcDisponible);
    r("PorcEjercidoSRet", c.porcEjercidoSRet);
    r("PorcDisponibleSRet", c.porcDisponibleSRet);
    r("PorcDolaresEjercido", c.porcDolaresEjercido);
    r("PorcDolaresRestante", c.porcDolaresRestante);
}

bool EliminaContrato(AppContext& ctx, Dataset& contratos) {
    // No current row means there is nothing to delete.
    if (contratos.recNo() < 0) return false;
    const QString failure =
        L("Error al Eliminar Tablas Asociadas a KRVContrato de Contrato: ") + claveDe(contratos);
    // The delete and its rule hooks run in one transaction. An Abort, as thrown by rechaza after
    // it has shown its message, returns false without a further message.
    try {
        Transaction t(ctx.db);
        contratos.remove();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, failure, e, &contratos);
        try {
            // The refresh after a database error has its own failure swallowed, so the first error
            // is the one reported.
            contratos.refresh();
        } catch (const DbError&) {
        }
        return false;
    }
}

// ---------------------------------------------------------------- documents

QString NombreDocumentoContrato(const QString& contrato, qint64 documento) {
    QString seguro;
    // Every character outside ASCII letters, digits, '-' and '_' becomes '_', so contract "A/B 1"
    // with document 3 gives "Cont-A_B_1-03".
    for (const QChar ch : contrato) {
        const ushort u = ch.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '-' || u == '_';
        seguro += ok ? ch : QLatin1Char('_');
    }
    return L("Cont-") + seguro + L("-") + RellenaCeros(documento, 2);
}

bool ContratoDocRules::numera(Dataset& ds) {
    const QVariantList k = claveContrato(ds);
    if (!tieneClave(k)) return false;
    // The number is the contract's MAX+1 read now, so two rows added at once can draw the same
    // one, which is what onPostError handles.
    const qint64 documento = siguiente(ctx_.db, "KRVContratoDoc", "Documento", k);
    ds.setValue(L("Documento"), documento);
    // a row renumbered after a collision keeps its file's extension
    ds.setValue(L("Nombre"), NombreDocumentoContrato(k[2].toString(), documento) + ExtensionDocumento(ds.text(L("Tipo"))));
    return true;
}

void ContratoDocRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Descripcion"), QString());
    SellaAlta(ctx_, ds);
    // numera's result is ignored here because numeraNuevo has already returned when the key is
    // incomplete.
    numeraNuevo(ctx_, ds, "Documento", [&] { numera(ds); });
}

void ContratoDocRules::beforePost(Dataset& ds) {
    if (ds.state() != Dataset::State::Insert) return;
    // A row whose contract was set after it was added takes its number now.
    if (ds.value(L("Documento")).isNull() || ds.integer(L("Documento")) <= 0) {
        pon(ds, claveContrato(ds));
        numera(ds);
    }
    // Required fields are checked only on insert, because the return above skips edits.
    for (const char* c : {"Nombre", "Descripcion", "Tipo"})
        if (ds.text(L(c)).trimmed().isEmpty())
            rechaza(ctx_, L("Falta Capturar %1 del Documento. No Factible...").arg(L(c)), true, L(c));
}

Rules::PostErrorAction ContratoDocRules::onPostError(Dataset& ds, const DbError& e) {
    // reintentaConOtroNumero gets numera so it can draw another number, and numera's false for a
    // missing key reaches it.
    return reintentaConOtroNumero(ds, e, [&] { return numera(ds); });
}

// ---------------------------------------------------------------- annexes

bool ContratoAnexoRules::numera(Dataset& ds) {
    const QVariantList k = claveContrato(ds);
    if (!tieneClave(k)) return false;
    ds.setValue(L("Documento"), siguiente(ctx_.db, "KRVContratoAnexo", "Documento", k));
    return true;
}

void ContratoAnexoRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Descripcion"), QString());
    // Entregado starts at 0, so a new annex counts as not delivered in ActualizaAnexosCompletos.
    ds.setValue(L("Entregado"), 0);
    SellaAlta(ctx_, ds);
    numeraNuevo(ctx_, ds, "Documento", [&] { numera(ds); });
}

void ContratoAnexoRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert &&
        (ds.value(L("Documento")).isNull() || ds.integer(L("Documento")) <= 0)) {
        pon(ds, claveContrato(ds));
        numera(ds);
    }
    if (ds.text(L("Descripcion")).trimmed().isEmpty())
        rechaza(ctx_, L("Falta Capturar Descripcion del Anexo. No Factible..."), true, L("Descripcion"));
    // A null Entregado is stored as 0, and the delivered count below counts only the value 1.
    if (ds.value(L("Entregado")).isNull()) ds.setValue(L("Entregado"), 0);
}

Rules::PostErrorAction ContratoAnexoRules::onPostError(Dataset& ds, const DbError& e) {
    return reintentaConOtroNumero(ds, e, [&] { return numera(ds); });
}

void ActualizaAnexosCompletos(Database& db, const QVariant& cia, const QVariant& oficina,
                              const QVariant& contrato) {
    // SUM over no rows is NULL, and toLongLong then gives 0.
    QSqlQuery q = db.exec(L("SELECT SUM(CASE WHEN Entregado = 1 THEN 1 ELSE 0 END), COUNT(*) FROM "
                            "KRVContratoAnexo WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                          {cia, oficina, contrato});
    qint64 entregados = 0, total = 0;
    if (q.next()) {
        entregados = q.value(0).toLongLong();
        total = q.value(1).toLongLong();
    }
    // finish() releases the result set before the UPDATE on the same database.
    q.finish();
    // No annexes reads as incomplete, so 0 of 0 gives 0, 3 of 3 gives 1 and 2 of 3 gives 0.
    const bool completos = total > 0 && entregados == total;
    db.execute(L("UPDATE KRVContrato SET FormatoAnexosCompletos = ? WHERE Cia = ? AND Oficina = ? AND "
                 "Contrato = ?"),
               {completos ? 1 : 0, cia, oficina, contrato});
}

namespace {
// After a change of an annex: the contract's status, or the change is refused with the message.
void anexosDe(AppContext& ctx, const QVariant& cia, const QVariant& oficina, const QVariant& contrato) {
    try {
        ctx.db.withSavepoint([&] { ActualizaAnexosCompletos(ctx.db, cia, oficina, contrato); });
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar el Estatus de Anexos Completos"), e);
        throw Abort(); // the annex is not kept with a wrong status
    }
}
} // namespace

void ContratoAnexoRules::afterPost(Dataset& ds) {
    anexosDe(ctx_, ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")));
}

void ContratoAnexoRules::afterDelete(Dataset& ds) {
    anexosDe(ctx_, ds.deletedValue(L("Cia")), ds.deletedValue(L("Oficina")), ds.deletedValue(L("Contrato")));
}

// ---------------------------------------------------------------- surveys

bool ContratoCalificacionRules::numera(Dataset& ds) {
    const QVariantList k = claveContrato(ds);
    if (!tieneClave(k)) return false;
    ds.setValue(L("Folio"), siguiente(ctx_.db, "KRVContratoCalificacion", "Folio", k));
    return true;
}

void ContratoCalificacionRules::onNewRecord(Dataset& ds) {
    // Calificacion starts at 0.0, and a survey saved unrated adds 0 to the average.
    ds.setValue(L("Calificacion"), 0.0);
    numeraNuevo(ctx_, ds, "Folio", [&] {
        // The survey's supplier defaults to the contract's. Both it and the folio are set only
        // once the contract key is complete.
        ds.setValue(L("Proveedor"), ctx_.db.scalar(L("SELECT Proveedor FROM KRVContrato WHERE Cia = ? AND "
                                                     "Oficina = ? AND Contrato = ?"),
                                                   claveContrato(ds)));
        numera(ds);
    });
}

void ContratoCalificacionRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert &&
        (ds.value(L("Folio")).isNull() || ds.integer(L("Folio")) <= 0)) {
        const QVariantList k = claveContrato(ds);
        pon(ds, k);
        numera(ds);
        // Proveedor is fetched only when empty, so a supplier already on the row is kept.
        if (ds.text(L("Proveedor")).isEmpty())
            ds.setValue(L("Proveedor"),
                        ctx_.db.scalar(L("SELECT Proveedor FROM KRVContrato WHERE Cia = ? AND "
                                         "Oficina = ? AND Contrato = ?"),
                                       k));
    }
    // These checks apply to edits as well as inserts.
    if (!ds.date(L("FechaEncuesta")).isValid())
        rechaza(ctx_, L("Falta Capturar la Fecha de Encuesta. No Factible..."), true, L("FechaEncuesta"));
    if (ds.text(L("Proveedor")).trimmed().isEmpty())
        rechaza(ctx_, L("Falta Capturar Proveedor de la Encuesta. No Factible..."), true, L("Proveedor"));
    if (ds.value(L("Calificacion")).isNull()) ds.setValue(L("Calificacion"), 0.0);
    SellaCambio(ctx_, ds);
}

Rules::PostErrorAction ContratoCalificacionRules::onPostError(Dataset& ds, const DbError& e) {
    return reintentaConOtroNumero(ds, e, [&] { return numera(ds); });
}

void ActualizaResumenEncuestas(Database& db, const QVariant& cia, const QVariant& oficina,
                               const QVariant& contrato) {
    const Binds k = {cia, oficina, contrato};
    QSqlQuery q =
        db.exec(L("SELECT COUNT(*), SUM(Calificacion), MAX(FechaEncuesta) FROM KRVContratoCalificacion "
                  "WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                k);
    qint64 n = 0;
    double suma = 0;
    QVariant ultima;
    if (q.next()) {
        n = q.value(0).toLongLong();
        suma = q.value(1).toDouble();
        ultima = q.value(2);
    }
    q.finish();
    // No surveys left clears the flag, the last date and the average, so deleting the last survey
    // resets the contract.
    if (n <= 0) {
        db.execute(L("UPDATE KRVContrato SET Encuesta = 0, UltimaEncuesta = NULL, CalificacionPromedio = 0 "
                     "WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                   k);
        return;
    }
    // The average is rounded to four decimals, so ratings 8, 9 and 9 give 26 / 3 = 8.6667.
    const double promedio = std::round(suma / double(n) * 10000.0) / 10000.0;
    QDate fecha = ultima.toDate();
    // A date returned as text is read from its first ten characters as an ISO date, so a trailing
    // time is dropped.
    if (!fecha.isValid()) fecha = QDate::fromString(ultima.toString().left(10), Qt::ISODate);
    db.execute(
        L("UPDATE KRVContrato SET Encuesta = 1, UltimaEncuesta = ?, CalificacionPromedio = ? WHERE Cia = ? "
          "AND Oficina = ? AND Contrato = ?"),
        {fecha.isValid() ? QVariant(fecha) : QVariant(QMetaType(QMetaType::QDate)), promedio, cia, oficina,
         contrato});
}

namespace {
void resumenDe(AppContext& ctx, const QVariant& cia, const QVariant& oficina, const QVariant& contrato) {
    try {
        ctx.db.withSavepoint([&] { ActualizaResumenEncuestas(ctx.db, cia, oficina, contrato); });
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al Actualizar Encuestas de Contrato: ") + clave(cia, oficina, contrato),
                       e);
        throw Abort(); // the survey is not kept without its summary
    }
}
} // namespace

// Recomputes from all of the contract's surveys, so edits and inserts take the same path.
void ContratoCalificacionRules::afterPost(Dataset& ds) {
    resumenDe(ctx_, ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("Contrato")));
}

void ContratoCalificacionRules::afterDelete(Dataset& ds) {
    resumenDe(ctx_, ds.deletedValue(L("Cia")), ds.deletedValue(L("Oficina")), ds.deletedValue(L("Contrato")));
}

} // namespace krv3
