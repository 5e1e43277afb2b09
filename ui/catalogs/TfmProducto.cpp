#include "ui/catalogs/TfmProducto.h"

#include "core/catalogs/ProductoLista.h"
#include "core/data/AppContext.h"
#include "core/data/LiberaLocks.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/catalogs/ProductoBusqueda.h"
#include "ui/catalogs/TfmProducto1.h"
#include "ui/common/ListGrid.h"
#include "ui/common/dialogs/TfmVLMQueryUsado.h"
#include "ui/common/dialogs/TfmVLMValor2.h"
#include "ui/reports/AbreReportes.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace krv3 {

TfmProducto::TfmProducto(AppContext& ctx, LiberaLocks* locks, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), locks_(locks) {
    setObjectName(QStringLiteral("TfmProducto"));
    setWindowTitle(QStringLiteral("Catálogo de Productos y Servicios"));
    auto* layout = new QVBoxLayout(clientPanel());

    auto* searchRow = new QHBoxLayout;
    busqueda_ = new ProductoBusqueda(ctx_, clientPanel());
    searchRow->addWidget(busqueda_, 1);
    auto* clear = new QPushButton(QStringLiteral("Limpiar Búsqueda"), clientPanel());
    clear->setObjectName(QStringLiteral("bbLimpiar"));
    clear->setAccessibleName(QStringLiteral("Limpiar Búsqueda"));
    auto* add = new QPushButton(QStringLiteral("Agregar Producto"), clientPanel());
    add->setObjectName(QStringLiteral("bbAgregar"));
    add->setAccessibleName(QStringLiteral("Agregar Producto"));
    searchRow->addWidget(clear, 0, Qt::AlignBottom);
    searchRow->addWidget(add, 0, Qt::AlignBottom);
    layout->addLayout(searchRow);

    tabs_ = new QTabBar(clientPanel());
    tabs_->setObjectName(QStringLiteral("tsTipo"));
    tabs_->setAccessibleName(QStringLiteral("Tipo"));
    tabs_->addTab(QStringLiteral("Todos"));
    tabs_->addTab(QStringLiteral("Servicios"));
    layout->addWidget(tabs_);

    grid_ =
        new ListGrid(ctx_, Navigator::Movement | Navigator::Refresh | Navigator::Filter | Navigator::Search,
                     clientPanel());
    grid_->setDefinicion(ListaProductos::catalogo());
    layout->addWidget(grid_, 1);

    QMenu* copy = grid_->contextMenu();
    copy->addSeparator();
    copy->addAction(QStringLiteral("Copiar Código a Memoria \"Clipboard\""), this,
                    [this] { copyToClipboard(QStringLiteral("Codigo")); });
    copy->addAction(QStringLiteral("Copiar Modelo a Memoria \"Clipboard\""), this,
                    [this] { copyToClipboard(QStringLiteral("Modelo")); });

    QMenu* consultas = menuBar()->addMenu(QStringLiteral("C&onsultas"));
    QAction* busca =
        consultas->addAction(QStringLiteral("&Busca Producto por Código"), this, &TfmProducto::searchByCode);
    busca->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* pendientes = consultas->addAction(QStringLiteral("Ord.Compra Pendientes de Recibir"));
    pendientes->setShortcut(QKeySequence(Qt::Key_F8));
    pendientes->setEnabled(false);
    QMenu* procesos = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    procesos->addAction(QStringLiteral("Muestra Query Utilizado"), this, [this] {
        TfmVLMQueryUsado dialog(ctx_.ui, this);
        dialog.setTexto(grid_->sqlShown());
        dialog.exec();
    });
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    QAction* especiales = reportes->addAction(QStringLiteral("&Reportes Especiales"), this, [this] {
        // The access check runs each time the item is chosen. The reports get the grid's model, so
        // they cover the rows listed under the current filter and tab.
        if (VerificaAcceso(ctx_.usuario, Acceso::ReportesProductos, ctx_.ui))
            abreReportesDeLista(ctx_, this, ReporteModulo::SistemaProductos, ReporteModulo::Productos,
                                *grid_->model());
    });
    especiales->setObjectName(QStringLiteral("mnReportesEspeciales"));

    connect(busqueda_, &ProductoBusqueda::changed, this, &TfmProducto::buildList);
    // Return only moves focus to the rows; the list was already rebuilt by the text changes.
    connect(busqueda_, &ProductoBusqueda::enterPressed, this, [this] { grid_->view()->setFocus(); });
    // Index 1 is the Servicios tab, which buildList turns into soloServicios.
    connect(tabs_, &QTabBar::currentChanged, this, &TfmProducto::buildList);
    // Clears the special filter too: the boxes' reload then shows the whole list.
    connect(clear, &QPushButton::clicked, this, [this] {
        // Runs before limpia, because limpia's changed signal triggers the reload, and that reload
        // must no longer carry the special filter.
        grid_->quitaFiltroEspecial();
        busqueda_->limpia();
    });
    connect(add, &QPushButton::clicked, this, &TfmProducto::addProduct);
    connect(grid_, &ListGrid::activated, this, &TfmProducto::openDetail);
    // This is the first build. showEvent skips its first call, so the list is not read twice on
    // opening.
    buildList();
}

