#include "core/receptions/RecepcionRules.h"

#include "core/catalogs/ProveedorRules.h"
#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/Folios.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegistroReglas.h"
#include "core/data/Renumera.h"
#include "core/data/Sellos.h"
#include "core/receptions/ClaveRecepcion.h"
#include "core/receptions/TotalesRecepcion.h"
#include "core/works/CodigosCuenta.h"

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

const QString NoGrabada = QStringLiteral("La Recepción Aún no está grabada...");
const QString SinInformacion =
    QStringLiteral("No Factible Eliminar porque tiene Información Asociada. Verificar...");

[[noreturn]] void rechaza(AppContext& ctx, const QString& message, const char* campo, bool beep = false) {
    if (beep) ctx.ui.beep();
    ctx.ui.message(message);
    throw Abort(L(campo));
}

ClaveRecepcion claveDe(const Dataset& ds, bool deleted) {
    const auto v = [&](const char* c) { return deleted ? ds.deletedValue(L(c)) : ds.value(L(c)); };
    return {v("Cia").toString(), v("Oficina").toString(), v("NumRec").toInt()};
}

bool vacio(const Dataset& ds, const char* columna) {
    return ds.text(L(columna)).trimmed().isEmpty();
}

bool esTabla(const Dataset& ds, const char* tabla) {
    return ds.table().name.compare(L(tabla), Qt::CaseInsensitive) == 0;
}

// The header a detail row belongs to: the row the datasets above it stand on when they follow
// the headers, else the stored header of the row's key.
struct Cabecera {
    bool existe = false;
    bool insertando = false; // the header above is still being added
    QVariant cia, oficina, numRec, proveedor, numOC, contrato, moneda, paridad;
};

const Dataset* cabeceraArriba(const Dataset& ds) {
    for (const Dataset* m = ds.master(); m; m = m->master())
        if (esTabla(*m, "KRVRecC")) return m;
    return nullptr;
}

Cabecera cabeceraDe(AppContext& ctx, const Dataset& ds) {
    Cabecera c;
    if (const Dataset* m = cabeceraArriba(ds); m && (m->recNo() >= 0 || m->isEditing())) {
        c.existe = true;
        c.insertando = m->state() == Dataset::State::Insert;
        c.cia = m->value(L("Cia"));
        c.oficina = m->value(L("Oficina"));
        c.numRec = m->value(L("NumRec"));
        c.proveedor = m->value(L("Proveedor"));
        c.numOC = m->value(L("NumOC"));
        c.contrato = m->value(L("Contrato"));
        c.moneda = m->value(L("Moneda"));
        c.paridad = m->value(L("Paridad"));
        return c;
    }
    c.cia = ds.value(L("Cia"));
    c.oficina = ds.value(L("Oficina"));
    c.numRec = ds.value(L("NumRec"));
    QSqlQuery q = ctx.db.exec(L("SELECT Proveedor, NumOC, Contrato, Moneda, Paridad FROM KRVRecC WHERE Cia = ? "
                                "AND Oficina = ? AND NumRec = ?"),
                              {c.cia, c.oficina, c.numRec});
    if (!q.next()) return c;
    c.existe = true;
    c.proveedor = q.value(0);
    c.numOC = q.value(1);
    c.contrato = q.value(2);
    c.moneda = q.value(3);
    c.paridad = q.value(4);
    return c;
}

// A detail row typed under a header still being added belongs to that reception once it is
// stored, never to the reception shown before; alone it is refused.
void enlazaConCabecera(AppContext& ctx, Dataset& ds, const QStringList& enlace, const QString& mensaje) {
    if (const Dataset* m = ds.master()) {
        if (m->state() == Dataset::State::Insert) rechaza(ctx, mensaje, "NumRec", true);
        if (m->recNo() >= 0)
            for (const QString& c : enlace)
                if (m->table().indexOf(c) >= 0) ds.setValue(c, m->value(c));
    }
    if (ds.integer(L("NumRec")) <= 0) rechaza(ctx, NoGrabada, "NumRec", true);
}

} // namespace

