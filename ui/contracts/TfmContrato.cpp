/*
 * Builds the contract list window: four search boxes, a status tab bar and the office and
 * work-type filters feed one shared FiltroListaContratos. buildList turns that filter into the
 * grid's query and reloads it. Any change to a box, tab, office or type calls buildList again, and
 * an order change only records the new order in the filter. Activating a row, searching by number
 * or adding a contract all go through a single contract editor that is created on demand. Every
 * modal dialog runs through ejecuta, so a replacement runner can answer the dialogs in place.
 */
#include "ui/contracts/TfmContrato.h"

#include "core/contracts/ActualizaContratos.h"
#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "core/data/ReporteModulo.h"
#include "core/session/Accesos.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMValor1.h"
#include "ui/common/dialogs/TfmVLMValor3.h"
#include "ui/contracts/TfmContratoAC.h"
#include "ui/contracts/TfmContratoCalif.h"
#include "ui/contracts/TfmContratoD.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Turns a UTF-8 C string into a QString for captions that may carry accented letters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
const char* const Despues = "La importación de contratos desde Excel se incorporará más adelante";

// Double click on the office label opens the office picker.
class DobleClic : public QObject {
  public:
    DobleClic(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    // Consumes the double click after running the callback, so the watched label does no other
    // handling of it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            f_();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

  private:
    std::function<void()> f_;
};
} // namespace

