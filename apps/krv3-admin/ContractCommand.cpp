/*
 * Runs "krv3-admin contract add|show|refresh|delete" without a window. cmdContract checks the
 * words, parses the key or reads the JSON document, and builds an AppContext over a console port.
 * It loads the acting user and the parameters, checks the contracts right, and then dispatches.
 * add stores the document through DocumentoJson::agrega, with rights per detail table and a header
 * check on the contract number. refresh recomputes totals, then withholdings. delete needs a
 * closed or cancelled contract and a yes from --yes. Messages go to standard error, and the result
 * is an ExitCode value.
 */
#include "ContractCommand.h"
#include "DocumentoConsola.h"

#include "core/contracts/ContratoRules.h"
#include "core/contracts/DocumentoContrato.h"
#include "core/contracts/TotalesContrato.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/data/UiPort.h"
#include "core/session/Accesos.h"
#include "core/session/Login.h"
#include "core/session/LoginSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Same as falla: prints "krv3-admin: message" on standard error and returns code.
int fail(int code, const QString& message) {
    return falla(code, message);
}

// "Cia-Oficina-Contrato": the contract number may hold hyphens itself.
bool parteClave(const QString& key, ClaveContrato* c) {
    // Only the first two hyphens split the key, so the contract part keeps its own hyphens. a > 0
    // requires a Cia, b > a + 1 an office, and b + 1 < size a contract. Example: "01-MX-C-12"
    // gives Cia "01", Oficina "MX", Contrato "C-12". "01--C" fails on the empty office.
    const qsizetype a = key.indexOf(QLatin1Char('-'));
    const qsizetype b = a < 0 ? -1 : key.indexOf(QLatin1Char('-'), a + 1);
    if (a <= 0 || b <= a + 1 || b + 1 >= key.size()) return false;
    c->Cia = key.left(a);
    c->Oficina = key.mid(a + 1, b - a - 1);
    c->Contrato = key.mid(b + 1);
    return true;
}

QString textoClave(const ClaveContrato& c) {
    return c.Cia + L("-") + c.Oficina + L("-") + c.Contrato;
}

int agrega(AppContext& ctx, const QJsonObject& doc) {
    // The general edit right comes first; then each non-empty detail list asks for its own
    // position.
    if (!VerificaAcceso(ctx.usuario, Acceso::EditarContrato, ctx.ui)) return ExitFailed;
    // Each detail needs the right the editor asks for it.
    const struct {
        const char* tabla;
        int posicion;
    } derechos[] = {{"KRVContratoObra", 65},
                    {"KRVContratoCuenta", 65},
                    {"KRVContratoSubCuenta", 65},
                    {"KRVContratoSubSubCuenta", 65},
                    {"KRVContratoSubSubCuentaA", 69},
                    {"KRVContratoDoc", Acceso::DocumentosContrato},
                    {"KRVContratoAnexo", Acceso::DocumentosContrato},
                    {"KRVContratoCalificacion", Acceso::EncuestasContrato}};
    // Table keys match case-insensitively. An absent or empty list asks for nothing. The first
    // denied right ends the add with ExitFailed before anything is stored.
    for (const auto& d : derechos)
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key().compare(L(d.tabla), Qt::CaseInsensitive) == 0 && !it.value().toArray().isEmpty() &&
                !VerificaAcceso(ctx.usuario, d.posicion, ctx.ui))
                return ExitFailed;
    // Runs on the header before it is stored, and false refuses the document. The number "NA"
    // requests automatic numbering and needs that right. Any other number goes to
    // VerificaNumeroContrato, whose non-empty text is shown and refuses.
    const auto antes = [&](Dataset& ds) {
        const QString numero = ds.text(L("Contrato"));
        if (numero == QLatin1String("NA")) {
            // The automatic number; without that right the number is typed.
            if (!VerificaAcceso(ctx.usuario, Acceso::NumeraContrato, ctx.ui)) return false;
            return true;
        }
        const QString problema = VerificaNumeroContrato(ctx.db, ds.text(L("Cia")), numero);
        if (!problema.isEmpty()) ctx.ui.message(problema);
        return problema.isEmpty();
    };
    // r.clave holds Cia, Oficina and Contrato in that order. The printed "A-B-C" form is the key
    // that show, refresh and delete accept.
    const DocumentoJson::Resultado r = DocumentoJson::agrega(ctx, DocumentoContrato(), doc, antes);
    if (!r.ok) {
        if (!r.error.isEmpty()) ctx.ui.error(r.error);
        return ExitFailed;
    }
    QTextStream out(stdout);
    out << r.clave.value(0).toString() << "-" << r.clave.value(1).toString() << "-"
        << r.clave.value(2).toString() << Qt::endl;
    return ExitOk;
}

