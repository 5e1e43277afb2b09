/*
 * Runs "krv3-admin order" verbs without a window. cmdOrder first checks which options go with
 * which verb and parses the "Cia-Oficina-NumOC" key. For balance and exercise it also parses an
 * account row. It then loads the acting user and parameters and checks the orders right. add goes
 * through agregaDocumentoConsola, with revisaEncabezado and revisaCuentas repeating the editor's
 * picker checks. The other verbs call the order services (ProcesaOC, CancelaOC, LiberaSaldoOC,
 * AsignaEjercido, BorraOC). The port's message count lets a failure that printed nothing still get
 * an explanation.
 */
#include "OrderCommand.h"
#include "DocumentoConsola.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/CargaParametros.h"
#include "core/data/Dataset.h"
#include "core/orders/DocumentoOrden.h"
#include "core/orders/ProcesosOrden.h"
#include "core/receptions/EjercicioDirecto.h"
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

// Access position checked by add after the general orders right.
constexpr int DerechoAgregar = 112;

// "Cia-Oficina-NumOC".
bool parteClave(const QString& key, ClaveOrden* oc) {
    // Exactly three hyphen-separated parts, so Cia and office cannot hold hyphens. The number must
    // be a positive integer. Example: "01-MX-45" gives {01, MX, 45}, while "01-MX-0" and
    // "01-MX-4-5" fail.
    const QStringList partes = key.split(QLatin1Char('-'));
    if (partes.size() != 3 || partes[0].isEmpty() || partes[1].isEmpty()) return false;
    bool ok = false;
    const int numero = partes[2].toInt(&ok);
    if (!ok || numero <= 0) return false;
    *oc = {partes[0], partes[1], numero};
    return true;
}

// "CTA-SCTA-SSCTA" or "CTA-SCTA-SSCTA-NUM"; Num 0 when not given.
bool parteCuenta(const QString& text, RenglonCuentaOC* r) {
    // Three or four non-empty parts. Example: "100--3" fails. "100-2-3" gives Num 0, leaving the
    // row choice to renglonDe, and "100-2-3-2" gives Num 2.
    const QStringList partes = text.split(QLatin1Char('-'));
    if (partes.size() != 3 && partes.size() != 4) return false;
    for (const QString& p : partes)
        if (p.isEmpty()) return false;
    r->Cuenta = partes[0];
    r->SubCuenta = partes[1];
    r->SubSubCuenta = partes[2];
    r->Num = 0;
    if (partes.size() == 4) {
        bool ok = false;
        r->Num = partes[3].toInt(&ok);
        if (!ok || r->Num <= 0) return false;
    }
    return true;
}

// A code typed without its leading zeros is the stored one padded to its width.
QString rellena(const QString& codigo, int ancho) {
    // Only text that parses as an integer is padded. Text already as wide as the width stays as it
    // is. Example: "7" at width 3 becomes "007", and "A7" stays "A7".
    bool numero = false;
    codigo.toLongLong(&numero);
    return numero && codigo.size() < ancho ? QString(ancho - codigo.size(), QLatin1Char('0')) + codigo : codigo;
}