TfmContrato::TfmContrato(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmContrato"));
    setWindowTitle(QStringLiteral("Contratos Registrados"));
    auto* layout = new QVBoxLayout(clientPanel());

    auto* top = new QHBoxLayout;
    btAgregar_ = new QPushButton(QStringLiteral("+"), clientPanel());
    btAgregar_->setObjectName(QStringLiteral("sbAgregar"));
    btAgregar_->setAccessibleName(QStringLiteral("Agregar Contrato Nuevo"));
    btAgregar_->setToolTip(QStringLiteral("Agregar Contrato Nuevo"));
    // The add button is shown only to users holding position 61.
    btAgregar_->setVisible(ctx_.usuario.tieneAcceso(AccesoListaContratos::Agregar));
    top->addWidget(btAgregar_);
    const char* captions[4] = {"Prov.", "Nombre de Proveedor", "Obra", "Contrato"};
    const char* names[4] = {"edProveedor", "edNombreProveedor", "edObra", "edContrato"};
    // anchos caps how many characters each box takes. chars sets the minimum width in digit widths
    // plus 12 pixels, so the supplier-name box fits 24 zeros.
    const int anchos[4] = {6, 60, 6, 15};
    const int chars[4] = {7, 24, 6, 12};
    for (int i = 0; i < 4; ++i) {
        auto* form = new QFormLayout;
        cajas_[i] = new QLineEdit(clientPanel());
        cajas_[i]->setObjectName(QLatin1String(names[i]));
        cajas_[i]->setAccessibleName(L(captions[i]));
        cajas_[i]->setMaxLength(anchos[i]);
        cajas_[i]->setMinimumWidth(cajas_[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars[i] + 12);
        form->addRow(L(captions[i]), cajas_[i]);
        // The supplier-name column stretches three times as much as the other three.
        top->addLayout(form, i == 1 ? 3 : 1);
        if (i == 2) {
            auto* btObra = new QPushButton(QStringLiteral("..."), clientPanel());
            btObra->setObjectName(QStringLiteral("sbSeleccionaObra"));
            btObra->setToolTip(QStringLiteral("Selecciona Obra"));
            btObra->setAccessibleName(QStringLiteral("Selecciona Obra"));
            connect(btObra, &QPushButton::clicked, this, &TfmContrato::seleccionaObra);
            top->addWidget(btObra);
        }
        // Every keystroke in any box rebuilds and reloads the list.
        connect(cajas_[i], &QLineEdit::textChanged, this, [this] { buildList(); });
    }
    layout->addLayout(top);

    auto* etiquetas = new QHBoxLayout;
    auto etiqueta = [&](const char* caption, const char* name) {
        etiquetas->addWidget(new QLabel(L(caption), clientPanel()));
        auto* l = new QLabel(clientPanel());
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(L(caption));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        etiquetas->addWidget(l);
        etiquetas->addSpacing(12);
        return l;
    };
    lbOficina_ = etiqueta("Ofic:", "lbOficina");
    // The filter object is a child of the label, so it is deleted along with the label.
    lbOficina_->installEventFilter(new DobleClic(lbOficina_, [this] { seleccionaOficina(); }));
    lbTipo_ = etiqueta("Tipo de Obra:", "lbTipo");
    etiquetas->addStretch(1);
    layout->addLayout(etiquetas);

    auto* filtros = new QTabWidget(clientPanel());
    auto* page = new QWidget(filtros);
    auto* pl = new QVBoxLayout(page);
    tabs_ = new QTabBar(page);
    tabs_->setObjectName(QStringLiteral("tsEstatus"));
    tabs_->setAccessibleName(QStringLiteral("Estatus"));
    for (const QString& t : ListaContratos::tabs())
        tabs_->addTab(t);
    // The list opens on the Abiertos tab, and the initial buildList at the end reads that index.
    tabs_->setCurrentIndex(FiltroListaContratos::Abiertos);
    pl->addWidget(tabs_);
    grid_ = new ListGrid(ctx_, Navigator::Movement | Navigator::Filter | Navigator::Search, page);
    grid_->setDefinicion(ListaContratos::definicion());
    grid_->setCamposClave(ListaContratos::definicion().claves);
    pl->addWidget(grid_, 1);
    filtros->addTab(page, QStringLiteral("Filtros Predefinidos"));
    layout->addWidget(filtros, 1);

    // The grid's pop-up: office, work type, then its own order and export items, then the copies.
    QMenu* menu = grid_->contextMenu();
    // The office and type menus are inserted before the grid's own first item. When the grid menu
    // is empty, primero is null and insertMenu appends them instead.
    QAction* primero = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto* oficina = new QMenu(QStringLiteral("Oficina Analizada"), menu);
    oficina->addAction(QStringLiteral("Todas"), this, [this] {
        setOficina(QString());
        irAlFinal();
    });
    oficina->addAction(L("Selección de Oficina"), this, &TfmContrato::seleccionaOficina);
    menu->insertMenu(primero, oficina);
    auto* tipo = new QMenu(QStringLiteral("Tipo de Obra"), menu);
    tipo->addAction(QStringLiteral("Todas"), this, [this] {
        setTipoObra(QString());
        irAlFinal();
    });
    tipo->addAction(QStringLiteral("Seleccionar Tipo de Obra"), this, &TfmContrato::seleccionaTipoObra);
    menu->insertMenu(primero, tipo);
    // Ctrl+R is bound to whatever item the grid menu had first.
    if (primero) primero->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    menu->addSeparator();
    menu->addAction(L("Copiar Contrato a Memoria \"Clipboard\""), this, &TfmContrato::copiaContrato);
    menu->addAction(L("Copiar Proveedor a Memoria \"Clipboard\""), this, &TfmContrato::copiaProveedor);

    procesos_ = menuBar()->addMenu(QStringLiteral("Proceso Especiales"));
    procesos_->addAction(QStringLiteral("Actualizar en Contratos Estatus vs Presupuesto"), this,
                         [this] { actualizaEstatus(); });
    // The special-processes menu is shown when the user holds at least one of the five positions.
    // The loop stops checking as soon as one is found.
    bool alguno = false;
    for (int p : {AccesoListaContratos::Agregar, AccesoListaContratos::Cuentas, AccesoListaContratos::Ajustes,
                  AccesoListaContratos::Procesos, AccesoListaContratos::OrdenesCambio})
        alguno = alguno || ctx_.usuario.tieneAcceso(p);
    procesos_->menuAction()->setVisible(alguno);

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(L("Búsqueda de Contrato por Número"), this, &TfmContrato::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    consultas->addAction(L("Análisis de SQL Usado"), this, &TfmContrato::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));

    QMenu* encuestas = menuBar()->addMenu(QStringLiteral("Encuestas"));
    encuestas->addAction(QStringLiteral("Calificaciones de Encuestas"), this, &TfmContrato::calificaciones)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menuAnalisis_ = encuestas->addMenu(QStringLiteral("Análisis de Contratos CONSTRUCCION para aplicar Encuestas"));
    for (int s : {AnalisisEncuestas::Terminados100, AnalisisEncuestas::Terminados25a50})
        analisis_[s] = menuAnalisis_->addAction(AnalisisEncuestas::titulo(s), this, [this, s] { analisis(s); });
    menuAnalisis_->menuAction()->setVisible(ctx_.usuario.tieneAcceso(AccesoListaContratos::AnalisisEncuestas));

    importacion_ = menuBar()->addMenu(L("Importación"));
    importaExcel_ = importacion_->addAction(L("Importación de Contratos en Excel"));
    importaExcel_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The Excel import stays disabled, and the menu shows its tooltip to explain why.
    importaExcel_->setEnabled(false);
    importaExcel_->setToolTip(L(Despues));
    importacion_->setToolTipsVisible(true);
    importacion_->menuAction()->setVisible(ctx_.usuario.tieneAcceso(AccesoListaContratos::Importar));

    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    reportes->addAction(QStringLiteral("&Reportes Especiales"), this, &TfmContrato::reportesEspeciales)
        ->setObjectName(QStringLiteral("miReportesEspeciales"));

    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal();
    });
    // The grid reorders itself, so only the order index is kept in the filter for the next query,
    // and the focus goes back to the rows.
    connect(grid_, &ListGrid::orderChanged, this, [this](int i) {
        filtro_.orden = i;
        grid_->view()->setFocus();
    });
    connect(grid_, &ListGrid::activated, this, &TfmContrato::openDetail);
    connect(btAgregar_, &QPushButton::clicked, this, &TfmContrato::addContract);
    buildList();
}