bool existe(Database& db, const ClaveContrato& c) {
    return db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                     {c.Cia, c.Oficina, c.Contrato})
               .toLongLong() > 0;
}

int borra(AppContext& ctx, const ClaveContrato& c) {
    if (!VerificaAcceso(ctx.usuario, Acceso::BorrarContrato, ctx.ui)) return ExitFailed;
    Dataset contratos(ctx, L("KRVContrato"));
    contratos.open(L("Cia = ? AND Oficina = ? AND Contrato = ?"), {c.Cia, c.Oficina, c.Contrato});
    // A negative recNo means open found no matching row.
    if (contratos.recNo() < 0) return fail(ExitFailed, L("No existe el contrato ") + textoClave(c) + L("."));
    const QString estatus = contratos.text(L("Estatus")).trimmed();
    if (estatus != QLatin1String("CERRADO") && estatus != QLatin1String("CANCELADO")) {
        ctx.ui.beep();
        ctx.ui.message(L("No Factible Borrar Contrato. Debe estar en Estatus CERRADO ó CANCELADO..."));
        return ExitFailed;
    }
    // ConsolaUiPort answers with the --yes flag, so without it the question is echoed and the
    // delete ends with ExitFailed.
    if (!ctx.ui.confirm(L("¿ Desea Borrar Contrato ?"), L("Contratos"))) return ExitFailed;
    if (!EliminaContrato(ctx, contratos)) return ExitFailed;
    QTextStream(stdout) << "Contrato " << textoClave(c) << " borrado." << Qt::endl;
    return ExitOk;
}

} // namespace

int cmdContract(Database& db, const AdminOptions& o, const QStringList& words) {
    const QString verb = words.value(0);
    // --yes is the only known option. Any other "--" word is a usage error, and exactly one
    // positional word must remain.
    const CommandArgs args(words.mid(1), {}, {L("--yes")});
    if (!args.error().isEmpty()) return fail(ExitUsage, args.error());
    static const QStringList verbs = {L("add"), L("show"), L("refresh"), L("delete")};
    if (!verbs.contains(verb) || args.positional().size() != 1)
        return fail(ExitUsage,
                    L("use: contract add ARCHIVO|- | show CLAVE | refresh CLAVE | delete CLAVE [--yes]"));
    if (args.has(L("--yes")) && verb != QLatin1String("delete"))
        return fail(ExitUsage, L("--yes solo aplica a contract delete"));
    const QString arg = args.positional().first();
    ClaveContrato clave;
    QJsonObject doc;
    if (verb == QLatin1String("add")) {
        QString error;
        if (!leeDocumentoConsola(arg, &doc, &error)) return fail(ExitUsage, error);
    } else if (!parteClave(arg, &clave)) {
        return fail(ExitUsage, L("La clave del contrato es Cia-Oficina-Contrato: ") + arg);
    }

    ConsolaUiPort port(args.has(L("--yes")));
    AppContext ctx(db, port, o.settings.dataFolder);
    // The user must be loaded first, because VerificaAcceso reads ctx.usuario for every later
    // right.
    if (const QString problema = cargaUsuarioConsola(ctx, o); !problema.isEmpty()) return fail(ExitFailed, problema);
    // Processing goes on when CargaParametros reports failure as long as the parameters are marked
    // as loaded.
    if (!CargaParametros(ctx) && !ctx.parametros.ParametrosCargados) return ExitFailed;
    if (!VerificaAcceso(ctx.usuario, Acceso::Contratos, ctx.ui)) return ExitFailed;

    if (verb == QLatin1String("add")) return agrega(ctx, doc);
    // show, refresh and delete all need an existing row. add skips this check, having returned
    // above.
    if (!existe(db, clave)) return fail(ExitFailed, L("No existe el contrato ") + textoClave(clave) + L("."));
    if (verb == QLatin1String("show")) {
        const QJsonObject o2 =
            DocumentoJson::lee(ctx, DocumentoContrato(), {clave.Cia, clave.Oficina, clave.Contrato});
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(o2).toJson(QJsonDocument::Indented));
        return ExitOk;
    }
    if (verb == QLatin1String("refresh")) {
        if (!VerificaAcceso(ctx.usuario, 65, ctx.ui)) return ExitFailed;
        const bool totales = ActualizaTotalesContrato(ctx, clave);
        // Withholdings are recomputed only after totals succeed, and either failure gives
        // ExitFailed.
        const bool retenciones = totales && ActualizaRetencionesContrato(ctx, clave);
        if (!totales || !retenciones) return ExitFailed;
        QTextStream(stdout) << "Contrato " << textoClave(clave) << " recalculado." << Qt::endl;
        return ExitOk;
    }
    return borra(ctx, clave);
}

} // namespace krv3
