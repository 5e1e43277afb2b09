/*
 * Business rules for the supplier catalog, its surveys and its attached documents, plus the code
 * that moves supplier balances, totals the ledger, names document files and checks balances
 * against the ledger. ProveedorRules works through one post in a fixed order: beforePost resets
 * inserting_ and numbered_ and may draw the key, onPostError reads numbered_, and afterPost reads
 * inserting_, so beforePost must run before the other two for the same post. The survey and
 * document rules copy the office and key of the supplier row they were built with, and number
 * their rows by MAX + 1, drawing again after a key violation. ActualizaSaldoProveedor adds to a
 * balance and writes its ledger row in one transaction; verificaSaldosProveedores recomputes each
 * balance from the ledger and can overwrite the stored value.
 */
#include "core/catalogs/ProveedorRules.h"

#include "core/common/Formatos.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/DocumentosAdjuntos.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/Sellos.h"
#include "core/session/Accesos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace krv3 {

// ---------------------------------------------------------------------------------------
// KRVProveedor

void ProveedorRules::beforeInsert(Dataset&) {
    // Refuses the insert by throwing Abort when VerificaAcceso returns false for the add-supplier
    // access.
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarProveedor, ctx_.ui)) throw Abort();
}

void ProveedorRules::onNewRecord(Dataset& ds) {
    const QDateTime now = ctx_.reloj.ahora();
    const Parametros& p = ctx_.parametros;
    ds.setValue(QStringLiteral("Oficina"), p.OficinaDefault);
    // "NA" is the placeholder that beforePost replaces with the office's next number when the row
    // is inserted.
    ds.setValue(QStringLiteral("Clave"), QStringLiteral("NA"));
    SellaAlta(ctx_, ds);
    // All three balances start at zero, so a new supplier passes the positive-balance check in
    // beforeDelete.
    ds.setMoney(QStringLiteral("SaldoPesos"), Money());
    ds.setMoney(QStringLiteral("SaldoDolares"), Money());
    ds.setMoney(QStringLiteral("SaldoEuros"), Money());
    ds.setValue(QStringLiteral("Plazo"), 0);
    ds.setValue(QStringLiteral("Ciudad"), p.Ciudad);
    ds.setValue(QStringLiteral("Estado"), p.Estado);
    ds.setValue(QStringLiteral("Pais"), p.Pais);
    ds.setValue(QStringLiteral("TipoProveedor"), QStringLiteral("NA"));
    ds.setValue(QStringLiteral("Idioma"), QStringLiteral("ESP"));
    ds.setValue(QStringLiteral("Activo"), 1);
    ds.setValue(QStringLiteral("TipoDocumento"), QStringLiteral("FACTURA"));
    ds.setValue(QStringLiteral("IvaDefault"), p.PorcIva);
    ds.setValue(QStringLiteral("RetencionIva"), 0.0);
    ds.setValue(QStringLiteral("RetencionISR"), 0.0);
    ds.setValue(QStringLiteral("LeyendaEspecial"), 0);
    ds.setValue(QStringLiteral("Clase"), QStringLiteral("NACIONAL"));
    ds.setValue(QStringLiteral("CalificacionPromedio"), 0.0);
}

// Draws the next "FolioProveedor" number of the row's office and pads it with zeros to
// ProveedorDigitos; for example, folio 7 with 4 digits gives "0007".
bool ProveedorRules::asignaClave(Dataset& ds) {
    const auto folio =
        FolioOficina(ctx_, ds.text(QStringLiteral("Oficina")), QStringLiteral("FolioProveedor"), true);
    // A missing or non-positive folio leaves the key untouched, so it stays "NA" and the caller
    // gives up.
    if (!folio || *folio <= 0) return false;
    ds.setValue(QStringLiteral("Clave"), RellenaCeros(*folio, ctx_.parametros.ProveedorDigitos));
    // numbered_ marks the key as drawn, which is the only case in which onPostError draws again.
    numbered_ = true;
    return true;
}