// The editor is parented to this window's parent, not to this window, so it has to be deleted
// here. If it was already closed, and so deleted by WA_DeleteOnClose, the QPointer is null and the
// delete does nothing.
TfmContrato::~TfmContrato() {
    delete editor_;
}

int TfmContrato::ejecuta(QDialog& d) {
    return ejecuta_ ? ejecuta_(d) : d.exec();
}

TfmContratoD* TfmContrato::editor() const {
    return editor_;
}

// Keeps at most one editor. Closing it deletes it and nulls editor_, so the next call builds a
// fresh one.
TfmContratoD* TfmContrato::editorVisible() {
    if (!editor_) {
        editor_ = new TfmContratoD(ctx_, grid_, parentWidget());
        editor_->setAttribute(Qt::WA_DeleteOnClose);
        editor_->setWindowFlag(Qt::Window);
    }
    return editor_;
}

void TfmContrato::muestraEditor(TfmContratoD* d) {
    // Clears only the minimized bit of the previous state, so a window that was maximized before
    // comes back maximized.
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
}

// Office and work type already live in filtro_, so only the tab and the four boxes are copied in.
void TfmContrato::leeCajas() {
    filtro_.tab = tabs_->currentIndex();
    filtro_.proveedor = cajas_[0]->text();
    filtro_.nombreProveedor = cajas_[1]->text();
    filtro_.obra = cajas_[2]->text();
    filtro_.contrato = cajas_[3]->text();
}

bool TfmContrato::buildList() {
    leeCajas();
    ListaContratos::construye(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros);
    // The view stays hidden while the reload runs and is shown again afterwards, even when the
    // reload fails.
    grid_->view()->setVisible(false);
    const bool ok = grid_->reload();
    grid_->view()->setVisible(true);
    // An empty office filter means every office and is shown as TODAS.
    lbOficina_->setText(filtro_.oficina.isEmpty() ? QStringLiteral("TODAS") : filtro_.oficina);
    lbTipo_->setText(ListaContratos::etiquetaTipo(filtro_, ctx_.usuario));
    return ok;
}

void TfmContrato::irAlFinal() {
    // On an empty grid this asks for row -1.
    grid_->setCurrentRow(grid_->rowCount() - 1);
    grid_->view()->setFocus();
}

void TfmContrato::showEvent(QShowEvent* event) {
    // Whether this is the first show is read before the base handler runs. Locks are released on
    // every show, but the jump to the last row happens only the first time.
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    if (primera) irAlFinal();
}

void TfmContrato::setOficina(const QString& oficina) {
    filtro_.oficina = oficina;
    buildList();
}

void TfmContrato::setTipoObra(const QString& tipo) {
    filtro_.tipoObra = tipo;
    buildList();
}

void TfmContrato::seleccionaOficina() {
    TfmSeleccOficina picker(ctx_, this);
    picker.posiciona(filtro_.oficina);
    // A cancelled picker, or one that returns a null value, leaves the office filter as it was.
    if (ejecuta(picker) != QDialog::Accepted || picker.valor().isNull()) return;
    setOficina(picker.valor().toString());
}

