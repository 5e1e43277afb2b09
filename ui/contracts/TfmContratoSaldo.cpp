/*
 * Shows, read-only, the budget balance of one node of a contract's account tree. The constructor
 * reads the names of the contract, the work and each account level down to the node, then the
 * balance through LeeSaldoContrato, and builds every box from those values. Each box is kept in
 * campos_ under its caption, and the status dot stores its colour choice in a "verde" property, so
 * campo() and indicadorVerde() can read the window back once it is built. abre() builds the node
 * from loose codes and runs the dialog modally.
 */
#include "ui/contracts/TfmContratoSaldo.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// The first column of the first row of a statement, as text; empty when there is none.
QString texto(Database& db, const QString& sql, const Binds& binds) {
    QSqlQuery q = db.exec(sql, binds);
    const QString t = q.next() ? q.value(0).toString() : QString();
    // The query is finished before returning, so its result set is released before the next
    // statement runs on the same database.
    q.finish();
    return t;
}

} // namespace

TfmContratoSaldo::TfmContratoSaldo(AppContext& ctx, const ClaveContrato& clave, const NodoSaldoContrato& nodo,
                                   QWidget* parent)
    : QDialog(parent), ctx_(ctx), clave_(clave), nodo_(nodo) {
    setObjectName(L("TfmContratoSaldo"));
    setWindowTitle(L("Consulta de Presupuesto Disponible de Obra"));
    setModal(true);

    QString nombreContrato, nombreObra, nombreCuenta, nombreSubCuenta, nombreSubSubCuenta;
    // A read error is reported and the dialog still opens, with the names read before the error
    // and a default-constructed balance.
    try {
        const Binds k = {clave_.Cia, clave_.Oficina, clave_.Contrato};
        nombreContrato =
            texto(ctx_.db, L("SELECT Nombre FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"), k);
        nombreObra = texto(ctx_.db, L("SELECT Nombre FROM KRVObra WHERE Oficina = ? AND Obra = ?"),
                           {clave_.Oficina, nodo_.obra});
        // The contract key plus the work and the account is the common prefix of the three account
        // look-ups; each deeper level appends its own code to it.
        const Binds kc = k + Binds{nodo_.obra, nodo_.cuenta};
        // A name is read only for levels down to the node. For a node at SubCuenta, the account
        // and sub-account names are read and the sub-sub-account name stays empty.
        if (nodo_.nivel <= NodoSaldoContrato::SubSubCuenta)
            nombreCuenta = texto(ctx_.db,
                                 L("SELECT Nombre FROM KRVContratoCuenta WHERE Cia = ? AND Oficina = ? AND "
                                   "Contrato = ? AND Obra = ? AND Cuenta = ?"),
                                 kc);
        if (nodo_.nivel == NodoSaldoContrato::SubCuenta || nodo_.nivel == NodoSaldoContrato::SubSubCuenta)
            nombreSubCuenta = texto(ctx_.db,
                                    L("SELECT Nombre FROM KRVContratoSubCuenta WHERE Cia = ? AND Oficina = ? AND "
                                      "Contrato = ? AND Obra = ? AND Cuenta = ? AND SubCuenta = ?"),
                                    kc + Binds{nodo_.subCuenta});
        if (nodo_.nivel == NodoSaldoContrato::SubSubCuenta)
            nombreSubSubCuenta =
                texto(ctx_.db,
                      L("SELECT Nombre FROM KRVContratoSubSubCuenta WHERE Cia = ? AND Oficina = ? AND Contrato = ? "
                        "AND Obra = ? AND Cuenta = ? AND SubCuenta = ? AND SubSubCuenta = ?"),
                      kc + Binds{nodo_.subCuenta, nodo_.subSubCuenta});
        saldo_ = LeeSaldoContrato(ctx_.db, clave_, nodo_);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }

    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(L("Análisis de Cuenta de Obra"), this);
    auto* g = new QGridLayout(grupo);
    int fila = 0;
    // Adds a caption and a read-only box at the current fila. The lambda captures fila by
    // reference, so the caller advances the rows. It registers the box in campos_ under its
    // caption, where a repeated caption would replace the earlier entry. It returns both widgets
    // so that a row can be hidden.
    const auto caja = [&](const QString& titulo, const QString& valor, int columna, bool derecha = false) {
        auto* label = new QLabel(titulo, grupo);
        auto* edit = new QLineEdit(valor, grupo);
        edit->setReadOnly(true);
        edit->setAccessibleName(titulo);
        if (derecha) edit->setAlignment(Qt::AlignRight);
        label->setBuddy(edit);
        g->addWidget(label, fila, columna);
        g->addWidget(edit, fila, columna + 1);
        campos_.insert(titulo, edit);
        return std::pair<QLabel*, QLineEdit*>(label, edit);
    };
    caja(L("Cía."), clave_.Cia, 0);
    caja(L("Contrato"), clave_.Contrato, 2);
    ++fila;
    caja(L("Descripción / Alcance del Contrato"), nombreContrato, 0);
    ++fila;
    caja(L("Obra"), nodo_.obra, 0);
    caja(L("Nombre de la Obra"), nombreObra, 2);
    // The codes of the node down to its own level; the lower ones (all three for a work) hidden.
    const struct {
        const char* codigo;
        const char* nombre;
        int nivel;
        QString valor, descripcion;
    } codigos[] = {{"Cuenta", "Nombre de la Cuenta", NodoSaldoContrato::Cuenta, nodo_.cuenta, nombreCuenta},
                   {"SubCta.", "Nombre de la SubCuenta", NodoSaldoContrato::SubCuenta, nodo_.subCuenta, nombreSubCuenta},
                   {"SubSubCta.", "Nombre de la SubSubCuenta", NodoSaldoContrato::SubSubCuenta, nodo_.subSubCuenta,
                    nombreSubSubCuenta}};
    for (const auto& c : codigos) {
        ++fila;
        // A node at SubCuenta shows the Cuenta and SubCta. rows and hides SubSubCta., and a work
        // node hides all three. Hidden rows are still built and registered in campos_, with empty
        // text.
        const bool visible = nodo_.nivel != NodoSaldoContrato::Obra && c.nivel <= nodo_.nivel;
        const auto [l1, e1] = caja(L(c.codigo), visible ? c.valor : QString(), 0);
        const auto [l2, e2] = caja(L(c.nombre), visible ? c.descripcion : QString(), 2);
        for (QWidget* w : {static_cast<QWidget*>(l1), static_cast<QWidget*>(e1), static_cast<QWidget*>(l2),
                           static_cast<QWidget*>(e2)})
            w->setVisible(visible);
    }
    // An absent optional amount gives an empty box rather than a zero. The three "=" totals are
    // always formatted, to two decimals.
    const auto monto = [](const std::optional<Money>& m) { return m ? Formato::importe(*m, 2) : QString(); };
    const std::pair<const char*, QString> importes[] = {
        {"Presupuesto", monto(saldo_.presupuesto)},
        {"+ - Agregado", monto(saldo_.presupuestoAgregado)},
        {"= Presupuesto Total", Formato::importe(saldo_.presupuestoTotal, 2)},
        {"- Comprometido", monto(saldo_.comprometido)},
        {"- Por Pagar", monto(saldo_.porPagar)},
        {"- Ejercido", monto(saldo_.ejercido)},
        {"= Disponible", Formato::importe(saldo_.presupuestoRestante, 2)},
        {"- Potencial", monto(saldo_.potencial)},
        {"= Disponible Pot.", Formato::importe(saldo_.disponiblePotencial, 2)}};
    for (const auto& [titulo, valor] : importes) {
        ++fila;
        caja(L(titulo), valor, 0, true);
    }
    ++fila;
    indicador_ = new QLabel(grupo);
    indicador_->setObjectName(L("lbEstatusPresupuesto"));
    indicador_->setAccessibleName(L("Estatus vs Presupuesto"));
    indicador_->setFixedSize(28, 28);
    // The colour choice is also stored as a property, so indicadorVerde() reads it back without
    // parsing the style sheet.
    indicador_->setProperty("verde", saldo_.estatusPresupuesto);
    indicador_->setStyleSheet(saldo_.estatusPresupuesto ? L("background-color: #1e9e3c; border-radius: 14px;")
                                                        : L("background-color: #d22d2d; border-radius: 14px;"));
    indicador_->setToolTip(saldo_.estatusPresupuesto ? L("Dentro de Presupuesto") : L("Excede al Presupuesto"));
    g->addWidget(new QLabel(L("Estatus vs Presupuesto"), grupo), fila, 0);
    g->addWidget(indicador_, fila, 1);
    layout->addWidget(grupo);

    auto* cerrar = new QPushButton(L("Cerrar"), this);
    cerrar->setObjectName(L("btCerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(cerrar, 0, Qt::AlignRight);
}

TfmContratoSaldo::~TfmContratoSaldo() = default;

// False when the dot was never built; otherwise the value stored in its property when the window
// was built.
bool TfmContratoSaldo::indicadorVerde() const {
    return indicador_ && indicador_->property("verde").toBool();
}

void TfmContratoSaldo::abre(AppContext& ctx, const ClaveContrato& clave, int nivel, const QString& obra,
                            const QString& cuenta, const QString& subCuenta, const QString& subSubCuenta,
                            QWidget* parent) {
    NodoSaldoContrato nodo;
    nodo.nivel = nivel;
    nodo.obra = obra;
    nodo.cuenta = cuenta;
    nodo.subCuenta = subCuenta;
    nodo.subSubCuenta = subSubCuenta;
    // The dialog lives on the stack: exec() blocks until Cerrar is pressed or the window is
    // closed, and the dialog is destroyed on return.
    TfmContratoSaldo w(ctx, clave, nodo, parent);
    w.exec();
}

} // namespace krv3
