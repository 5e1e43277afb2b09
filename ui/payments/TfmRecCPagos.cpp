/*
 * Shows one reception's header, its totals and its payments, and runs the payment operations on
 * the grid's current row. The constructor builds the labels and buttons, keeps them in hashes
 * keyed by caption and object name, and ends with carga(). carga() fills the header and totals
 * from KRVRecC and reloads the grid. Each operation checks the current payment's status and the
 * user's access, may open a dialog through ejecuta(), calls a payment function in core and calls
 * carga() again. The optional navigator swaps rec_ for another reception from an external list and
 * reloads.
 */
#include "ui/payments/TfmRecCPagos.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "core/payments/ListaPagos.h"
#include "core/payments/PagosRecepcion.h"
#include "ui/common/Controles.h"
#include "ui/common/ListGrid.h"
#include "ui/common/Navigator.h"
#include "ui/payments/SolicitudPago.h"
#include "ui/payments/TfmRecCPagos1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// A function-local static, so one hook is shared by every instance of the dialog. While it is
// empty, ejecuta() only runs the dialog.
std::function<void(QDialog&)>& alAbrir() {
    static std::function<void(QDialog&)> f;
    return f;
}

} // namespace

void TfmRecCPagos::setAlAbrirDialogo(std::function<void(QDialog&)> f) {
    alAbrir() = std::move(f);
}

