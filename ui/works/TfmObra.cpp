/*
 * Lists works in a ListGrid whose query ListaObras builds from filtro_, which combines the status
 * tab, the four search boxes, the office, the work type and the order. Every change of these
 * inputs ends in buildList, which copies the tab and boxes into filtro_, rebuilds the query and
 * reloads the grid. Opening a row or adding a work goes to a single TfmObraD editor held in a
 * QPointer. The editor is created on demand as a top-level window that deletes itself on close, so
 * the next request after closing builds a fresh one.
 */
#include "ui/works/TfmObra.h"

#include "core/common/Texto.h"
#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMValor3.h"
#include "ui/reports/AbreReportes.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmObraD.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Decodes UTF-8 literals, so captions with accents such as "Núm.Proyecto" show correctly.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
const char* const Pendiente = "Disponible cuando se instale ese módulo";
} // namespace

TfmObra::TfmObra(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmObra"));
    setWindowTitle(QStringLiteral("Obras Registradas"));
    auto* layout = new QVBoxLayout(clientPanel());

    auto* top = new QHBoxLayout;
    btAgregar_ = new QPushButton(QStringLiteral("+"), clientPanel());
    btAgregar_->setObjectName(QStringLiteral("sbAgregar"));
    btAgregar_->setAccessibleName(QStringLiteral("Agregar Obra Nueva"));
    btAgregar_->setToolTip(QStringLiteral("Agregar Obra Nueva"));
    // The add button is hidden rather than disabled for users without the edit position; addWork
    // checks the same position again through VerificaAcceso.
    btAgregar_->setVisible(ctx_.usuario.tieneAcceso(Acceso::EditarObra));
    top->addWidget(btAgregar_);
    lbOficina_ = new QLabel(clientPanel());
    lbOficina_->setObjectName(QStringLiteral("lbOficina"));
    lbOficina_->setAccessibleName(QStringLiteral("Ofic:"));
    // Both labels are watched by this form's eventFilter, where a double click opens the office or
    // work-type picker.
    lbOficina_->installEventFilter(this);
    lbTipo_ = new QLabel(clientPanel());
    lbTipo_->setObjectName(QStringLiteral("lbTipo"));
    lbTipo_->setAccessibleName(QStringLiteral("Tipo:"));
    lbTipo_->installEventFilter(this);
    top->addWidget(new QLabel(QStringLiteral("Ofic:"), clientPanel()));
    top->addWidget(lbOficina_);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Tipo:"), clientPanel()));
    top->addWidget(lbTipo_);
    top->addSpacing(12);
    const char* captions[4] = {"Obra", "Nombre de Obra", "Centro Costos", "Núm.Proyecto"};
    const char* names[4] = {"edObra", "edNombre", "edCentroCostos", "edNumeroProyecto"};
    for (int i = 0; i < 4; ++i) {
        auto* form = new QFormLayout;
        cajas_[i] = new QLineEdit(clientPanel());
        cajas_[i]->setObjectName(QLatin1String(names[i]));
        cajas_[i]->setAccessibleName(L(captions[i]));
        // The minimum width is ten '0' digits plus 12 pixels, so a box never shrinks below about
        // ten characters.
        cajas_[i]->setMinimumWidth(cajas_[i]->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10 + 12);
        form->addRow(L(captions[i]), cajas_[i]);
        // The name box gets stretch 3 and the other three get 1 each, so the name box takes half
        // of the spare width the boxes share (3 of 6).
        top->addLayout(form, i == 1 ? 3 : 1);
        // Every keystroke rebuilds and reloads the list, so the filtering is live rather than
        // waiting for Enter.
        connect(cajas_[i], &QLineEdit::textChanged, this, [this] { buildList(); });
    }
    layout->addLayout(top);

    auto* filtros = new QTabWidget(clientPanel());
    auto* page = new QWidget(filtros);
    auto* pl = new QVBoxLayout(page);
    tabs_ = new QTabBar(page);
    tabs_->setObjectName(QStringLiteral("tsEstatus"));
    tabs_->setAccessibleName(QStringLiteral("Estatus"));
    for (const char* t : {"Todas", "Activas", "Autorizadas", "Terminadas"})
        tabs_->addTab(L(t));
    // The initial tab is set before currentChanged is connected further down, so it does not
    // reload on its own. The single buildList at the end of the constructor does the first load.
    tabs_->setCurrentIndex(FiltroListaObras::Activas);
    pl->addWidget(tabs_);
    grid_ = new ListGrid(ctx_, Navigator::Movement | Navigator::Filter | Navigator::Search, page);
    grid_->setDefinicion(ListaObras::definicion(ctx_.usuario));
    pl->addWidget(grid_, 1);
    filtros->addTab(page, QStringLiteral("Filtros Predefinidos"));
    layout->addWidget(filtros, 1);

    QMenu* menu = grid_->contextMenu();
    menu->addSeparator();
    QMenu* oficina = menu->addMenu(QStringLiteral("Oficina Analizada"));
    oficina->addAction(QStringLiteral("Todas"), this, [this] {
        setOficina(QString());
        irAlFinal();
    });
    oficina->addAction(QStringLiteral("Selección de Oficina"), this, &TfmObra::seleccionaOficina);
    QMenu* tipo = menu->addMenu(QStringLiteral("Tipo de Obra"));
    tipo->addAction(QStringLiteral("Todas"), this, [this] {
        setTipoObra(QString());
        irAlFinal();
    });
    tipo->addAction(QStringLiteral("Seleccionar Tipo de Obra"), this, &TfmObra::seleccionaTipoObra);
    menu->addAction(QStringLiteral("Copiar Obra a Memoria \"Clipboard\""), this, [this] {
        // The clipboard gets only the current row's "Obra" value; an empty list leaves the
        // clipboard untouched.
        if (grid_->rowCount() > 0) QApplication::clipboard()->setText(grid_->value(L("Obra")).toString());
    });

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    consultas->addAction(QStringLiteral("Búsqueda de Obra por Número"), this, &TfmObra::searchByNumber)
        ->setShortcut(QKeySequence(Qt::Key_F5));
    consultas->addAction(QStringLiteral("Análisis de SQL Usado"), this, &TfmObra::muestraSql)
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QMenu* matriz = menuBar()->addMenu(QStringLiteral("Matriz"));
    QAction* consolidada = matriz->addAction(QStringLiteral("Matriz Consolidada de Obras"));
    consolidada->setEnabled(false);
    consolidada->setToolTip(L(Pendiente));
    // Qt shows tooltips of menu actions only when the menu enables them. Without this call the
    // pending-module hint on the disabled entry would not appear.
    matriz->setToolTipsVisible(true);
    // Hiding the menu's own action removes the whole Matriz menu from the bar for users without
    // that position.
    matriz->menuAction()->setVisible(ctx_.usuario.tieneAcceso(Acceso::MatrizObras));
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    QAction* especiales = reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        // Access is checked when clicked. The report receives the grid's current model, so it
        // covers exactly the rows the present filters show.
        if (VerificaAcceso(ctx_.usuario, Acceso::ReportesObras, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::Obras,
                                *grid_->model());
    });
    especiales->setObjectName(QStringLiteral("miReportesEspeciales"));

    // A tab change keeps the boxes, office and type, reloads the list and moves to its last row.
    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        buildList();
        irAlFinal();
    });
    // Only the chosen order index is stored in filtro_. The next buildList passes it to the query
    // builder with the rest of the filter.
    connect(grid_, &ListGrid::orderChanged, this, [this](int i) {
        filtro_.orden = i;
        grid_->view()->setFocus();
    });
    connect(grid_, &ListGrid::activated, this, &TfmObra::openDetail);
    connect(btAgregar_, &QPushButton::clicked, this, &TfmObra::addWork);
    buildList();
}

