/*
 * Runs the reception verbs of krv3-admin. add stores a new reception read from a JSON document,
 * and show prints one as indented JSON. process, cancel and delete change one reception named by a
 * Cia-Oficina-NumRec key. cmdReception checks option combinations first, then loads the console
 * user and parameters and checks the receptions access. For add, revisaEncabezado and
 * revisaCuentas check the supplier, order, works and accounts inside agregaDocumentoConsola before
 * the document is stored. The port's message count lets a refusal that said nothing still report
 * that the reception did not change.
 */
#include "ReceptionCommand.h"
#include "DocumentoConsola.h"

#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/DocumentoRecepcion.h"
#include "core/receptions/ProcesosRecepcion.h"
#include "core/receptions/RecepcionRules.h"
#include "core/session/Accesos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// "Cia-Oficina-NumRec".
bool parteClave(const QString& key, ClaveRecepcion* rec) {
    // Only a three-part key is accepted, so a hyphen inside Cia or Oficina changes the count and
    // is refused; "A-01-15" gives A, 01 and 15.
    const QStringList partes = key.split(QLatin1Char('-'));
    if (partes.size() != 3 || partes[0].isEmpty() || partes[1].isEmpty()) return false;
    bool ok = false;
    const int numero = partes[2].toInt(&ok);
    if (!ok || numero <= 0) return false;
    *rec = {partes[0], partes[1], numero};
    return true;
}