// ---------------------------------------------------------------- header

void RecepcionRules::onNewRecord(Dataset& ds) {
    const Parametros& p = ctx_.parametros;
    // The session's company and office: the parameter row's defaults, already replaced by the
    // user's own when the login loaded them.
    ds.setValue(L("Cia"), p.CiaDefault);
    ds.setValue(L("Oficina"), p.OficinaDefault);
    ds.setValue(L("NumRec"), 0);
    ds.setValue(L("NumOC"), 0);
    SellaAlta(ctx_, ds);
    ds.setValue(L("Fecha"), ds.value(L("FechaAlta")));
    ds.setValue(L("FacturaFecha"), ds.value(L("FechaAlta")));
    ds.setValue(L("Procesada"), 0);
    ds.setValue(L("Estatus"), L("Pendiente"));
    ds.setValue(L("Comprador"), L("NO ASIGNADO"));
    for (const char* c : {"SubTotal", "Iva", "Total", "Pagado", "NCredito", "Saldo", "RetencionIVA", "RetencionISR",
                          "MontoCuentas", "RetencionFG", "AmortizadoFG"})
        ds.setMoney(L(c), Money());
    ds.setValue(L("Moneda"), L("PESOS"));
    ds.setValue(L("Paridad"), 1.0);
    ds.setValue(L("Plazo"), 0);
    ds.setValue(L("ProveedorNombre"), L("NA"));
    ds.setValue(L("IntContable"), 0);
    ds.setValue(L("TipoRecepcion"), L("NORMAL"));
    ds.setValue(L("TipoDocumento"), L("FACTURA"));
    ds.setValue(L("Area"), ctx_.usuario.TipoObra);
    ds.setValue(L("TipoCompra"), L("GENERAL"));
    ds.setValue(L("ContraRecibo"), 0);
    ds.setValue(L("RequiereObra"), 1);
    ds.setValue(L("Liga"), ctx_.usuario.TipoObra.trimmed() == QLatin1String("CONSTRUCCION") ? L("CONTRATO")
                                                                                           : L("OBRA"));
    ds.setValue(L("TipoObra"), L("NA"));
    ds.setValue(L("ReporteCP"), 1);
    ds.setValue(L("Revisada"), 0);
}

bool RecepcionRules::numera(Dataset& ds) {
    // One atomic draw of the office's counter; an office without its counter row gives nothing
    // (the user has been told) and the reception is not saved.
    const auto folio = FolioOficina(ctx_, ds.text(L("Oficina")), L("FolioRecepcion"), true);
    if (!folio) return false;
    ds.setValue(L("NumRec"), *folio);
    return true;
}

void RecepcionRules::beforePost(Dataset& ds) {
    alta_ = false;
    otraMoneda_ = ds.state() == Dataset::State::Edit &&
                  (ds.oldValue(L("Moneda")).toString().trimmed() != ds.text(L("Moneda")).trimmed() ||
                   ds.oldValue(L("Paridad")).toDouble() != ds.real(L("Paridad")));
    const bool pesos = ds.text(L("Moneda")).trimmed() == QLatin1String("PESOS");
    // A rate of zero or below would leave the reception without its amount in the base currency.
    if (!pesos && !(ds.real(L("Paridad")) > 0))
        rechaza(ctx_, L("Paridad Debe ser Mayor a Cero. No Factible..."), "Paridad");
    if (pesos) ds.setValue(L("Paridad"), 1.0);
    if (pesos && ds.state() == Dataset::State::Edit && ds.oldValue(L("Paridad")).toDouble() != 1.0)
        otraMoneda_ = true;
    if (vacio(ds, "Cia")) rechaza(ctx_, L("Falta Asignar la Compañía de Recepción. No Factible..."), "Cia");
    if (vacio(ds, "Oficina")) rechaza(ctx_, L("Falta Asignar la Oficina de Recepción. No Factible..."), "Oficina");
    if (vacio(ds, "Area")) rechaza(ctx_, L("Falta Asignar Area. No Factible..."), "Area");
    if (ds.text(L("Liga")).trimmed() == QLatin1String("CONTRATO") && vacio(ds, "Contrato"))
        rechaza(ctx_, L("Falta Asignar el Contrato de Recepción. No Factible..."), "Contrato");
    SellaCambio(ctx_, ds);
    if (ds.state() == Dataset::State::Insert) {
        if (ds.integer(L("NumRec")) == 0 && !numera(ds)) throw Abort(L("NumRec"));
        alta_ = true;
    }
    // The accounting entry's number is fixed at the first save, before any movement of it exists.
    if (ctx_.parametros.SIC && ds.integer(L("IntContablePoliza")) == 0) {
        const auto poliza = FolioOficina(ctx_, ds.text(L("Oficina")), L("FolioPoliza"), true);
        if (!poliza) throw Abort(L("IntContablePoliza"));
        ds.setValue(L("IntContablePoliza"), *poliza);
        ds.setValue(L("IntContable"), 1);
    }
}