TfmRecCPagos::TfmRecCPagos(AppContext& ctx, const ClaveRecepcion& rec, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rec_(rec) {
    setObjectName(QStringLiteral("TfmRecCPagos"));
    setWindowTitle(QStringLiteral("Pagos de Facturas de Proveedores"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* cabeza = new QGridLayout;
    // Each header caption gets a static caption label and a bold, selectable value label. Only the
    // value label goes into etiquetas_, keyed by the caption text, which is how carga() and
    // etiqueta() find it.
    auto etiqueta = [&](const char* caption, int row, int col) {
        cabeza->addWidget(new QLabel(L(caption), this), row, col);
        // The object name is "lb" plus the caption with its spaces removed, so "# O.C." becomes
        // "lb#O.C.".
        auto* l = named(new QLabel(this), QStringLiteral("lb") + QString(L(caption)).remove(QLatin1Char(' ')),
                        L(caption));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cabeza->addWidget(l, row, col + 1);
        etiquetas_.insert(L(caption), l);
        return l;
    };
    etiqueta("Proveedor", 0, 0);
    etiqueta("Empresa", 0, 2);
    etiqueta("Fecha", 0, 4);
    etiqueta("# Rec.", 1, 0);
    etiqueta("# O.C.", 1, 2);
    etiqueta("Cía", 1, 4);
    etiqueta("Oficina", 2, 0);
    etiqueta("Estatus", 2, 2);
    ckProcesada_ = named(new QCheckBox(QStringLiteral("Procesada"), this), L("ckProcesada"), L("Procesada"));
    ckProcesada_->setEnabled(false);
    cabeza->addWidget(ckProcesada_, 2, 4);
    layout->addLayout(cabeza);

    auto* acumulados = new QGroupBox(QStringLiteral("Acumulados"), this);
    auto* ag = new QGridLayout(acumulados);
    // Works like etiqueta above, but the value labels are right-aligned for amounts and live
    // inside the group box. The captions are all distinct from the header's, so no entry in
    // etiquetas_ replaces another.
    auto acumulado = [&](const char* caption, int row, int col) {
        ag->addWidget(new QLabel(L(caption), acumulados), row, col);
        auto* l = named(new QLabel(acumulados), QStringLiteral("lb") + QString(L(caption)).remove(QLatin1Char(' ')),
                        L(caption));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ag->addWidget(l, row, col + 1);
        etiquetas_.insert(L(caption), l);
        return l;
    };
    acumulado("Factura Proveedor", 0, 0);
    acumulado("Contrato", 0, 2);
    acumulado("Referencia", 0, 4);
    acumulado("Total", 1, 0);
    acumulado("N.Crédito", 1, 2);
    acumulado("Pagado", 1, 4);
    acumulado("Saldo", 2, 0);
    acumulado("Moneda", 2, 2);
    layout->addWidget(acumulados);

    auto* barra = new QHBoxLayout;
    // The accessible name is the caption with its '&' mnemonic removed. setAutoDefault(false)
    // keeps Enter from pressing a toolbar button. botones_ is keyed by object name, which is what
    // habilita() and boton() look up.
    auto boton = [&](const char* caption, const char* name, const char* hint) {
        auto* b = named(new QPushButton(L(caption), this), L(name), QString(L(caption)).remove(QLatin1Char('&')));
        if (hint) b->setToolTip(L(hint));
        b->setAutoDefault(false);
        barra->addWidget(b);
        botones_.insert(L(name), b);
        return b;
    };
    connect(boton("&Procesa", "bbProcesa", "Procesa Cobro"), &QPushButton::clicked, this, &TfmRecCPagos::procesa);
    connect(boton("&Modifica", "bbModifica", nullptr), &QPushButton::clicked, this, &TfmRecCPagos::modifica);
    connect(boton("Postfechado", "bbPostfechado", nullptr), &QPushButton::clicked, this, &TfmRecCPagos::postfecha);
    connect(boton("Programa Pagos", "bbPrograma", "Reprogramación de Pagos Pendientes"), &QPushButton::clicked, this,
            &TfmRecCPagos::programa);
    connect(boton("&Cancela Pago", "bbCancela", nullptr), &QPushButton::clicked, this, &TfmRecCPagos::cancela);
    connect(boton("Solicitud de Pago", "bbSolicitud", nullptr), &QPushButton::clicked, this,
            &TfmRecCPagos::solicitud);
    connect(boton("&Reportes", "bbReportes", "Reportes Especiales"), &QPushButton::clicked, this,
            &TfmRecCPagos::reportes);
    // Credit notes are applied where the reception is captured; the button stays as it always was.
    boton("Acredita N.Crédito", "bbNotaCredito", nullptr)->setEnabled(false);
    barra->addStretch(1);
    layout->addLayout(barra);

    // The navigator stays hidden until setListaRecepciones() gives it a list.
    navigator_ = new Navigator(Navigator::Movement, this);
    navigator_->setVisible(false);
    layout->addWidget(navigator_);
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) { navega(int(b)); });

    // The grid gets an empty button set, so its own navigator offers no buttons.
    grid_ = new ListGrid(ctx_, Navigator::Buttons(), this);
    grid_->setDefinicion(PagosDeRecepcion::definicion());
    grid_->setCamposClave(PagosDeRecepcion::definicion().claves);
    layout->addWidget(grid_, 1);
    // habilita() runs again on every row change, although its result depends only on the
    // reception's state.
    connect(grid_, &ListGrid::currentRowChanged, this, [this] { habilita(); });
    resize(980, 560);
    // Loading in the constructor means the dialog shows data as soon as it is built, before any
    // list is attached.
    carga();
}

TfmRecCPagos::~TfmRecCPagos() = default;

QPushButton* TfmRecCPagos::boton(const QString& objectName) const {
    return botones_.value(objectName);
}

void TfmRecCPagos::setListaRecepciones(ListCursor* lista) {
    lista_ = lista;
    // Passing nullptr hides the navigator again, and navega() then returns at once.
    navigator_->setVisible(lista != nullptr);
}

bool TfmRecCPagos::carga() {
    // Reset first so that a missing row or a DbError leaves the reception marked as not found.
    encontrada_ = false;
    try {
        QSqlQuery q = ctx_.db.exec(
            L("SELECT Proveedor, ProveedorNombre, Fecha, NumOC, Estatus, Procesada, Factura, Contrato, Referencia, "
              "Total, NCredito, Pagado, Saldo, Moneda FROM KRVRecC WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
            {rec_.Cia, rec_.Oficina, rec_.NumRec});
        if (q.next()) {
            encontrada_ = true;
            proveedor_ = q.value(0).toString();
            estatus_ = q.value(4).toString().trimmed();
            esProcesada_ = q.value(5).toInt() != 0;
            moneda_ = q.value(13).toString().trimmed();
            saldo_ = Money::fromVariant(q.value(12));
            etiquetas_[L("Proveedor")]->setText(proveedor_);
            etiquetas_[L("Empresa")]->setText(q.value(1).toString());
            etiquetas_[L("Fecha")]->setText(Formato::fecha(q.value(2).toDate()));
            etiquetas_[L("# O.C.")]->setText(QString::number(q.value(3).toInt()));
            etiquetas_[L("Estatus")]->setText(estatus_);
            etiquetas_[L("Factura Proveedor")]->setText(q.value(6).toString());
            etiquetas_[L("Contrato")]->setText(q.value(7).toString());
            etiquetas_[L("Referencia")]->setText(q.value(8).toString());
            etiquetas_[L("Total")]->setText(Formato::importe(Money::fromVariant(q.value(9))));
            etiquetas_[L("N.Crédito")]->setText(Formato::importe(Money::fromVariant(q.value(10))));
            etiquetas_[L("Pagado")]->setText(Formato::importe(Money::fromVariant(q.value(11))));
            etiquetas_[L("Saldo")]->setText(Formato::importe(saldo_));
            etiquetas_[L("Moneda")]->setText(moneda_);
        }
    } catch (const DbError& e) {
        // The error is reported and swallowed. encontrada_ stays false, so the code below clears
        // the display.
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }
    // Clearing every label also wipes "# Rec.", "Cía" and "Oficina", so those three are written
    // again from rec_ below. The key therefore always shows, even for a reception that is not
    // there.
    if (!encontrada_) {
        for (QLabel* l : etiquetas_)
            l->clear();
        estatus_.clear();
        esProcesada_ = false;
        saldo_ = Money();
    }
    etiquetas_[L("# Rec.")]->setText(QString::number(rec_.NumRec));
    etiquetas_[L("Cía")]->setText(rec_.Cia);
    etiquetas_[L("Oficina")]->setText(rec_.Oficina);
    ckProcesada_->setChecked(esProcesada_);
    // The payments query is rebuilt for the current key even when the reception was not found, so
    // the grid then shows that key's payments or nothing.
    PagosDeRecepcion::construye(grid_->query(), rec_.Cia, rec_.Oficina, rec_.NumRec);
    // The row is taken before reload() so the same position can be selected again. For example, if
    // row 5 was current and the reload returns 3 rows, std::clamp picks row 2. An empty result
    // leaves no row selected.
    const int fila = grid_->currentRow();
    grid_->reload();
    if (grid_->rowCount() > 0) grid_->setCurrentRow(std::clamp(fila, 0, grid_->rowCount() - 1));
    habilita();
    return encontrada_;
}

void TfmRecCPagos::habilita() {
    // Processing and modifying need a reception that exists, is processed and is not in status
    // "Tot.Pagada". The other buttons are never switched here.
    const bool pagable = encontrada_ && esProcesada_ && estatus_ != QLatin1String("Tot.Pagada");
    botones_[L("bbProcesa")]->setEnabled(pagable);
    botones_[L("bbModifica")]->setEnabled(pagable);
}

bool TfmRecCPagos::pagoActual(PagoActual* p) const {
    // Returns false when the grid has no current row. Every per-payment operation stops quietly on
    // that.
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return false;
    p->pago = grid_->value(L("Pago")).toInt();
    p->estatus = grid_->value(L("Estatus")).toString().trimmed();
    p->fecha = grid_->value(L("Fecha")).toDate();
    p->referencia = grid_->value(L("Referencia")).toString();
    p->paridad = grid_->value(L("Paridad")).toDouble();
    return true;
}

int TfmRecCPagos::ejecuta(QDialog& d) {
    // The hook runs after the dialog has been filled and before exec(), so it can inspect or drive
    // the modal dialog.
    if (alAbrir()) alAbrir()(d);
    return d.exec();
}

void TfmRecCPagos::navega(int button) {
    if (!lista_ || lista_->rowCount() == 0) return;
    // targetRow() maps the button to a row of the external list. A negative result means no move,
    // for example Next on the last row.
    const int fila = Navigator::targetRow(Navigator::Button(button), lista_->currentRow(), lista_->rowCount());
    if (fila < 0) return;
    lista_->setCurrentRow(fila);
    rec_.Cia = lista_->value(L("Cia")).toString();
    rec_.Oficina = lista_->value(L("Oficina")).toString();
    rec_.NumRec = lista_->value(L("NumRec")).toInt();
    // The reception under the new list row may no longer exist. The user gets a beep and a
    // message, and the window closes.
    if (!carga()) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No Existe Recepción: ") + rec_.texto());
        close();
    }
}

void TfmRecCPagos::procesa() {
    PagoActual p;
    if (!pagoActual(&p)) return;
    // Only a payment in status "Programado" or "Postfechado" can be processed. Any other status
    // beeps before access is checked.
    if (p.estatus != QLatin1String("Programado") && p.estatus != QLatin1String("Postfechado")) {
        ctx_.ui.beep();
        return;
    }
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Procesa, ctx_.ui)) return;
    // Reloading refreshes saldo_ and proveedor_, which the dialog and the form-of-payment lookup
    // use below.
    carga();
    DatosProceso propuesta;
    propuesta.monto = Money::fromVariant(grid_->value(L("Monto")));
    propuesta.fecha = ctx_.reloj.FechaServidor();
    propuesta.banco = grid_->value(L("Banco")).toString();
    propuesta.referencia = p.referencia;
    propuesta.paridad = p.paridad;
    try {
        // The supplier's FormaPago is proposed only when it is "Cheque" or "Efectivo". Any other
        // value, such as "Tarjeta", and any read error propose "Transferencia".
        const QString forma =
            ctx_.db
                .LeeValor(L("KRVProveedor"), L("FormaPago"), L("Oficina = ? AND Clave = ?"), {rec_.Oficina, proveedor_})
                .toString()
                .trimmed();
        propuesta.formaPago = forma == QLatin1String("Cheque") || forma == QLatin1String("Efectivo")
                                  ? forma
                                  : L("Transferencia");
    } catch (const DbError&) {
        propuesta.formaPago = L("Transferencia");
    }
    // The dialog gets saldo_ as the upper limit for the amount.
    TfmRecCPagos1 d(ctx_, saldo_, this);
    d.setDatos(propuesta);
    if (ejecuta(d) != QDialog::Accepted) return;
    ProcesaPago(ctx_, {rec_, p.pago}, d.datos());
    carga();
}