void ProveedorRules::beforePost(Dataset& ds) {
    // Captured here, while the state still reads Insert, because afterPost picks its log text from
    // it; numbered_ is cleared so that a draw from an earlier post never allows a redraw of a key
    // the user typed.
    inserting_ = ds.state() == Dataset::State::Insert;
    numbered_ = false;
    static const struct {
        const char* campo;
        const char* mensaje;
    } requeridos[] = {
        {"Empresa", "Falta capturar la Empresa del Proveedor."},
        {"Oficina", "Falta Asignar Oficina. No Factible..."},
    };
    // Fields are checked in this order, and a value made only of blanks counts as empty; the first
    // empty field beeps, shows its message and aborts with the field name.
    for (const auto& r : requeridos) {
        if (!ds.text(QLatin1String(r.campo)).trimmed().isEmpty()) continue;
        ctx_.ui.beep();
        ctx_.ui.message(QString::fromUtf8(r.mensaje));
        throw Abort(QString::fromLatin1(r.campo));
    }
    // The payee defaults to the company name; Empresa is known to be non-blank here because the
    // check above passed.
    if (ds.text(QStringLiteral("ChequePara")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("ChequePara"), ds.text(QStringLiteral("Empresa")));
    SellaCambio(ctx_, ds);
    // Only a new row whose key is still "NA" is numbered, so a typed key is kept. Drawing comes
    // after validation, so no folio is taken for a row that fails the checks.
    if (inserting_ && ds.text(QStringLiteral("Clave")) == QLatin1String("NA") && !asignaClave(ds))
        throw Abort(); // no number could be drawn: nothing is saved
}

Rules::PostErrorAction ProveedorRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user took the number meanwhile: draw the next one. A key typed by the user stays.
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert || !numbered_)
        return PostErrorAction::Fail;
    // Retry posts again with the newly drawn key; a failed draw ends the post with Fail.
    return asignaClave(ds) ? PostErrorAction::Retry : PostErrorAction::Fail;
}

void ProveedorRules::afterPost(Dataset& ds) {
    // The audit text names the supplier as "OFICINA-CLAVE", for example "Alta Proveedor:
    // MTY-0007".
    const QString key =
        ds.text(QStringLiteral("Oficina")) + QLatin1Char('-') + ds.text(QStringLiteral("Clave"));
    ctx_.RegistraLogUsuario(
        (inserting_ ? QStringLiteral("Alta Proveedor: ") : QStringLiteral("Modificó Proveedor: ")) + key,
        false);
}

void ProveedorRules::beforeDelete(Dataset& ds) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::BorrarProveedor, ctx_.ui)) throw Abort();
    // The stored balances decide: a reception may have raised them since the list was read.
    QSqlQuery q = ctx_.db.exec(
        QStringLiteral(
            "SELECT SaldoPesos, SaldoDolares, SaldoEuros FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
        {ds.text(QStringLiteral("Oficina")), ds.text(QStringLiteral("Clave"))});
    // When the row is no longer stored, the dataset's own balances are checked instead.
    const bool stored = q.next();
    static const struct {
        const char* column;
        const char* message;
    } saldos[] = {
        {"SaldoPesos", "Tiene Saldo en PESOS. No Factible Borrar..."},
        {"SaldoDolares", "Tiene Saldo en DOLARES. No Factible Borrar..."},
        {"SaldoEuros", "Tiene Saldo en EUROS. No Factible Borrar..."},
    };
    // Index i reads both the query column and the saldos entry, which list the currencies in the
    // same order. Only a balance above zero blocks the delete: zero or negative balances let it
    // through, and the first positive balance aborts.
    for (int i = 0; i < 3; ++i) {
        const Money saldo =
            stored ? Money::fromVariant(q.value(i)) : ds.money(QString::fromLatin1(saldos[i].column));
        if (saldo > Money()) {
            ctx_.ui.beep();
            ctx_.ui.message(QString::fromLatin1(saldos[i].message));
            throw Abort();
        }
    }
}

void ProveedorRules::afterDelete(Dataset& ds) {
    // deletedValue gives the key of the row just removed.
    ctx_.RegistraLogUsuario(QStringLiteral("Baja Proveedor: ") +
                                ds.deletedValue(QStringLiteral("Oficina")).toString() + QLatin1Char('-') +
                                ds.deletedValue(QStringLiteral("Clave")).toString(),
                            false);
}

// ---------------------------------------------------------------------------------------
// Balances and ledger