Rules::PostErrorAction RecepcionRules::onPostError(Dataset& ds, const DbError& e) {
    // Another reception holds the number already (another user drew it, or one was stored past
    // the counter): the next one.
    return reintentaConOtroNumero(ds, e, [&] {
        const QString aviso = L("Asignando Folio Nuevo de Recepción...");
        ctx_.ui.message(aviso);
        if (!numera(ds)) return false;
        const QString linea = aviso + claveDe(ds, false).texto();
        ctx_.rastreo.EscribeRastreo(linea);
        ctx_.RegistraLogUsuario(linea, false);
        return true;
    });
}

void RecepcionRules::afterPost(Dataset& ds) {
    if (alta_) ctx_.RegistraLogUsuario(L("Alta RecC: ") + claveDe(ds, false).texto(), false);
    alta_ = false;
    if (!otraMoneda_) return;
    otraMoneda_ = false;
    // The amount in words names the currency and the works' withholdings are prorated in the base
    // currency: both are written again with the change, or the change is not kept.
    if (!CalculaTotalRecC(ctx_, claveDe(ds, false))) throw Abort();
}

void RecepcionRules::beforeDelete(Dataset& ds) {
    // A processed reception counts in its works, its supplier and its payments: it is cancelled
    // first. Checked before anything of it goes.
    const QString estatus = ds.text(L("Estatus")).trimmed();
    if (estatus != QLatin1String("Pendiente") && estatus != QLatin1String("Cancelada"))
        rechaza(ctx_, L("No Factible Borrar Recepción. Primero Cancele..."), "Estatus", true);
    // The reception's rows go in the same unit as the header: a failure keeps all of them.
    const Binds k = {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumRec"))};
    for (const char* tabla :
         {"KRVRecD", "KRVRecPago", "KRVRecObra", "KRVRecCuenta", "KRVRecSubCuenta", "KRVRecSubSubCuenta"})
        ctx_.db.execute(L("DELETE FROM %1 WHERE Cia = ? AND Oficina = ? AND NumRec = ?").arg(L(tabla)), k);
}

void RecepcionRules::afterDelete(Dataset& ds) {
    ctx_.RegistraLogUsuario(L("Baja RecC: ") + claveDe(ds, true).texto(), false);
}

bool EliminaRecC(AppContext& ctx, Dataset& recepciones) {
    if (recepciones.recNo() < 0) return false;
    const QString failure =
        L("Error al Eliminar Tablas Asociadas a KRVRecC de Recepción: ") + claveDe(recepciones, false).texto();
    try {
        Transaction t(ctx.db);
        recepciones.remove();
        t.commit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        // Reported once the delete is undone, so the audit rows of the failure are kept.
        reportaErrorBD(ctx, failure, e, &recepciones);
        try {
            recepciones.refresh();
        } catch (const DbError&) {
        }
        return false;
    }
}

// ---------------------------------------------------------------- lines

void LineaRecepcionRules::numera(Dataset& ds) {
    const QVariant max =
        ctx_.db.scalar(L("SELECT MAX(Orden) FROM KRVRecD WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                       {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumRec"))});
    ds.setValue(L("Orden"), (max.isNull() ? 0 : max.toLongLong()) + 1);
}