void TfmRecCPagos::edita(bool postfechar) {
    PagoActual p;
    if (!pagoActual(&p)) return;
    // Post-dating takes only a "Programado" payment. Modifying also takes one already
    // "Postfechado".
    const bool editable = postfechar ? p.estatus == QLatin1String("Programado")
                                     : p.estatus == QLatin1String("Programado") ||
                                           p.estatus == QLatin1String("Postfechado");
    if (!editable) {
        ctx_.ui.beep();
        return;
    }
    // Both editing paths check the access position for processing, not a separate one.
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Procesa, ctx_.ui)) return;
    TfmRecCPagos2 d(ctx_, postfechar, this);
    d.setPago(rec_.NumRec, p.pago, proveedor_, p.fecha, p.referencia, p.paridad);
    if (ejecuta(d) != QDialog::Accepted) return;
    const ClavePago clave{rec_, p.pago};
    if (postfechar)
        PostfechaPago(ctx_, clave, d.fechaCapturada(), d.referencia()->text(), d.paridadCapturada());
    else
        ModificaPago(ctx_, clave, d.fechaCapturada(), d.referencia()->text(), d.paridadCapturada());
    carga();
}

void TfmRecCPagos::modifica() {
    edita(false);
}

void TfmRecCPagos::postfecha() {
    edita(true);
}