bool ActualizaSaldoProveedor(AppContext& ctx, const MovimientoSaldo& mov) {
    // Each amount starts at zero. Only the three balance-moving types with a known currency fill
    // one of them; for example, a PAGO in DOLARES for -1500 sets dolares to -1500 and leaves the
    // others at zero.
    Money pesos, dolares, euros;
    static const QStringList tipos = {QStringLiteral("RECEPCION"), QStringLiteral("PAGO"),
                                      QStringLiteral("NCREDITO")};
    if (tipos.contains(mov.tipo)) {
        if (mov.moneda == QLatin1String("PESOS"))
            pesos = mov.monto;
        else if (mov.moneda == QLatin1String("DOLARES"))
            dolares = mov.monto;
        else if (mov.moneda == QLatin1String("EUROS"))
            euros = mov.monto;
    }
    // When nothing moves, the UPDATE still runs: it stamps UltimoMov and confirms that the
    // supplier exists, but no ledger row is written.
    const bool moves = !pesos.isZero() || !dolares.isZero() || !euros.isZero();
    const QDateTime now = ctx.reloj.ahora();

    // Records which statement was running, so the failure can be reported with the matching
    // message below.
    enum class Paso { Saldo, Movimiento } paso = Paso::Saldo;
    QString errorText;
    try {
        Transaction t(ctx.db);
        const Dialect& d = ctx.db.dialect();
        // The update adds to the stored balance ("SaldoPesos + ?") instead of writing a value read
        // earlier, so a movement posted at the same time by another session is not lost. UltimoMov
        // gets today's date at midnight.
        const int rows = ctx.db.execute(
            QStringLiteral("UPDATE KRVProveedor SET SaldoPesos = %1, SaldoDolares = %2, SaldoEuros = %3, "
                           "UltimoMov = ? WHERE Oficina = ? AND Clave = ?")
                .arg(d.amount(QStringLiteral("SaldoPesos + ?")), d.amount(QStringLiteral("SaldoDolares + ?")),
                     d.amount(QStringLiteral("SaldoEuros + ?"))),
            {pesos.toSqlText(), dolares.toSqlText(), euros.toSqlText(), QDateTime(now.date(), QTime(0, 0)),
             mov.oficina, mov.proveedor});
        // No matching supplier: the error text is set and the block is left without a commit.
        if (rows == 0) {
            errorText = QStringLiteral("No existe el proveedor ") + mov.oficina + QLatin1Char('-') +
                        mov.proveedor + QLatin1Char('.');
        } else {
            if (moves) {
                paso = Paso::Movimiento;
                // A non-negative amount is a charge and a negative one a credit; for example, 250
                // gives Cargo 250 and Abono 0, and -250 gives Cargo 0 and Abono 250. Monto always
                // stores the absolute value, and the description is cut to 60 characters.
                const bool cargo = mov.monto >= Money();
                ctx.db.execute(
                    QStringLiteral(
                        "INSERT INTO KRVProveedorMS (Oficina, Proveedor, Fecha, Hora, Concepto, Cargo, "
                        "Abono, "
                        "Capturo, Monto, Moneda, TipoCambio, Tipo, NCredito, Recepcion, Factura, Pago, Cia) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {mov.oficina, mov.proveedor, QDateTime(now.date(), QTime(0, 0)), now.time(),
                     mov.concepto.left(60), (cargo ? mov.monto : Money()).toSqlText(),
                     (cargo ? Money() : -mov.monto).toSqlText(), ctx.usuario.Usuario,
                     mov.monto.abs().toSqlText(), mov.moneda, mov.tipoCambio, mov.tipo, mov.ncredito,
                     mov.recepcion, mov.factura, mov.pago, mov.cia});
            }
            // The commit comes only after both statements have succeeded, so the balance and its
            // ledger row are stored together or not at all.
            t.commit();
            return true;
        }
    } catch (const DbError& e) {
        // The database text is written to the trace log, and the user-facing description is kept
        // for the message below.
        errorText = DescribeErrorBD(e);
        ctx.rastreo.EscribeRastreo(QStringLiteral("Error de Base de Datos: ") + e.text());
    }
    // Reported after the rollback, so the audit rows of the failure are kept.
    if (paso == Paso::Saldo) {
        // A failure in the balance step, whether a database error or a missing supplier, is traced
        // and shown as two error messages.
        ctx.rastreo.EscribeRastreo(QStringLiteral("Error al Actualizar Saldo de Proveedor: ") +
                                   mov.proveedor);
        ctx.ui.beep();
        ctx.ui.error(QStringLiteral("Error al Actualizar Saldo de Proveedor: ") + mov.proveedor);
        ctx.ui.error(errorText);
    } else {
        // A failure in the ledger insert goes to reportaError instead.
        ctx.reportaError(QStringLiteral("Error al Insertar Movimiento de Saldo de Proveedor: ") +
                             mov.proveedor,
                         errorText, false);
    }
    return false;
}