void LineaRecepcionRules::onNewRecord(Dataset& ds) {
    ds.setValue(L("Cantidad"), 1.0);
    for (const char* c : {"Costo", "RetencionFG", "AmortizadoFG"})
        ds.setMoney(L(c), Money());
    for (const char* c : {"PorcDesc", "PorcDesc2", "RetencionIvaPorc", "RetencionISRPorc"})
        ds.setValue(L(c), 0.0);
    ds.setValue(L("PorcIva"), ctx_.parametros.PorcIva);
    ds.setValue(L("Unidad"), QString());
    ds.setValue(L("Servicio"), 0);
    ds.setValue(L("Orden"), 0);
    try {
        ctx_.db.withSavepoint([&] {
            const Cabecera cab = cabeceraDe(ctx_, ds);
            ds.setValue(L("Cia"), cab.cia);
            ds.setValue(L("Oficina"), cab.oficina);
            ds.setValue(L("NumRec"), cab.numRec);
            ds.setValue(L("Proveedor"), cab.proveedor);
            ds.setValue(L("NumOC"), cab.numOC);
            PorcentajesProveedor(ctx_.db, ds, cab.oficina.toString(), cab.proveedor.toString());
        });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
    try {
        ctx_.db.withSavepoint([&] { numera(ds); });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
}

void LineaRecepcionRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert) {
        const Dataset* m = ds.master();
        if (m && !esTabla(*m, "KRVRecC")) m = nullptr;
        if (m && m->state() == Dataset::State::Insert) rechaza(ctx_, NoGrabada, "NumRec", true);
        if (m && m->recNo() >= 0)
            for (const char* c : {"Cia", "Oficina", "NumRec"})
                ds.setValue(L(c), m->value(L(c)));
        if (ds.integer(L("NumRec")) <= 0) rechaza(ctx_, NoGrabada, "NumRec", true);
    }
    if (ds.real(L("Cantidad")) == 0) rechaza(ctx_, L("Cantidad debe ser > 0..."), "Cantidad");
    if (vacio(ds, "Producto"))
        rechaza(ctx_, L("No Factible Guardar sin Código de Producto. Verificar..."), "Producto");
    if (ds.state() != Dataset::State::Insert) return;
    // A line whose reception was given after it was added takes the reception's supplier now.
    if (vacio(ds, "Proveedor"))
        ds.setValue(L("Proveedor"),
                    ctx_.db.scalar(L("SELECT Proveedor FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                                   {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumRec"))}));
    if (ds.value(L("Orden")).isNull() || ds.integer(L("Orden")) <= 0) numera(ds);
}

Rules::PostErrorAction LineaRecepcionRules::onPostError(Dataset& ds, const DbError& e) {
    // Another user added a line to the same reception meanwhile: take the next line number.
    return reintentaConOtroNumero(ds, e, [&] {
        numera(ds);
        return true;
    });
}

void LineaRecepcionRules::afterPost(Dataset& ds) {
    // A recompute that fails undoes the line's change with it: the totals never miss a line.
    if (!CalculaTotalRecC(ctx_, claveDe(ds, false))) throw Abort();
}

void LineaRecepcionRules::afterDelete(Dataset& ds) {
    if (!CalculaTotalRecC(ctx_, claveDe(ds, true))) throw Abort();
}