void TfmProducto::buildList() {
    FiltroProducto f;
    busqueda_->llena(f);
    f.soloServicios = tabs_->currentIndex() == 1;
    ListaProductos::construye(grid_->query(), f);
    grid_->reload();
}

void TfmProducto::showEvent(QShowEvent* event) {
    TfmBase::showEvent(event);
    if (locks_) locks_->run();
    // Built when created; shown again later, it reads the list afresh.
    if (shownBefore_) buildList();
    shownBefore_ = true;
    // Focus goes to the table, so the keyboard works on the rows at once, also after the rebuild
    // above.
    grid_->view()->setFocus();
}

void TfmProducto::openDetail() {
    // Holding either the add or the delete right is enough to open the detail. With neither, the
    // user hears a beep and gets a message.
    if (!ctx_.usuario.tieneAcceso(Acceso::AgregarProducto) &&
        !ctx_.usuario.tieneAcceso(Acceso::BorrarProducto)) {
        ctx_.ui.beep();
        ctx_.ui.message(QStringLiteral("Nivel de Acceso 21 y 22 Restringidos"));
        return;
    }
    // Checked after the rights, so an empty list returns silently once access is granted.
    if (grid_->rowCount() == 0) return;
    TfmProducto1 detail(ctx_, grid_, this);
    // The code comes from the grid's current row, and the detail reads the product record afresh.
    // If that product no longer exists, it only beeps and shows nothing.
    if (!detail.muestra(grid_->value(QStringLiteral("Codigo")).toString())) {
        ctx_.ui.beep();
        return;
    }
    // detail lives on the stack: exec blocks until the dialog closes, and the dialog is destroyed
    // on return.
    detail.exec();
}

void TfmProducto::addProduct() {
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarProducto, ctx_.ui)) return;
    TfmProducto1 detail(ctx_, grid_, this);
    // When nuevo refuses, the dialog is dropped without being shown.
    if (!detail.nuevo()) return;
    detail.exec();
}

void TfmProducto::searchByCode() {
    TfmVLMValor2 dialog(ctx_.ui, this);
    dialog.setWindowTitle(QStringLiteral("Busca Producto"));
    dialog.setEtiqueta(QStringLiteral("Código"));
    if (dialog.exec() != QDialog::Accepted) return;
    // Upper-cased before use, so typing ab12 looks for AB12. The code also goes into the search
    // box, and only a row found by locate opens the detail.
    const QString code = dialog.texto().toUpper();
    busqueda_->setCodigo(code);
    if (grid_->locate(QStringLiteral("Codigo"), code)) openDetail();
}

void TfmProducto::copyToClipboard(const QString& field) {
    // On an empty list nothing is copied and the clipboard keeps its content.
    if (grid_->rowCount() > 0) QApplication::clipboard()->setText(grid_->value(field).toString());
}

} // namespace krv3