TotalesMovimientos TotalesMovimientosProveedor(Database& db, const QString& oficina, const QString& proveedor,
                                               const QString& moneda) {
    // Adds up the charges and credits of one currency for one office and supplier.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT SUM(Cargo), SUM(Abono) FROM KRVProveedorMS WHERE Moneda = ? AND "
                               "Oficina = ? AND Proveedor = ?"),
                {moneda, oficina, proveedor});
    TotalesMovimientos t;
    if (q.next()) {
        t.cargos = Money::fromVariant(q.value(0));
        t.abonos = Money::fromVariant(q.value(1));
    }
    return t;
}

void MuestraMovimientosRegistrados(AppContext& ctx, const QString& oficina, const QString& proveedor) {
    static const char* monedas[] = {"PESOS", "DOLARES"};
    // Only PESOS and DOLARES are reported. A database error in one currency shows its position (1
    // or 2) and moves on to the next currency.
    for (int i = 0; i < 2; ++i) {
        const QString moneda = QString::fromLatin1(monedas[i]);
        TotalesMovimientos t;
        try {
            t = TotalesMovimientosProveedor(ctx.db, oficina, proveedor, moneda);
        } catch (const DbError& e) {
            ctx.ui.error(QStringLiteral("Error %1 al Calcular Movimientos Registrados").arg(i + 1));
            ctx.ui.error(e.text());
            continue;
        }
        ctx.ui.message(QStringLiteral("Cargos ") + moneda + QStringLiteral("=  ") +
                       Formato::importeConSigno(t.cargos) + QLatin1Char('\n') + QStringLiteral("Abonos ") +
                       moneda + QStringLiteral("=  ") + Formato::importeConSigno(t.abonos) +
                       QLatin1Char('\n') + QStringLiteral("Diferencia ") + moneda + QStringLiteral(" =  ") +
                       Formato::importeConSigno(t.diferencia()));
    }
}

// ---------------------------------------------------------------------------------------
// Surveys

bool ProveedorCalificacionRules::asignaFolio(Dataset& ds) {
    // Numbers surveys per office and supplier as the highest folio plus one. With no surveys, MAX
    // gives NULL, which QVariant converts to 0, so the first folio is 1.
    try {
        const QVariant max = ctx_.db.scalar(
            QStringLiteral(
                "SELECT MAX(Folio) FROM KRVProveedorCalificacion WHERE Oficina = ? AND Proveedor = ?"),
            {ds.value(QStringLiteral("Oficina")), ds.value(QStringLiteral("Proveedor"))});
        // Two users can draw the same folio; onPostError handles the resulting key violation.
        ds.setValue(QStringLiteral("Folio"), max.toLongLong() + 1);
        return true;
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return false;
    }
}

void ProveedorCalificacionRules::onNewRecord(Dataset& ds) {
    // The new survey takes the office and Clave of the row prov_ currently points at.
    ds.setValue(QStringLiteral("Oficina"), prov_.value(QStringLiteral("Oficina")));
    ds.setValue(QStringLiteral("Proveedor"), prov_.value(QStringLiteral("Clave")));
    ds.setValue(QStringLiteral("Calificacion"), 0.0);
    // The result of asignaFolio is ignored here: when it fails, the error is shown and the record
    // is still created.
    asignaFolio(ds);
}

void ProveedorCalificacionRules::beforePost(Dataset& ds) {
    // The survey's date gives the supplier its last survey date: it is required.
    if (!ds.date(QStringLiteral("FechaEncuesta")).isValid()) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("Falta Capturar la Fecha. Verificar..."));
        throw Abort(QStringLiteral("FechaEncuesta"));
    }
    // Stamped only after the date check, so a rejected survey is never stamped.
    SellaCambio(ctx_, ds);
}

Rules::PostErrorAction ProveedorCalificacionRules::onPostError(Dataset& ds, const DbError& e) {
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert)
        return PostErrorAction::Fail;
    return asignaFolio(ds) ? PostErrorAction::Retry : PostErrorAction::Fail;
}