void LineaRecepcionRules::calcFields(Dataset& ds) {
    DatosLineaRec d;
    d.cantidad = ds.real(L("Cantidad"));
    d.costo = ds.money(L("Costo"));
    d.porcDesc = ds.real(L("PorcDesc"));
    d.porcDesc2 = ds.real(L("PorcDesc2"));
    d.porcIva = ds.real(L("PorcIva"));
    d.retencionIvaPorc = ds.real(L("RetencionIvaPorc"));
    d.retencionISRPorc = ds.real(L("RetencionISRPorc"));
    d.retencionFG = ds.money(L("RetencionFG"));
    d.amortizadoFG = ds.money(L("AmortizadoFG"));
    const CalculoLineaRec c = CalculaLineaRec(d);
    const auto m = [&](const char* name, const Money& v) { ds.setCalc(L(name), QVariant::fromValue(v)); };
    m("CostoUCDesc", c.costoUCDesc);
    m("CostoCIva", c.costoCIva);
    m("CostoCIvaCDesc", c.costoCIvaCDesc);
    m("SubTotal1", c.subTotal1);
    m("TotalIva", c.totalIva);
    m("RetencionISR", c.retencionISR);
    m("RetencionIva", c.retencionIva);
    m("Total", c.total);
}

// ---------------------------------------------------------------- distribution

namespace {

// The columns that tie a row of the level to its parent.
QStringList enlaceNivel(int nivel) {
    QStringList k = {L("Cia"), L("Oficina"), L("NumRec")};
    if (nivel >= 1) k << L("Obra");
    if (nivel >= 2) k << L("Cuenta");
    if (nivel >= 3) k << L("SubCuenta");
    return k;
}

// ds: the level-3 rows just changed. The roll-up rewrote the levels above them: the datasets that
// show those read them again, so that their next change or delete is made over what is stored.
void rollUpRecepcion(AppContext& ctx, const ClaveRecepcion& rec, Dataset& ds) {
    // A roll-up that fails undoes the row's change with it: the upper levels never miss a row.
    if (!ActualizaCuentasRecepcion(ctx, rec)) throw Abort();
    std::vector<Dataset*> cadena = {&ds};
    for (Dataset* m = ds.master(); m; m = m->master()) {
        if (!esTabla(*m, "KRVRecObra") && !esTabla(*m, "KRVRecCuenta") && !esTabla(*m, "KRVRecSubCuenta")) break;
        if (m->isEditing()) return; // read again once its own change is stored
        cadena.insert(cadena.begin(), m);
    }
    if (cadena.size() < 2) return;
    // The highest of them reads its rows again; each level below it returns to the row it stood on.
    std::vector<QVariantList> donde;
    for (Dataset* d : cadena) {
        QVariantList k;
        if (d->recNo() >= 0)
            for (const QString& c : d->table().key)
                k << d->value(c);
        donde.push_back(k);
    }
    cadena.front()->refresh();
    for (size_t i = 1; i < cadena.size(); ++i)
        if (!donde[i].isEmpty()) cadena[i]->locate(cadena[i]->table().key, donde[i]);
}

} // namespace

QString CuentaRecepcionRules::tabla(int nivel) {
    switch (nivel) {
    case 0:
        return L("KRVRecObra");
    case 1:
        return L("KRVRecCuenta");
    case 2:
        return L("KRVRecSubCuenta");
    default:
        return L("KRVRecSubSubCuenta");
    }
}

void CuentaRecepcionRules::numera(Dataset& ds) {
    const QVariant max =
        ctx_.db.scalar(L("SELECT MAX(Num) FROM KRVRecSubSubCuenta WHERE Cia = ? AND Oficina = ? AND NumRec = ? AND "
                         "Obra = ? AND Cuenta = ? AND SubCuenta = ?"),
                       {ds.value(L("Cia")), ds.value(L("Oficina")), ds.value(L("NumRec")), ds.value(L("Obra")),
                        ds.value(L("Cuenta")), ds.value(L("SubCuenta"))});
    ds.setValue(L("Num"), (max.isNull() ? 0 : max.toLongLong()) + 1);
}