// What the editor's pickers guarantee before a new order is stored: an active supplier of the
// office (its name copied), an active work of the office (its type copied) and, for an order
// charged to a contract, an open contract of that work.
bool revisaEncabezado(AppContext& ctx, Dataset& ds) {
    // Checks run in order: supplier, then work, then contract. The first failure shows a message
    // and returns false, stopping the add. On success it fills ProveedorNombre when empty or "NA".
    // It clears Contrato unless Liga is CONTRATO and sets TipoObra.
    Database& db = ctx.db;
    const QString oficina = ds.text(L("Oficina"));
    QSqlQuery p = db.exec(L("SELECT Empresa, Activo FROM KRVProveedor WHERE Oficina = ? AND Clave = ?"),
                          {oficina, ds.text(L("Proveedor"))});
    if (!p.next()) {
        ctx.ui.message(L("No existe el proveedor ") + ds.text(L("Proveedor")) + L(" en la oficina ") + oficina + L("."));
        return false;
    }
    if (p.value(1).toInt() == 0) {
        ctx.ui.message(L("Proveedor Inactivo. No Factible..."));
        return false;
    }
    if (ds.text(L("ProveedorNombre")).isEmpty() || ds.text(L("ProveedorNombre")) == QLatin1String("NA"))
        ds.setValue(L("ProveedorNombre"), p.value(0).toString());
    // Each query is finished before the next exec on the same database.
    p.finish();
    QSqlQuery w = db.exec(L("SELECT TipoObra, Estatus FROM KRVObra WHERE Oficina = ? AND Obra = ?"),
                          {oficina, ds.text(L("Obra"))});
    if (!w.next()) {
        ctx.ui.message(L("No Encontró Obra:") + ds.text(L("Obra")));
        return false;
    }
    if (w.value(1).toString().trimmed() != QLatin1String("ACTIVA")) {
        ctx.ui.message(L("La Obra ") + ds.text(L("Obra")) + L(" no está ACTIVA. No Factible..."));
        return false;
    }
    QString tipoObra = w.value(0).toString();
    w.finish();
    // The contract must list this work in KRVContratoObra and be ABIERTO. Its TipoObra then
    // replaces the work's.
    if (ds.text(L("Liga")) == QLatin1String("CONTRATO")) {
        QSqlQuery c = db.exec(L("SELECT C.TipoObra, C.Estatus FROM KRVContrato C JOIN KRVContratoObra O ON O.Cia = "
                                "C.Cia AND O.Oficina = C.Oficina AND O.Contrato = C.Contrato WHERE C.Cia = ? AND "
                                "C.Oficina = ? AND C.Contrato = ? AND O.Obra = ?"),
                              {ds.text(L("Cia")), oficina, ds.text(L("Contrato")), ds.text(L("Obra"))});
        if (!c.next()) {
            ctx.ui.message(L("No Encontró en Contrato:") + ds.text(L("Contrato")) + L(" de Obra: ") +
                           ds.text(L("Obra")));
            return false;
        }
        if (c.value(1).toString().trimmed() != QLatin1String("ABIERTO")) {
            ctx.ui.message(L("El Contrato ") + ds.text(L("Contrato")) + L(" no está ABIERTO. No Factible..."));
            return false;
        }
        tipoObra = c.value(0).toString();
    } else {
        ds.setValue(L("Contrato"), QString());
    }
    ds.setValue(L("TipoObra"), tipoObra);
    return true;
}