void ProveedorCalificacionRules::afterPost(Dataset& ds) {
    const QDate fecha = ds.date(QStringLiteral("FechaEncuesta"));
    // Rounded to two decimals; for example, 8.456 becomes 845.6 after multiplying by 100, 846
    // after rounding, and 8.46 in the end. The supplier row receives this survey's rating.
    const double calificacion = std::round(ds.real(QStringLiteral("Calificacion")) * 100.0) / 100.0;
    try {
        ctx_.db.execute(QStringLiteral("UPDATE KRVProveedor SET UltimaEncuesta = ?, CalificacionPromedio = ? "
                                       "WHERE Oficina = ? AND Clave = ?"),
                        {fecha.isValid() ? QVariant(QDateTime(fecha, QTime(0, 0))) : QVariant(), calificacion,
                         ds.value(QStringLiteral("Oficina")), ds.value(QStringLiteral("Proveedor"))});
        // The supplier dataset is reloaded only while it is browsing, so edits in progress on it
        // are left alone.
        if (prov_.state() == Dataset::State::Browse) prov_.refresh();
    } catch (const DbError& e) {
        // A failed update only shows the error; the survey row that was posted stays stored.
        ctx_.ui.error(e.text());
    }
}

// ---------------------------------------------------------------------------------------
// Documents

namespace {

// Keeps ASCII letters and digits. With allowDash it also keeps '-' and '_' and turns any other
// character into '_'; without it, other characters are dropped. For example, "a b.c" with
// allowDash gives "a_b_c", and ".PDF" without it gives "PDF".
QString soloSeguros(const QString& text, bool allowDash) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        (allowDash && (u == '-' || u == '_'));
        out += ok ? c : (allowDash ? QLatin1Char('_') : QChar());
    }
    // Null characters mark the dropped positions and are removed here in one pass.
    out.remove(QChar());
    return out;
}

} // namespace

QString NombreDocumentoProveedor(const QString& oficina, const QString& proveedor, qint64 documento,
                                 const QString& extension) {
    // At most 10 characters of the cleaned extension are kept, and the dot is added only when
    // something remains.
    QString ext = soloSeguros(extension, false).left(10);
    if (!ext.isEmpty()) ext.prepend(QLatin1Char('.'));
    // For example, office "MTY", supplier "0007", document 3 and extension "pdf" give
    // "Prov-MTY-0007-03.pdf".
    return QStringLiteral("Prov-") + soloSeguros(oficina, true) + QLatin1Char('-') +
           soloSeguros(proveedor, true) + QLatin1Char('-') + RellenaCeros(documento, 2) + ext;
}

// Uses the same MAX + 1 scheme as surveys, and also rebuilds Nombre from Tipo, so a retry after a
// collision gets a new file name as well.
bool ProveedorDocRules::asignaDocumento(Dataset& ds) {
    try {
        const QVariant max = ctx_.db.scalar(
            QStringLiteral("SELECT MAX(Documento) FROM KRVProveedorDoc WHERE Oficina = ? AND Proveedor = ?"),
            {ds.value(QStringLiteral("Oficina")), ds.value(QStringLiteral("Proveedor"))});
        const qint64 documento = max.toLongLong() + 1;
        ds.setValue(QStringLiteral("Documento"), documento);
        ds.setValue(QStringLiteral("Nombre"),
                    NombreDocumentoProveedor(ds.text(QStringLiteral("Oficina")),
                                             ds.text(QStringLiteral("Proveedor")), documento,
                                             ds.text(QStringLiteral("Tipo"))));
        return true;
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return false;
    }
}

void ProveedorDocRules::onNewRecord(Dataset& ds) {
    const QDateTime now = ctx_.reloj.ahora();
    // The office and supplier are copied from the supplier row, the same way surveys get theirs.
    ds.setValue(QStringLiteral("Oficina"), prov_.value(QStringLiteral("Oficina")));
    ds.setValue(QStringLiteral("Proveedor"), prov_.value(QStringLiteral("Clave")));
    ds.setValue(QStringLiteral("Descripcion"), QString());
    SellaAlta(ctx_, ds);
    // As with surveys, a failure while numbering is shown and the new row is kept.
    asignaDocumento(ds);
}

Rules::PostErrorAction ProveedorDocRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user stored the same number meanwhile: take the next one (and its file name).
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert)
        return PostErrorAction::Fail;
    return asignaDocumento(ds) ? PostErrorAction::Retry : PostErrorAction::Fail;
}

const TipoDocumentoAdjunto& TipoDocumentoProveedor() {
    // Built once, on the first call. The lambda names a file from the current docs row and a given
    // extension, using the same naming as asignaDocumento.
    static const TipoDocumentoAdjunto tipo{
        QStringLiteral("KRVProveedorDoc"),
        {QStringLiteral("Oficina"), QStringLiteral("Proveedor")},
        [](const Dataset& docs, const QString& extension) {
            return NombreDocumentoProveedor(docs.text(QStringLiteral("Oficina")), docs.text(QStringLiteral("Proveedor")),
                                            docs.integer(QStringLiteral("Documento")), extension);
        }};
    return tipo;
}