void TfmContrato::seleccionaTipoObra() {
    // When the type picker is not allowed, the call returns without showing anything.
    if (!TfmSeleccTipoObra::permitido(ctx_)) return;
    TfmSeleccTipoObra picker(ctx_, this);
    picker.posiciona(filtro_.tipoObra);
    if (ejecuta(picker) != QDialog::Accepted || picker.valor().isNull()) return;
    setTipoObra(picker.valor().toString());
}

void TfmContrato::seleccionaObra() {
    TfmSelecObra p(ctx_, this);
    p.setEstatus(QStringLiteral("ACTIVA"));
    p.buildList();
    if (ejecuta(p) != QDialog::Accepted) return;
    const QVariant obra = p.valor(QStringLiteral("Obra"));
    if (obra.isNull()) return;
    // Setting the Obra box fires textChanged, which rebuilds the list with the new work. The text
    // is then selected so the next keystroke replaces it.
    cajas_[2]->setText(obra.toString());
    cajas_[2]->setFocus();
    cajas_[2]->selectAll();
}

std::optional<ClaveContrato> TfmContrato::claveActual() const {
    // There is no key when the grid is empty or has no current row. Otherwise the key is read from
    // the current row in the order Cia, Oficina, Contrato.
    if (grid_->rowCount() == 0 || grid_->currentRow() < 0) return std::nullopt;
    return ClaveContrato{grid_->value(QStringLiteral("Cia")).toString(),
                         grid_->value(QStringLiteral("Oficina")).toString(),
                         grid_->value(QStringLiteral("Contrato")).toString()};
}

void TfmContrato::openDetail() {
    const auto clave = claveActual();
    if (!clave) return;
    // existia records whether an editor was already open before this call. If loading the contract
    // fails, only an editor created by this call is closed, so an already open editor keeps its
    // earlier contract.
    const bool existia = editor_;
    TfmContratoD* d = editorVisible();
    if (!d->muestra(*clave)) {
        if (!existia) d->close();
        ctx_.ui.message(QStringLiteral("No Encontró Detalle de Contrato: ") + clave->texto());
        return;
    }
    muestraEditor(d);
}

void TfmContrato::addContract() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaContratos::Agregar, ctx_.ui)) return;
    QString numero;
    // Users without position 67 must type the number, and cancelling stops the add. Users with it
    // pass an empty number.
    if (!ctx_.usuario.tieneAcceso(AccesoListaContratos::NumeroAutomatico)) {
        TfmVLMValor1 dialog(ctx_.ui, this);
        dialog.setWindowTitle(L("Asignar Número de Contrato"));
        if (ejecuta(dialog) != QDialog::Accepted) return;
        numero = dialog.texto().trimmed();
    }
    nuevoContrato(numero);
}

bool TfmContrato::nuevoContrato(const QString& numero) {
    // The access is checked again because nuevoContrato is public and can be called without going
    // through addContract.
    if (!VerificaAcceso(ctx_.usuario, AccesoListaContratos::Agregar, ctx_.ui)) return false;
    // The session's office when the user has offices assigned, else the list's office filter.
    QString oficina = ctx_.usuario.Oficina.trimmed().isEmpty() ? filtro_.oficina : ctx_.parametros.OficinaDefault;
    // When the office chosen above is empty, for instance with the office filter set to every
    // office, the default office is used.
    if (oficina.isEmpty()) oficina = ctx_.parametros.OficinaDefault;
    const bool existia = editor_;
    TfmContratoD* d = editorVisible();
    if (!d->nuevo(oficina, numero)) {
        if (!existia) d->close();
        return false;
    }
    muestraEditor(d);
    return true;
}

void TfmContrato::searchByNumber() {
    if (locks_) locks_->run();
    // The dialog keeps its default of not allowing empty texts, so OK needs both boxes filled. The
    // office box starts with the default office in upper case.
    TfmVLMValor3 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Contrato"));
    dialog.setEtiqueta1(QStringLiteral("Oficina"));
    dialog.setEtiqueta2(QStringLiteral("Contrato"));
    dialog.setTexto1(ctx_.parametros.OficinaDefault.toUpper());
    if (ejecuta(dialog) != QDialog::Accepted) return;
    buscaContrato(dialog.texto1(), dialog.texto2());
}