void TfmRecCPagos::programa() {
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Procesa, ctx_.ui)) return;
    // Re-scheduling applies to the whole reception, not the current row, so the grid's selection
    // is not needed.
    if (!ctx_.ui.confirm(L("¿ Desea Reprogramar Pagos ?"), L("Pagos"))) return;
    // A "Saldada" result only beeps. The reload still runs.
    if (ReprogramaPagos(ctx_, rec_) == Reprogramacion::Saldada) ctx_.ui.beep();
    carga();
}

void TfmRecCPagos::cancela() {
    PagoActual p;
    if (!pagoActual(&p)) return;
    // A payment can be cancelled when it is paid, scheduled or post-dated. Any other status beeps
    // before access is checked.
    if (p.estatus != QLatin1String("Pagado") && p.estatus != QLatin1String("Programado") &&
        p.estatus != QLatin1String("Postfechado")) {
        ctx_.ui.beep();
        return;
    }
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Cancela, ctx_.ui)) return;
    if (!ctx_.ui.confirm(L("¿ Desea Cancelar Pago ?"), L("Pagos"))) return;
    // The third argument is passed empty.
    CancelaPago(ctx_, {rec_, p.pago}, QString());
    carga();
}

void TfmRecCPagos::solicitud() {
    // Access is checked before the status, so a user without access is turned away before seeing
    // the cancelled-reception message.
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Solicitud, ctx_.ui)) return;
    if (estatus_ == QLatin1String("Cancelada")) {
        ctx_.ui.beep();
        ctx_.ui.message(L("No se Permite Imprimir Solicitud de Pago en Recepción Cancelada"));
        return;
    }
    // With no payments the request is skipped without a message.
    if (grid_->rowCount() == 0) return;
    imprimeSolicitudPago(ctx_, this, rec_);
}

void TfmRecCPagos::reportes() {
    if (!VerificaAcceso(ctx_.usuario, AccesoPago::Reportes, ctx_.ui)) return;
    abreReportesPagosRecepcion(ctx_, this, rec_);
}

} // namespace krv3