void CuentaRecepcionRules::onNewRecord(Dataset& ds) {
    ds.setMoney(L("Monto"), Money());
    SellaAlta(ctx_, ds);
    if (nivel_ == 0) {
        ds.setMoney(L("RetencionIVA"), Money());
        ds.setMoney(L("RetencionISR"), Money());
    }
    if (nivel_ == 3) {
        ds.setMoney(L("Dolares"), Money());
        ds.setValue(L("TipoCambio"), 1.0);
        ds.setValue(L("Num"), 1);
    }
    try {
        ctx_.db.withSavepoint([&] {
            const Cabecera cab = cabeceraDe(ctx_, ds);
            ds.setValue(L("Contrato"), cab.contrato);
            ds.setValue(L("NumOC"), cab.numOC);
            if (nivel_ == 3 && cab.existe && cab.moneda.toString().trimmed() != QLatin1String("PESOS"))
                ds.setValue(L("TipoCambio"), cab.paridad.toDouble());
            if (nivel_ == 3) numera(ds);
        });
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
}

void CuentaRecepcionRules::beforePost(Dataset& ds) {
    if (ds.state() == Dataset::State::Insert)
        enlazaConCabecera(ctx_, ds, enlaceNivel(nivel_),
                          nivel_ <= 1   ? NoGrabada
                          : nivel_ == 2 ? L("No Factible Agregar SubCuenta. Registrar Cuenta primero...")
                                        : L("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta "
                                            "primero..."));
    rellenaCodigos(ctx_.parametros, ds, nivel_);
    SellaCambio(ctx_, ds);
    if (ds.state() == Dataset::State::Insert && ds.value(L("Contrato")).isNull()) {
        const Cabecera cab = cabeceraDe(ctx_, ds);
        ds.setValue(L("Contrato"), cab.contrato);
        ds.setValue(L("NumOC"), cab.numOC);
    }
    if (nivel_ != 3) return;
    montoDesdeDolares(ds);
    // The ordinal of its sub-account as stored now: the codes may have been picked after the row
    // was added, and another row of the sub-account may have been stored meanwhile.
    if (ds.state() == Dataset::State::Insert) numera(ds);
}

Rules::PostErrorAction CuentaRecepcionRules::onPostError(Dataset& ds, const DbError& e) {
    if (nivel_ != 3) return PostErrorAction::Fail;
    // Another row of the same sub-account took the ordinal meanwhile: the next one.
    return reintentaConOtroNumero(ds, e, [&] {
        numera(ds);
        return true;
    });
}

void CuentaRecepcionRules::afterPost(Dataset& ds) {
    if (nivel_ == 3) rollUpRecepcion(ctx_, claveDe(ds, false), ds);
}

void CuentaRecepcionRules::beforeDelete(Dataset& ds) {
    if (nivel_ == 3) return;
    const QStringList enlace = enlaceNivel(nivel_ + 1);
    QStringList cond;
    Binds binds;
    for (const QString& c : enlace) {
        cond << c + L(" = ?");
        binds << ds.value(c);
    }
    if (ctx_.db.scalar(L("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla(nivel_ + 1), cond.join(L(" AND "))), binds)
            .toLongLong() > 0)
        rechaza(ctx_, SinInformacion, columnaCodigo(nivel_ == 0 ? 1 : nivel_), true);
}

void CuentaRecepcionRules::afterDelete(Dataset& ds) {
    if (nivel_ == 3) rollUpRecepcion(ctx_, claveDe(ds, true), ds);
}

void registraReglasRecepciones(RegistroReglas& r) {
    r.registra(L("KRVRecC"), [](AppContext& c) { return std::make_unique<RecepcionRules>(c); });
    r.registra(L("KRVRecD"), [](AppContext& c) { return std::make_unique<LineaRecepcionRules>(c); });
    for (int nivel = 0; nivel <= 3; ++nivel)
        r.registra(CuentaRecepcionRules::tabla(nivel),
                   [nivel](AppContext& c) { return std::make_unique<CuentaRecepcionRules>(c, nivel); });
}

} // namespace krv3