// What the editor's pickers guarantee before a new reception is stored: an active supplier of
// the office (its name copied) and, when an order is named, a processed order of that supplier
// that is not cancelled.
bool revisaEncabezado(AppContext& ctx, Dataset& ds) {
    Database& db = ctx.db;
    const QString oficina = ds.text(L("Oficina"));
    QSqlQuery p = db.exec(L("SELECT Empresa, Activo FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                          {oficina, ds.text(L("Proveedor"))});
    // An unknown supplier for that office stops the store with a message.
    if (!p.next()) {
        ctx.ui.message(L("No existe el proveedor ") + ds.text(L("Proveedor")) + L(" en la oficina ") + oficina + L("."));
        return false;
    }
    if (p.value(1).toInt() == 0) {
        ctx.ui.message(L("Proveedor Inactivo. No Factible..."));
        return false;
    }
    // The supplier's name is copied only when the document left it empty or "NA", so a name given
    // in the document is kept.
    if (ds.text(L("ProveedorNombre")).isEmpty() || ds.text(L("ProveedorNombre")) == QLatin1String("NA"))
        ds.setValue(L("ProveedorNombre"), p.value(0).toString());
    p.finish();
    const int numOC = ds.value(L("NumOC")).toInt();
    // A NumOC of zero or none means no order is linked, and nothing more is checked.
    if (numOC <= 0) return true;
    QSqlQuery oc = db.exec(L("SELECT Proveedor, Procesada, Estatus FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                           {ds.text(L("Cia")), oficina, numOC});
    if (!oc.next()) {
        ctx.ui.message(L("No Existe Ord.Compra: ") + ds.text(L("Cia")) + L("-") + oficina + L("-") +
                       QString::number(numOC));
        return false;
    }
    // The order must belong to the same supplier key the document names.
    if (oc.value(0).toString() != ds.text(L("Proveedor"))) {
        ctx.ui.message(L("La Ord.Compra ") + QString::number(numOC) + L(" es de otro proveedor."));
        return false;
    }
    // Procesada 0 and status Cancelada each refuse the order.
    if (oc.value(1).toInt() == 0 || oc.value(2).toString().trimmed() == QLatin1String("Cancelada")) {
        ctx.ui.message(L("La Ord.Compra ") + QString::number(numOC) + L(" no está procesada o está cancelada."));
        return false;
    }
    return true;
}

// A code typed without its leading zeros is the stored one padded to its width.
QString rellena(const QString& codigo, int ancho) {
    bool numero = false;
    // Only the success flag of the parse is used: "45" with width 4 becomes "0045", while "A5" and
    // "12345" stay as given.
    codigo.toLongLong(&numero);
    return numero && codigo.size() < ancho ? QString(ancho - codigo.size(), QLatin1Char('0')) + codigo : codigo;
}

QJsonArray filasDe(const QJsonObject& doc, const char* tabla) {
    // Table names match without regard to case and the first match wins; a missing table gives no
    // rows, so nothing is checked for it.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key().compare(L(tabla), Qt::CaseInsensitive) == 0) return it.value().toArray();
    return {};
}

QString textoDe(const QJsonValue& v) {
    // A JSON number becomes its integer text, so 7 and "7" give the same code.
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

// The pickers of the distribution offer only active works of the office and their own accounts
// (or the contract's, for a reception on a contract): every row of the document must name one.
bool revisaCuentas(AppContext& ctx, Dataset& ds, const QJsonObject& doc) {
    // Liga CONTRATO switches the account lookups from the work's tables to the contract's, adding
    // Cia and Contrato to the filter.
    const bool contrato = ds.text(L("Liga")) == QLatin1String("CONTRATO");
    const QString oficina = ds.text(L("Oficina"));
    // Each work named in KRVRecObra must exist in the office with status ACTIVA; the first one
    // that fails stops the check.
    for (const QJsonValue& f : filasDe(doc, "KRVRecObra")) {
        const QString obra = textoDe(f.toObject().value(L("Obra")));
        const QVariant estatus =
            ctx.db.scalar(L("SELECT Estatus FROM KRVObra WHERE Oficina = ? AND Obra = ?"), {oficina, obra});
        if (estatus.isNull()) {
            ctx.ui.message(L("No Encontró Obra:") + obra);
            return false;
        }
        if (estatus.toString().trimmed() != QLatin1String("ACTIVA")) {
            ctx.ui.message(L("La Obra ") + obra + L(" no está ACTIVA. No Factible..."));
            return false;
        }
    }
    // Each level pairs the reception table whose rows are checked with the work and contract
    // tables that hold valid codes, and gives how many code columns it compares.
    const struct {
        const char* tabla;
        const char* obra;
        const char* contrato;
        int niveles;
    } niveles[] = {{"KRVRecCuenta", "KRVObraCuenta", "KRVContratoCuenta", 1},
                   {"KRVRecSubCuenta", "KRVObraSubCuenta", "KRVContratoSubCuenta", 2},
                   {"KRVRecSubSubCuenta", "KRVObraSubSubCuenta", "KRVContratoSubSubCuenta", 3}};
    const QStringList columnas = {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")};
    // Code widths come from the loaded parameters and pad each level's code before it is compared.
    const int anchos[] = {ctx.parametros.SICDigitosCuenta, ctx.parametros.SICDigitosSubCuenta,
                          ctx.parametros.SICDigitosSubSubCuenta};
    for (const auto& n : niveles) {
        for (const QJsonValue& f : filasDe(doc, n.tabla)) {
            const QJsonObject fila = f.toObject();
            const QString obra = textoDe(fila.value(L("Obra")));
            QStringList codigos;
            QString where = contrato ? L("Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ?")
                                     : L("Oficina = ? AND Obra = ?");
            Binds b = contrato ? Binds{ds.text(L("Cia")), oficina, ds.text(L("Contrato")), obra} : Binds{oficina, obra};
            // Take a level-2 row with Obra 7, Cuenta 1 and SubCuenta 3, and widths 3 and 2. The
            // codes become 001 and 03, and the work query filters Oficina, Obra, Cuenta and
            // SubCuenta. The work itself is not padded.
            for (int i = 0; i < n.niveles; ++i) {
                const QString codigo = rellena(textoDe(fila.value(columnas[i])), anchos[i]);
                codigos << codigo;
                where += L(" AND ") + columnas[i] + L(" = ?");
                b << codigo;
            }
            const QString tabla = L(contrato ? n.contrato : n.obra);
            // Table and column names come only from the fixed arrays, and the values are bound. A
            // count of zero stops the check at the first row without a match.
            if (ctx.db.scalar(L("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, where), b).toLongLong() > 0) continue;
            ctx.ui.beep();
            ctx.ui.message(contrato ? L("No Encontró en Contrato:") + ds.text(L("Contrato")) + L(" de Obra: ") + obra +
                                          L(" la Cuenta: ") + codigos.join(L("-"))
                                    : L("No Encontró en Obra:") + obra + L(" la Cuenta: ") + codigos.join(L("-")));
            return false;
        }
    }
    return true;
}

int agrega(AppContext& ctx, const QJsonObject& doc) {
    // Numbers, states, amounts and payments are the rules' and the services' to give.
    const QStringList asignadas = {L("NumRec"), L("Procesada"), L("Estatus"), L("Tipo"), L("SubTotal"), L("Iva"),
                                   L("Total"), L("Pagado"), L("Saldo"), L("NCredito"), L("MontoCuentas"),
                                   L("RetencionIVA"), L("RetencionISR"), L("TotalLetra"), L("ProcesadaCapturo"),
                                   L("ProcesadaFecha"), L("ProcesadaHora"), L("CancelacionFecha"),
                                   L("CancelacionCapturo"), L("CancelacionMotivo"), L("KRVRecPago")};
    // The check runs the header first and the accounts only when the header passes;
    // agregaDocumentoConsola's result becomes the exit code.
    return agregaDocumentoConsola(ctx, DocumentoRecepcion(), doc, asignadas, [&](Dataset& ds) {
        return revisaEncabezado(ctx, ds) && revisaCuentas(ctx, ds, doc);
    });
}

bool existe(Database& db, const ClaveRecepcion& rec) {
    return db.scalar(L("SELECT COUNT(*) FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                     {rec.Cia, rec.Oficina, rec.NumRec})
               .toLongLong() > 0;
}

// Only a pending or cancelled reception is deleted, after the question; the rules take its
// lines, payments and distribution with it.
bool borra(AppContext& ctx, const ClaveRecepcion& rec) {
    Dataset recepciones(ctx, L("KRVRecC"));
    recepciones.open(L("Cia = ? AND Oficina = ? AND NumRec = ?"), {rec.Cia, rec.Oficina, rec.NumRec});
    // A recNo below zero means no row matched the key.
    if (recepciones.recNo() < 0) return false;
    const QString estatus = recepciones.text(L("Estatus")).trimmed();
    if (estatus != QLatin1String("Pendiente") && estatus != QLatin1String("Cancelada")) {
        ctx.ui.beep();
        ctx.ui.message(L("No Factible Borrar Recepción. Primero Cancele..."));
        return false;
    }
    // The question comes after the status check, so a reception in any other status is refused
    // without being asked.
    if (!ctx.ui.confirm(L("¿ Desea Borrar Recepción ?"), L("Recepciones"))) return false;
    return EliminaRecC(ctx, recepciones);
}

} // namespace

int cmdReception(Database& db, const AdminOptions& o, const QStringList& words) {
    const QString verb = words.value(0);
    // --reason, --form, --bank and --reference take values; --yes, --cash, --credit and
    // --authorize are flags.
    const CommandArgs args(words.mid(1), {L("--reason"), L("--form"), L("--bank"), L("--reference")},
                           {L("--yes"), L("--cash"), L("--credit"), L("--authorize")});
    if (!args.error().isEmpty()) return falla(ExitUsage, args.error());
    static const QStringList verbs = {L("add"), L("show"), L("process"), L("cancel"), L("delete")};
    const QString uso =
        L("use: reception add ARCHIVO|- | show CLAVE | process CLAVE --cash --form FORMA [--bank BANCO] "
          "[--reference REF] [--authorize] [--yes] | process CLAVE --credit [--authorize] [--yes] | cancel CLAVE "
          "--reason MOTIVO [--yes] | delete CLAVE [--yes]");
    if (!verbs.contains(verb) || args.positional().size() != 1) return falla(ExitUsage, uso);
    const bool process = verb == QLatin1String("process");
    // Only the verbs that change a stored reception may be confirmed in advance with --yes.
    const bool pregunta = process || verb == QLatin1String("cancel") || verb == QLatin1String("delete");
    if (args.has(L("--yes")) && !pregunta) return falla(ExitUsage, L("--yes no aplica a reception ") + verb);
    // --reason must be given exactly when the verb is cancel: missing on cancel or present
    // anywhere else both fail.
    if (args.has(L("--reason")) != (verb == QLatin1String("cancel")))
        return falla(ExitUsage, L("--reason MOTIVO va con reception cancel, y solo con él"));
    const bool contado = args.has(L("--cash"));
    if (process) {
        // Giving both or neither of --cash and --credit is a usage error.
        if (contado == args.has(L("--credit")))
            return falla(ExitUsage, L("reception process lleva --cash o --credit (uno de los dos)"));
        if (contado && args.value(L("--form")).trimmed().isEmpty())
            return falla(ExitUsage, L("reception process --cash lleva --form FORMA"));
    }
    if ((args.has(L("--cash")) || args.has(L("--credit")) || args.has(L("--authorize"))) && !process)
        return falla(ExitUsage, L("--cash, --credit y --authorize van con reception process"));
    // contado can only be true for process, so these options are refused for every other verb and
    // for process --credit.
    if ((args.has(L("--form")) || args.has(L("--bank")) || args.has(L("--reference"))) && !contado)
        return falla(ExitUsage, L("--form, --bank y --reference van con reception process --cash"));

    const QString arg = args.positional().first();
    ClaveRecepcion rec;
    QJsonObject doc;
    if (verb == QLatin1String("add")) {
        QString error;
        // For add the argument is the document source, a file name or "-"; for the other verbs it
        // is the reception key.
        if (!leeDocumentoConsola(arg, &doc, &error)) return falla(ExitUsage, error);
    } else if (!parteClave(arg, &rec)) {
        return falla(ExitUsage, L("La clave de la recepción es Cia-Oficina-NumRec: ") + arg);
    }

    // The port carries --yes for the confirmations and --authorize for process, and it counts the
    // messages it shows.
    ConsolaUiPort port(args.has(L("--yes")), args.has(L("--authorize")));
    AppContext ctx(db, port, o.settings.dataFolder);
    if (const QString problema = cargaUsuarioConsola(ctx, o); !problema.isEmpty()) return falla(ExitFailed, problema);
    // Stops only when loading reports failure and the parameters are still not marked loaded.
    if (!CargaParametros(ctx) && !ctx.parametros.ParametrosCargados) return ExitFailed;
    if (!VerificaAcceso(ctx.usuario, Acceso::Recepciones, ctx.ui)) return ExitFailed;

    if (verb == QLatin1String("add")) return agrega(ctx, doc);
    // Every verb except add needs the reception to exist first.
    if (!existe(db, rec)) return falla(ExitFailed, L("No Existe Recepción: ") + rec.texto());
    if (verb == QLatin1String("show")) {
        const QJsonObject o2 = DocumentoJson::lee(ctx, DocumentoRecepcion(), {rec.Cia, rec.Oficina, rec.NumRec});
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(o2).toJson(QJsonDocument::Indented));
        return ExitOk;
    }
    // The message count taken before the operation shows afterwards whether the operation said
    // anything.
    const int antes = port.mensajes;
    bool hecho = false;
    QString listo;
    if (process) {
        DatosContado datos;
        datos.formaPago = args.value(L("--form"));
        datos.banco = args.value(L("--bank"));
        datos.referencia = args.value(L("--reference"));
        // Form, bank and reference are empty for --credit, since those options are refused without
        // --cash.
        hecho = ProcesaRecepcion(ctx, rec, contado ? FormaProceso::Contado : FormaProceso::Credito, datos);
        listo = L("Recepción ") + rec.texto() + (contado ? L(" procesada de contado.") : L(" procesada a crédito."));
    } else if (verb == QLatin1String("cancel")) {
        hecho = CancelaRecepcion(ctx, rec, args.value(L("--reason")));
        listo = L("Recepción ") + rec.texto() + L(" cancelada.");
    } else {
        hecho = borra(ctx, rec);
        listo = L("Recepción ") + rec.texto() + L(" borrada.");
    }
    if (!hecho) {
        // A refusal that said nothing still says that nothing was done.
        if (port.mensajes == antes) falla(ExitFailed, L("La Recepción ") + rec.texto() + L(" no cambió."));
        return ExitFailed;
    }
    QTextStream(stdout) << listo << Qt::endl;
    return ExitOk;
}

} // namespace krv3