TfmObra::~TfmObra() = default;

TfmObraD* TfmObra::editor() const {
    return editor_;
}

void TfmObra::leeCajas() {
    // Copies only the visible inputs. Office, type and order are set elsewhere and stay as they
    // are.
    filtro_.tab = tabs_->currentIndex();
    filtro_.obra = cajas_[0]->text();
    filtro_.nombre = cajas_[1]->text();
    filtro_.centroCostos = cajas_[2]->text();
    filtro_.numeroProyecto = cajas_[3]->text();
}

bool TfmObra::buildList() {
    leeCajas();
    ListaObras::construye(grid_->query(), filtro_, ctx_.usuario);
    grid_->view()->setVisible(false);
    const bool ok = grid_->reload();
    grid_->view()->setVisible(true);
    if (ok) {
        // An empty office means no office filter, shown as "TODAS". Both labels change only when
        // the reload succeeded.
        lbOficina_->setText(filtro_.oficina.isEmpty() ? QStringLiteral("TODAS") : filtro_.oficina);
        lbTipo_->setText(ListaObras::etiquetaTipo(filtro_, ctx_.usuario));
    }
    return ok;
}

void TfmObra::irAlFinal() {
    // Selects the last row; with 25 rows that is row 24.
    grid_->setCurrentRow(grid_->rowCount() - 1);
    grid_->view()->setFocus();
}