bool TfmContrato::buscaContrato(const QString& oficinaTecleada, const QString& contratoTecleado) {
    const QString oficina = oficinaTecleada.trimmed();
    const QString contrato = contratoTecleado.trimmed();
    // Both texts are trimmed first. If either fails the searchable-text test, the user hears a
    // beep, sees a message and the list is left as it was.
    if (!ListQuery::textoBuscable(oficina) || !ListQuery::textoBuscable(contrato)) {
        ctx_.ui.beep();
        ctx_.ui.message(ListQuery::mensajeTextoNoBuscable());
        return false;
    }
    leeCajas();
    // The query is rebuilt from the current boxes and filter plus the typed office and number,
    // then the row is looked up by office and contract.
    ListaContratos::construyeBusqueda(grid_->query(), filtro_, ctx_.usuario, ctx_.parametros, oficina, contrato);
    grid_->reload();
    if (!grid_->locate({QStringLiteral("Oficina"), QStringLiteral("Contrato")}, {oficina, contrato})) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("Contrato ") + oficina + QStringLiteral("-") + contrato +
                        QStringLiteral(" No Encontrado..."));
        return false;
    }
    // The detail opened is that of the grid's current row after locate.
    openDetail();
    return true;
}

void TfmContrato::muestraSql() {
    ctx_.ui.message(grid_->sqlShown());
}

int TfmContrato::actualizaEstatus() {
    // Returns -1 when the user declines, before anything is read or changed.
    if (!ctx_.ui.confirm(L("¿ Desea Actualizar en Contratos Filtrados Estatus vs Presupuesto ?"),
                         QStringLiteral("Contrato")))
        return -1;
    std::vector<ClaveContrato> claves;
    // The keys are collected by moving the current row through every listed contract, which leaves
    // the grid on the last row. Each progress step reports the contract's key text and returns the
    // result of the progress call.
    for (int i = 0; i < grid_->rowCount(); ++i) {
        grid_->setCurrentRow(i);
        claves.push_back({grid_->value(QStringLiteral("Cia")).toString(),
                          grid_->value(QStringLiteral("Oficina")).toString(),
                          grid_->value(QStringLiteral("Contrato")).toString()});
    }
    ctx_.ui.progressStart(QStringLiteral("Actualizar en Contratos Estatus vs Presupuesto"), int(claves.size()));
    const int n = ActualizaContratos(ctx_, claves, [this](const ClaveContrato& k, int i, int) {
        return ctx_.ui.progress(i, k.texto());
    });
    ctx_.ui.progressEnd();
    // After the update the list is rebuilt and the cursor goes to the first row. n, the count
    // returned by ActualizaContratos, goes into the message and is returned to the caller.
    buildList();
    grid_->setCurrentRow(0);
    ctx_.ui.beep();
    ctx_.ui.message(MensajeContratosActualizados(n));
    return n;
}

void TfmContrato::calificaciones() {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaContratos::Encuestas, ctx_.ui)) return;
    const auto clave = claveActual();
    if (!clave) return;
    TfmContratoCalif w(ctx_, *clave, this);
    if (!w.encontrado()) {
        ctx_.ui.message(QStringLiteral("No Encontró Detalle de Contrato: ") + clave->texto());
        return;
    }
    // The surveys may change the list, so it is rebuilt and the same contract is located again by
    // its full key.
    ejecuta(w);
    buildList();
    grid_->locate({QStringLiteral("Cia"), QStringLiteral("Oficina"), QStringLiteral("Contrato")},
                  {clave->Cia, clave->Oficina, clave->Contrato});
}

void TfmContrato::analisis(int seleccion) {
    if (!VerificaAcceso(ctx_.usuario, AccesoListaContratos::AnalisisEncuestas, ctx_.ui)) return;
    TfmContratoAC w(ctx_, seleccion, this);
    ejecuta(w);
}

void TfmContrato::copiaContrato() {
    // With an empty grid the clipboard is left untouched.
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Contrato")).toString());
}

void TfmContrato::copiaProveedor() {
    if (grid_->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(grid_->value(QStringLiteral("Proveedor")).toString());
}

void TfmContrato::reportesEspeciales() {
    // Requires position 63. The report set works over the rows currently in the grid's model.
    if (!VerificaAcceso(ctx_.usuario, AccesoListaContratos::Reportes, ctx_.ui)) return;
    abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::Contratos, *grid_->model());
}

} // namespace krv3