// The account pickers offer only the work's own accounts (or the contract's, for an order on a
// contract): every distribution row of the document must name one of them.
bool revisaCuentas(AppContext& ctx, Dataset& ds, const QJsonObject& doc) {
    // Uses Liga and Contrato as revisaEncabezado left them. An order on a contract is checked
    // against the contract's account tables, and any other order against the work's.
    const bool contrato = ds.text(L("Liga")) == QLatin1String("CONTRATO");
    const QString obra = ds.text(L("Obra"));
    const struct {
        const char* tabla;
        const char* obra;
        const char* contrato;
        int niveles;
    } niveles[] = {{"KRVOCCuenta", "KRVObraCuenta", "KRVContratoCuenta", 1},
                   {"KRVOCSubCuenta", "KRVObraSubCuenta", "KRVContratoSubCuenta", 2},
                   {"KRVOCSubSubCuenta", "KRVObraSubSubCuenta", "KRVContratoSubSubCuenta", 3}};
    const QStringList columnas = {L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")};
    const int anchos[] = {ctx.parametros.SICDigitosCuenta, ctx.parametros.SICDigitosSubCuenta,
                          ctx.parametros.SICDigitosSubSubCuenta};
    for (const auto& n : niveles) {
        QJsonArray filas;
        // Keys match the table name ignoring case; if several match, the last one found is used.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key().compare(L(n.tabla), Qt::CaseInsensitive) == 0) filas = it.value().toArray();
        for (const QJsonValue& f : filas) {
            const QJsonObject fila = f.toObject();
            QStringList codigos;
            QString where = contrato ? L("Cia = ? AND Oficina = ? AND Contrato = ? AND Obra = ?")
                                     : L("Oficina = ? AND Obra = ?");
            Binds b = contrato ? Binds{ds.text(L("Cia")), ds.text(L("Oficina")), ds.text(L("Contrato")), obra}
                               : Binds{ds.text(L("Oficina")), obra};
            // Level 1 checks Cuenta, level 2 adds SubCuenta, and level 3 adds SubSubCuenta, each
            // appended to the WHERE with its bind.
            for (int i = 0; i < n.niveles; ++i) {
                const QJsonValue v = fila.value(columnas[i]);
                // A JSON number becomes digits before padding, so 7 and "7" both give "007" at a
                // width of 3. Padding matches the stored form of codes typed without leading
                // zeros.
                const QString codigo = rellena(v.isDouble() ? QString::number(v.toInteger()) : v.toString(), anchos[i]);
                codigos << codigo;
                where += L(" AND ") + columnas[i] + L(" = ?");
                b << codigo;
            }
            const QString tabla = L(contrato ? n.contrato : n.obra);
            // At least one catalogue row must match. The first distribution row without a match
            // refuses the add, naming its codes joined by hyphens.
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
    // Both checks pass before the document is read for storage.
    if (!VerificaAcceso(ctx.usuario, DerechoAgregar, ctx.ui)) return ExitFailed;
    // Numbers, states and amounts are the rules' and the services' to give.
    const QStringList asignadas = {L("NumOC"), L("Procesada"), L("Estatus"), L("Tipo"), L("SubTotal"), L("Iva"),
                                   L("Total"), L("MontoCuentas"), L("RetencionIVA"), L("RetencionISR"),
                                   L("MontoAhorrado"), L("TotalLetra"), L("ProcesadaCapturo"), L("ProcesadaFecha"),
                                   L("ProcesadaHora"), L("CancelacionFecha"), L("CancelacionCapturo"),
                                   L("CancelacionMotivo")};
    // revisaCuentas runs only after revisaEncabezado succeeds, since it relies on the Contrato
    // that the header check clears or keeps.
    return agregaDocumentoConsola(ctx, DocumentoOrden(), doc, asignadas, [&](Dataset& ds) {
        return revisaEncabezado(ctx, ds) && revisaCuentas(ctx, ds, doc);
    });
}

bool existe(Database& db, const ClaveOrden& oc) {
    return db.scalar(L("SELECT COUNT(*) FROM KRVOCC WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                     {oc.Cia, oc.Oficina, oc.NumOC})
               .toLongLong() > 0;
}

// The row of the distribution the --account option names: with its Num, or the only row of
// that sub-sub-account.
bool renglonDe(AppContext& ctx, const ClaveOrden& oc, RenglonCuentaOC* r) {
    // Codes are padded as in revisaCuentas so "--account 1-2-3" matches stored codes. A given Num
    // is taken as is, without checking that the row exists.
    r->Cuenta = rellena(r->Cuenta, ctx.parametros.SICDigitosCuenta);
    r->SubCuenta = rellena(r->SubCuenta, ctx.parametros.SICDigitosSubCuenta);
    r->SubSubCuenta = rellena(r->SubSubCuenta, ctx.parametros.SICDigitosSubSubCuenta);
    if (r->Num > 0) return true;
    const QStringList nums =
        ctx.db.column(L("SELECT Num FROM KRVOCSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumOC = ? AND Cuenta = ? "
                        "AND SubCuenta = ? AND SubSubCuenta = ? ORDER BY Num"),
                      {oc.Cia, oc.Oficina, oc.NumOC, r->Cuenta, r->SubCuenta, r->SubSubCuenta});
    // Without Num, exactly one row of that sub-sub-account must exist. None or several prints the
    // reason and fails.
    if (nums.size() != 1) {
        falla(ExitFailed, nums.isEmpty() ? L("No Existe la SubSub-Cuenta: ") + r->codigos() + L(" en O.C.: ") + oc.texto()
                                         : L("La SubSub-Cuenta ") + r->codigos() +
                                               L(" tiene varios renglones; indique cuál con CTA-SCTA-SSCTA-NUM."));
        return false;
    }
    r->Num = nums.first().toInt();
    return true;
}

} // namespace

int cmdOrder(Database& db, const AdminOptions& o, const QStringList& words) {
    const QString verb = words.value(0);
    const CommandArgs args(words.mid(1), {L("--reason"), L("--account"), L("--form"), L("--bank")},
                           {L("--yes"), L("--cancel"), L("--save")});
    if (!args.error().isEmpty()) return falla(ExitUsage, args.error());
    static const QStringList verbs = {L("add"),     L("show"),   L("process"), L("cancel"),
                                      L("balance"), L("delete"), L("exercise")};
    const QString uso = L("use: order add ARCHIVO|- | show CLAVE | process CLAVE [--yes] | cancel CLAVE --reason MOTIVO "
                          "[--yes] | balance CLAVE --cancel|--save --account CTA-SCTA-SSCTA[-NUM] [--yes] | delete "
                          "CLAVE [--yes] | exercise CLAVE [--account CTA-SCTA-SSCTA[-NUM]] [--form FORMA] "
                          "[--bank BANCO] [--yes]");
    // Exactly one positional word (the key, or the file for add) is accepted.
    if (!verbs.contains(verb) || args.positional().size() != 1) return falla(ExitUsage, uso);
    const bool ejercicio = verb == QLatin1String("exercise");
    const bool pregunta = verb == QLatin1String("process") || verb == QLatin1String("cancel") ||
                          verb == QLatin1String("balance") || verb == QLatin1String("delete") || ejercicio;
    // --yes is only allowed with verbs whose services ask a question; add and show refuse it.
    if (args.has(L("--yes")) && !pregunta) return falla(ExitUsage, L("--yes no aplica a order ") + verb);
    // --reason is required by cancel and refused by every other verb; the comparison catches both
    // cases.
    if (args.has(L("--reason")) != (verb == QLatin1String("cancel")))
        return falla(ExitUsage, L("--reason MOTIVO va con order cancel, y solo con él"));
    const bool balance = verb == QLatin1String("balance");
    if ((args.has(L("--cancel")) || args.has(L("--save"))) && !balance)
        return falla(ExitUsage, L("--cancel y --save van con order balance"));
    if (args.has(L("--account")) && !balance && !ejercicio)
        return falla(ExitUsage, L("--account va con order balance u order exercise"));
    if ((args.has(L("--form")) || args.has(L("--bank"))) && !ejercicio)
        return falla(ExitUsage, L("--form y --bank van con order exercise"));
    RenglonCuentaOC renglon;
    // For exercise, --account is optional and limits the exercise to one row. For balance it is
    // required, checked below.
    if (ejercicio && args.has(L("--account")) && !parteCuenta(args.value(L("--account")), &renglon))
        return falla(ExitUsage, L("--account es CTA-SCTA-SSCTA o CTA-SCTA-SSCTA-NUM: ") + args.value(L("--account")));
    if (balance) {
        // Equal means both flags or neither; balance needs exactly one.
        if (args.has(L("--cancel")) == args.has(L("--save")))
            return falla(ExitUsage, L("order balance lleva --cancel o --save (uno de los dos)"));
        if (!parteCuenta(args.value(L("--account")), &renglon))
            return falla(ExitUsage, L("--account es CTA-SCTA-SSCTA o CTA-SCTA-SSCTA-NUM: ") + args.value(L("--account")));
    }
    const QString arg = args.positional().first();
    ClaveOrden oc;
    QJsonObject doc;
    if (verb == QLatin1String("add")) {
        QString error;
        if (!leeDocumentoConsola(arg, &doc, &error)) return falla(ExitUsage, error);
    } else if (!parteClave(arg, &oc)) {
        return falla(ExitUsage, L("La clave de la orden es Cia-Oficina-NumOC: ") + arg);
    }

    ConsolaUiPort port(args.has(L("--yes")));
    AppContext ctx(db, port, o.settings.dataFolder);
    if (const QString problema = cargaUsuarioConsola(ctx, o); !problema.isEmpty()) return falla(ExitFailed, problema);
    // Processing goes on when CargaParametros reports failure but the parameters are marked as
    // loaded.
    if (!CargaParametros(ctx) && !ctx.parametros.ParametrosCargados) return ExitFailed;
    if (!VerificaAcceso(ctx.usuario, Acceso::OrdenesCompra, ctx.ui)) return ExitFailed;

    if (verb == QLatin1String("add")) return agrega(ctx, doc);
    if (!existe(db, oc)) return falla(ExitFailed, L("No Existe Ord.Compra: ") + oc.texto());
    if (verb == QLatin1String("show")) {
        const QJsonObject o2 = DocumentoJson::lee(ctx, DocumentoOrden(), {oc.Cia, oc.Oficina, oc.NumOC});
        QTextStream(stdout) << QString::fromUtf8(QJsonDocument(o2).toJson(QJsonDocument::Indented));
        return ExitOk;
    }
    // Message count before the service runs, compared below to see whether the service said
    // anything.
    const int antes = port.mensajes;
    bool hecho = false;
    QString listo;
    if (verb == QLatin1String("process")) {
        hecho = ProcesaOC(ctx, oc);
        listo = L("Ord.Compra ") + oc.texto() + L(" procesada.");
    } else if (verb == QLatin1String("cancel")) {
        hecho = CancelaOC(ctx, oc, args.value(L("--reason")));
        listo = L("Ord.Compra ") + oc.texto() + L(" cancelada.");
    } else if (balance) {
        if (!renglonDe(ctx, oc, &renglon)) return ExitFailed;
        // --cancel cancels the row's pending balance; otherwise --save is set and it is saved.
        hecho = LiberaSaldoOC(ctx, oc, renglon, args.has(L("--cancel")) ? LiberaSaldo::Cancelar : LiberaSaldo::Ahorrar);
        listo = L("Saldo de ") + renglon.codigos() + L("-") + QString::number(renglon.Num) + L(" liberado en O.C. ") +
                oc.texto() + L(".");
    } else if (ejercicio) {
        AlcanceEjercicio alcance;
        if (args.has(L("--account"))) {
            if (!renglonDe(ctx, oc, &renglon)) return ExitFailed;
            alcance.renglon = renglon;
        }
        // The dialog's data: what it proposes, with the payment form and bank given.
        const auto datos = [&](const PropuestaEjercicio& p) -> std::optional<DatosEjercicio> {
            DatosEjercicio d = p.datos;
            if (args.has(L("--form"))) d.formaPago = args.value(L("--form"));
            d.banco = args.value(L("--bank"));
            return d;
        };
        const ClaveRecepcion rec = AsignaEjercido(ctx, oc, alcance, datos);
        // A positive NumRec means the reception was created; its key is then printed.
        hecho = rec.NumRec > 0;
        listo = L("Recepción ") + rec.texto() + L(" procesada de contado y pagada.");
    } else {
        hecho = BorraOC(ctx, oc);
        listo = L("Ord.Compra ") + oc.texto() + L(" borrada.");
    }
    if (!hecho) {
        // A refusal that said nothing (an order without lines or distribution) still says why it failed.
        if (port.mensajes == antes) falla(ExitFailed, L("La Ord.Compra ") + oc.texto() + L(" no tiene productos o cuentas de obra."));
        return ExitFailed;
    }
    QTextStream(stdout) << listo << Qt::endl;
    return ExitOk;
}

} // namespace krv3