void TfmObra::showEvent(QShowEvent* event) {
    // primera is read before the base handler runs. Only the first showing jumps to the last row;
    // later showings keep the current row.
    const bool primera = !shownFlag();
    TfmBase::showEvent(event);
    // locks_ may be null. When it is given it runs on every showing, not only the first.
    if (locks_) locks_->run();
    if (primera) irAlFinal();
}

void TfmObra::setOficina(const QString& oficina) {
    filtro_.oficina = oficina;
    buildList();
}

void TfmObra::setTipoObra(const QString& tipo) {
    filtro_.tipoObra = tipo;
    buildList();
}

void TfmObra::seleccionaOficina() {
    TfmSeleccOficina picker(ctx_, this);
    picker.posiciona(filtro_.oficina);
    // Cancelling, or accepting with no value, leaves the filter and the list unchanged; only an
    // accepted non-null value reloads.
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setOficina(picker.valor().toString());
}

void TfmObra::seleccionaTipoObra() {
    // The work-type picker has its own permission check; when it fails nothing opens.
    if (!TfmSeleccTipoObra::permitido(ctx_)) return;
    TfmSeleccTipoObra picker(ctx_, this);
    picker.posiciona(filtro_.tipoObra);
    if (picker.exec() != QDialog::Accepted || picker.valor().isNull()) return;
    setTipoObra(picker.valor().toString());
}

TfmObraD* TfmObra::editorVisible() {
    if (!editor_) {
        // The editor's parent is this form's parent, not the form itself. It receives grid_ as its
        // list cursor, so its movement buttons walk the rows this list shows.
        editor_ = new TfmObraD(ctx_, grid_, parentWidget());
        // With WA_DeleteOnClose the editor is destroyed when closed and the QPointer editor_
        // becomes null, so editorVisible builds a new one next time.
        editor_->setAttribute(Qt::WA_DeleteOnClose);
        editor_->setWindowFlag(Qt::Window);
    }
    return editor_;
}