bool AgregaDocumentoProveedor(AppContext& ctx, Dataset& docs, const QString& archivo) {
    // The three document functions below only pass the supplier's document type to the shared
    // attach, path and delete procedures.
    return AgregaDocumentoAdjunto(ctx, docs, TipoDocumentoProveedor(), archivo);
}

QString RutaDocumentoProveedor(const QString& carpeta, const QString& nombre) {
    return RutaDocumentoAdjunto(carpeta, nombre);
}

bool BorraDocumentoProveedor(AppContext& ctx, Dataset& docs) {
    return BorraDocumentoAdjunto(ctx, docs, TipoDocumentoProveedor());
}

// ---------------------------------------------------------------------------------------
// Consistency check

std::vector<Diferencia> verificaSaldosProveedores(Database& db, bool repair) {
    // Sums Cargo − Abono per currency for each office and supplier in the ledger, treating NULL
    // amounts as 0. The LEFT JOIN still lists suppliers that have no ledger rows.
    static const char* columnas[] = {"SaldoPesos", "SaldoDolares", "SaldoEuros"};
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT p.Oficina, p.Clave, p.SaldoPesos, p.SaldoDolares, p.SaldoEuros, m.Pesos, m.Dolares, "
            "m.Euros FROM KRVProveedor p LEFT JOIN (SELECT Oficina, Proveedor, "
            "SUM(CASE WHEN Moneda = ? THEN COALESCE(Cargo, 0) - COALESCE(Abono, 0) ELSE 0 END) AS Pesos, "
            "SUM(CASE WHEN Moneda = ? THEN COALESCE(Cargo, 0) - COALESCE(Abono, 0) ELSE 0 END) AS Dolares, "
            "SUM(CASE WHEN Moneda = ? THEN COALESCE(Cargo, 0) - COALESCE(Abono, 0) ELSE 0 END) AS Euros "
            "FROM KRVProveedorMS GROUP BY Oficina, Proveedor) m "
            "ON m.Oficina = p.Oficina AND m.Proveedor = p.Clave ORDER BY p.Oficina, p.Clave"),
        {QStringLiteral("PESOS"), QStringLiteral("DOLARES"), QStringLiteral("EUROS")});
    struct Reparacion {
        QString oficina, clave, columna;
        Money valor;
    };
    std::vector<Diferencia> out;
    std::vector<Reparacion> reparaciones;
    while (q.next()) {
        const QString oficina = q.value(0).toString();
        const QString clave = q.value(1).toString();
        // Each of the three balances is compared on its own. A mismatch is reported with both
        // values at 4 decimals and queued for repair with the ledger's value.
        for (int i = 0; i < 3; ++i) {
            const Money guardado = Money::fromVariant(q.value(2 + i));
            const Money calculado = Money::fromVariant(q.value(5 + i));
            if (guardado == calculado) continue;
            const QString columna = QString::fromLatin1(columnas[i]);
            out.push_back({QStringLiteral("KRVProveedor"), oficina + QLatin1Char('-') + clave, columna,
                           guardado.toString(4), calculado.toString(4)});
            reparaciones.push_back({oficina, clave, columna, calculado});
        }
    }
    // The read is finished and its results released before any update runs.
    q.finish();
    if (repair) {
        // Each repair is its own UPDATE; %1 is always one of the three names from columnas.
        for (const Reparacion& r : reparaciones)
            db.execute(QStringLiteral("UPDATE KRVProveedor SET %1 = ? WHERE Oficina = ? AND Clave = ?")
                           .arg(r.columna),
                       {r.valor.toSqlText(), r.oficina, r.clave});
    }
    return out;
}

} // namespace krv3

namespace krv3 {

// Copies the supplier's VAT and withholding percents into the line; when there is no such
// supplier, the line is left as it was.
void PorcentajesProveedor(Database& db, Dataset& linea, const QString& oficina, const QString& proveedor) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT IvaDefault, RetencionIva, RetencionISR FROM KRVProveedor WHERE "
                                         "Oficina = ? AND Clave = ?"),
                          {oficina, proveedor});
    if (!q.next()) return;
    linea.setValue(QStringLiteral("PorcIva"), q.value(0).toDouble());
    linea.setValue(QStringLiteral("RetencionIvaPorc"), q.value(1).toDouble());
    linea.setValue(QStringLiteral("RetencionISRPorc"), q.value(2).toDouble());
}

} // namespace krv3