void TfmObra::openDetail() {
    if (grid_->rowCount() == 0) return;
    const QString oficina = grid_->value(L("Oficina")).toString();
    const QString obra = grid_->value(L("Obra")).toString();
    // existia tells whether the editor was already open. A failed lookup then closes only a window
    // this call created; an editor already showing another work stays.
    const bool existia = editor_;
    TfmObraD* d = editorVisible();
    // muestra also returns true when the editor's pending-change question stops the switch. The
    // window then comes forward still showing its previous work.
    if (!d->muestra(oficina, obra)) {
        if (!existia) d->close();
        ctx_.ui.message(QStringLiteral("No Encontró Detalle de Obra: ") + oficina + QStringLiteral("-") +
                        obra);
        return;
    }
    // Only the minimized bit is cleared, so the window returns to its earlier state; a maximized
    // editor comes back maximized.
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
}

void TfmObra::addWork() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::EditarObra, ctx_.ui)) return;
    // A user with an office of their own is offered the parameters' default office. Otherwise the
    // offer is the office the list is filtered on, which may be empty.
    const QString ofrecida =
        !ctx_.usuario.Oficina.trimmed().isEmpty() ? ctx_.parametros.OficinaDefault : filtro_.oficina;
    const bool existia = editor_;
    TfmObraD* d = editorVisible();
    // nueva returns false when the pending-change question or the new record is refused; a freshly
    // created editor is then closed again.
    if (!d->nueva(ofrecida)) {
        if (!existia) d->close();
        return;
    }
    if (d->isMinimized()) d->setWindowState(d->previousState() & ~Qt::WindowMinimized);
    d->show();
    d->raise();
    d->activateWindow();
}

void TfmObra::searchByNumber() {
    // The locks run before the dialog opens; a null locks_ skips this.
    if (locks_) locks_->run();
    TfmVLMValor3 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Obra"));
    dialog.setEtiqueta1(QStringLiteral("Oficina"));
    dialog.setEtiqueta2(QStringLiteral("Obra"));
    // The office box starts with the default office and the number is typed.
    dialog.setTexto1(ctx_.parametros.OficinaDefault);
    if (dialog.exec() != QDialog::Accepted) return;
    buscaObra(dialog.texto1(), dialog.texto2());
}

bool TfmObra::buscaObra(const QString& oficinaTecleada, const QString& numeroTecleado) {
    // The office is trimmed and upper-cased, so " ab " is searched as "AB".
    const QString oficina = oficinaTecleada.trimmed().toUpper();
    bool ok = false;
    // The number must parse as an integer after trimming; "12a" fails, and the error quotes the
    // text exactly as typed.
    const int n = numeroTecleado.trimmed().toInt(&ok);
    if (!ok) {
        ctx_.ui.error(QStringLiteral("'%1' is not a valid integer value").arg(numeroTecleado));
        return false;
    }
    // The parsed integer, not the typed text, is what reaches the query, so typed spaces and
    // leading zeros make no difference.
    const QString numero = RellenaCeros(n, 4);
    // leeCajas refreshes filtro_ first, so the search receives the current tab and box values
    // together with the office and number.
    leeCajas();
    ListaObras::construyeBusqueda(grid_->query(), filtro_, ctx_.usuario, oficina, numero);
    // From here the grid shows the search result in place of the normal list, until the next
    // buildList.
    grid_->reload();
    if (grid_->rowCount() == 0) {
        ctx_.ui.beep();
        // The message repeats the number as the user typed it.
        ctx_.ui.message(QStringLiteral("La Obra ") + oficina + QStringLiteral("-") + numeroTecleado +
                        QStringLiteral(" No Existe..."));
        return false;
    }
    // The first match is selected and opened, as a double click would.
    grid_->setCurrentRow(0);
    openDetail();
    return true;
}

void TfmObra::muestraSql() {
    // Shows the SQL text the grid reports for its current query.
    ctx_.ui.message(grid_->sqlShown());
}

bool TfmObra::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks on the two filter labels are consumed; every other event goes on to
    // TfmBase.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lbOficina_) {
            seleccionaOficina();
            return true;
        }
        if (watched == lbTipo_) {
            seleccionaTipoObra();
            return true;
        }
    }
    return TfmBase::eventFilter(watched, event);
}

} // namespace krv3
