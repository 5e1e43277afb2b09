/*
 * A modal report designer: it loads a report definition from path_ into doc_, draws it on a
 * DesignCanvas that edits the same document, and surrounds it with a field list, menus, a toolbar
 * and side panels for the element, band, groups, sub-detail and page. Data moves two ways. The
 * carga* methods copy document state into the widgets while loading_ is set, so the signals those
 * setters fire are ignored. The aplica* and action methods read the widgets, change doc_, then
 * redraw the canvas, reload the editors and refresh the title. Saving is limited to the data
 * folder, and preliminar lays out a copy of the definition for preview.
 */
#include "ui/reports/TfmVLMQrDesign.h"

#include "core/data/AppContext.h"
#include "core/data/EdicionRegistro.h"
#include "core/reports/ReportArchivos.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "core/data/SchemaCatalog.h"
#include "core/reports/ReportCampos.h"
#include "ui/reports/DesignCanvas.h"
#include "ui/reports/ListaCampos.h"
#include "ui/reports/ReportShell.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krv3 {

namespace {
// Used both as the window title prefix and as the caption of the save-changes question in reject.
const QString kCaption = QStringLiteral("Diseño de Reporte");
}

// Makes an element editor line: textEdited fires only on user typing, not on setText, so
// cargaPropiedades can fill it without applying anything back, while each keystroke is applied
// through aplicaPropiedades.
QLineEdit* TfmVLMQrDesign::linea(const QString& name, const QString& caption) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setAccessibleName(caption);
    connect(e, &QLineEdit::textEdited, this, &TfmVLMQrDesign::aplicaPropiedades);
    return e;
}

// Makes a millimetre spin box from 0 to max with one decimal and 0.5 steps; it connects nothing,
// so each caller wires its own slot.
QDoubleSpinBox* TfmVLMQrDesign::medida(const QString& name, const QString& caption, double max) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    s->setAccessibleName(caption);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

TfmVLMQrDesign::TfmVLMQrDesign(AppContext& ctx, const QString& path, ReportSources sources, ReportFill fill,
                               QWidget* parent)
    : QDialog(parent), ctx_(ctx), path_(path), sources_(std::move(sources)), fill_(std::move(fill)),
      shell_(&ReportShell::escritorio()) {
    setObjectName(QStringLiteral("TfmVLMQrDesign"));
    setModal(true);
    // preliminar hands the built preview window to this member; the default runs it modally, and
    // replacing the function changes how the preview is shown without touching the layout code.
    muestraPreliminar = [](TfmVistaPreliminar& w) { w.exec(); };
    // A failed load only reports the error; the dialog is still built around whatever doc_ holds
    // after the attempt.
    const ReportFileResult loaded = doc_.load(path_);
    if (!loaded.ok) ctx_.ui.error(loaded.error);

    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("mbDiseno"));
    layout->setMenuBar(menus);
    // Builds a named menu action whose shortcuts use WindowShortcut, so they work while focus is
    // in any child widget of this dialog, and connects it to the given callable.
    const auto accion = [this](QMenu* menu, const QString& name, const QString& text,
                               const QList<QKeySequence>& keys, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* edicion = menus->addMenu(QStringLiteral("&Edición"));
    // Undo and redo are kept as members because actualizaTitulo enables them from canUndo and
    // canRedo after every change.
    acDeshacer_ = accion(edicion, QStringLiteral("acDeshacer"), QStringLiteral("Deshacer"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { deshacer(); });
    acRehacer_ = accion(edicion, QStringLiteral("acRehacer"), QStringLiteral("Rehacer"),
                        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                        [this] { rehacer(); });
    edicion->addSeparator();
    accion(edicion, QStringLiteral("acCopiar"), QStringLiteral("Copiar"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
           [this] { copiar(); });
    accion(edicion, QStringLiteral("acPegar"), QStringLiteral("Pegar"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
           [this] { pegar(); });
    accion(edicion, QStringLiteral("acDuplicar"), QStringLiteral("Duplicar"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
           [this] { duplicar(); });
    accion(edicion, QStringLiteral("acEliminar"), QStringLiteral("Eliminar"), {}, [this] { eliminar(); });
    // Each alignment entry passes one ReportDesignDocument::Align value to alinea, which applies
    // it to the whole canvas selection.
    QMenu* alinear = menus->addMenu(QStringLiteral("&Alinear"));
    using Al = ReportDesignDocument::Align;
    accion(alinear, QStringLiteral("acAlineaIzquierda"), QStringLiteral("Izquierda"), {}, [this] { alinea(Al::Left); });
    accion(alinear, QStringLiteral("acAlineaDerecha"), QStringLiteral("Derecha"), {}, [this] { alinea(Al::Right); });
    accion(alinear, QStringLiteral("acAlineaArriba"), QStringLiteral("Arriba"), {}, [this] { alinea(Al::Top); });
    accion(alinear, QStringLiteral("acAlineaAbajo"), QStringLiteral("Abajo"), {}, [this] { alinea(Al::Bottom); });
    alinear->addSeparator();
    // The two flags pick which dimension igualaTamano copies: width only, or height only.
    accion(alinear, QStringLiteral("acMismoAncho"), QStringLiteral("Mismo Ancho"), {},
           [this] { igualaTamano(true, false); });
    accion(alinear, QStringLiteral("acMismoAlto"), QStringLiteral("Mismo Alto"), {},
           [this] { igualaTamano(false, true); });
    QMenu* ver = menus->addMenu(QStringLiteral("&Ver"));
    // Ctrl+= is bound too, since on many keyboards the plus key needs Shift.
    accion(ver, QStringLiteral("acAcercar"), QStringLiteral("Acercar"),
           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { acercar(); });
    accion(ver, QStringLiteral("acAlejar"), QStringLiteral("Alejar"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
           [this] { alejar(); });
    accion(ver, QStringLiteral("acZoom100"), QStringLiteral("100%"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
           [this] { zoomNormal(); });
    ver->addSeparator();
    // Snap-to-grid has no slot of its own; its toggled signal goes straight to the canvas once the
    // canvas exists below.
    QAction* acAjustar = ver->addAction(QStringLiteral("Ajustar a la Cuadrícula"));
    acAjustar->setObjectName(QStringLiteral("acAjustarCuadricula"));
    acAjustar->setCheckable(true);
    acAjustar->setChecked(true);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDiseno"));
    bar->addAction(QStringLiteral("Grabar"), this, &TfmVLMQrDesign::graba)
        ->setObjectName(QStringLiteral("acGrabar"));
    bar->addAction(QStringLiteral("Grabar Como..."), this, &TfmVLMQrDesign::grabaComo)
        ->setObjectName(QStringLiteral("acGrabarComo"));
    bar->addAction(QStringLiteral("Preliminar"), this, &TfmVLMQrDesign::preliminar)
        ->setObjectName(QStringLiteral("acPreliminar"));
    bar->addSeparator();
    // Each toolbar button only arms the canvas with an element kind through agrega; nothing is
    // inserted at click time.
    const std::pair<const char*, ReportElementKind> kinds[] = {
        {"Etiqueta", ReportElementKind::Label},       {"Campo", ReportElementKind::Field},
        {"Expresión", ReportElementKind::Expression}, {"Línea", ReportElementKind::Line},
        {"Rectángulo", ReportElementKind::Box},       {"Imagen", ReportElementKind::Image}};
    for (const auto& [text, kind] : kinds) {
        // The kind is copied into a plain local because C++17 lambdas cannot capture structured
        // bindings.
        const ReportElementKind k = kind;
        bar->addAction(QString::fromUtf8(text), this, [this, k] { agrega(k); });
    }
    auto* bandas = new QMenu(QStringLiteral("Bandas"), this);
    // Group header and group footer entries are refused by agregaBanda while the report has no
    // group.
    const std::pair<const char*, ReportBandKind> bandKinds[] = {
        {"Título", ReportBandKind::Title},
        {"Encabezado de Página", ReportBandKind::PageHeader},
        {"Encabezado de Grupo", ReportBandKind::GroupHeader},
        {"Detalle", ReportBandKind::Detail},
        {"Sub-Detalle", ReportBandKind::SubDetail},
        {"Pie de Grupo", ReportBandKind::GroupFooter},
        {"Resumen", ReportBandKind::Summary},
        {"Pie de Página", ReportBandKind::PageFooter}};
    for (const auto& [text, kind] : bandKinds) {
        const ReportBandKind k = kind;
        bandas->addAction(QString::fromUtf8(text), this, [this, k] { agregaBanda(k); });
    }
    auto* bandasButton = new QToolButton(this);
    bandasButton->setText(QStringLiteral("Bandas"));
    bandasButton->setMenu(bandas);
    // InstantPopup opens the band menu on a click instead of needing the arrow part of the button.
    bandasButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandasButton);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Cuadrícula "), bar));
    // The grid size, 0.5 to 20 mm, goes to the canvas, and pegar and duplicar read it back through
    // gridMm as their offset.
    auto* seCuadricula = new QDoubleSpinBox(bar);
    seCuadricula->setObjectName(QStringLiteral("seCuadricula"));
    seCuadricula->setAccessibleName(QStringLiteral("Cuadrícula"));
    seCuadricula->setRange(0.5, 20);
    seCuadricula->setDecimals(1);
    seCuadricula->setSingleStep(0.5);
    seCuadricula->setSuffix(QStringLiteral(" mm"));
    seCuadricula->setValue(1);
    bar->addWidget(seCuadricula);
    layout->addWidget(bar);

    auto* split = new QSplitter(this);
    campos_ = new ListaCampos(split);
    // The field list shows the columns of the report sources, resolved through the schema catalog.
    campos_->carga(camposDeFuentes(sources_, &SchemaCatalog::instance()));
    split->addWidget(campos_);
    auto* scroll = new QScrollArea(split);
    // The canvas works on doc_ itself. In this dialog, changes that add, remove or move bands or
    // elements are followed by documentChanged, and property-only changes by update.
    canvas_ = new DesignCanvas(doc_, scroll);
    connect(acAjustar, &QAction::toggled, canvas_, &DesignCanvas::setSnapToGrid);
    connect(seCuadricula, &QDoubleSpinBox::valueChanged, canvas_, &DesignCanvas::setGridMm);
    scroll->setWidget(canvas_);
    scroll->setBackgroundRole(QPalette::Dark);
    split->addWidget(scroll);

    // widgetResizable lets the side panel fill the scroll area's width and scroll only vertically
    // when the group boxes are taller than the window.
    auto* sideScroll = new QScrollArea(split);
    sideScroll->setWidgetResizable(true);
    auto* side = new QWidget(sideScroll);
    sideScroll->setWidget(side);
    auto* sideLayout = new QVBoxLayout(side);
    gbElemento_ = new QGroupBox(QStringLiteral("Elemento"), side);
    gbElemento_->setObjectName(QStringLiteral("gbElemento"));
    auto* ef = new QFormLayout(gbElemento_);
    // These six editors come from linea, so they apply on every keystroke, unlike the band,
    // sub-detail and group-by lines, which wait for editingFinished.
    edNombre_ = linea(QStringLiteral("edNombre"), QStringLiteral("Nombre"));
    edTexto_ = linea(QStringLiteral("edTexto"), QStringLiteral("Texto"));
    edFuente_ = linea(QStringLiteral("edFuente"), QStringLiteral("Tabla"));
    edCampo_ = linea(QStringLiteral("edCampo"), QStringLiteral("Campo"));
    edMascara_ = linea(QStringLiteral("edMascara"), QStringLiteral("Máscara"));
    edArchivo_ = linea(QStringLiteral("edArchivoImagen"), QStringLiteral("Archivo"));
    cbLetra_ = new QFontComboBox(this);
    cbLetra_->setObjectName(QStringLiteral("cbLetra"));
    cbLetra_->setAccessibleName(QStringLiteral("Letra"));
    seTamano_ = new QDoubleSpinBox(this);
    seTamano_->setObjectName(QStringLiteral("seTamano"));
    seTamano_->setAccessibleName(QStringLiteral("Tamaño"));
    seTamano_->setRange(4, 72);
    seTamano_->setDecimals(1);
    ckNegrita_ = new QCheckBox(QStringLiteral("Negrita"), this);
    ckNegrita_->setObjectName(QStringLiteral("ckNegrita"));
    ckCursiva_ = new QCheckBox(QStringLiteral("Cursiva"), this);
    ckCursiva_->setObjectName(QStringLiteral("ckCursiva"));
    cbAlineacion_ = new QComboBox(this);
    cbAlineacion_->setObjectName(QStringLiteral("cbAlineacion"));
    cbAlineacion_->setAccessibleName(QStringLiteral("Alineación"));
    // The index is cast straight to ReportAlign in both directions, so this item order must match
    // that enum's order.
    cbAlineacion_->addItems(
        {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    auto* marco = new QHBoxLayout;
    // Order top, left, bottom, right; cargaPropiedades fills ckMarco_ in this order and
    // aplicaPropiedades reads indices 0 to 3 the same way.
    const char* sides[] = {"Arriba", "Izquierda", "Abajo", "Derecha"};
    for (int i = 0; i < 4; ++i) {
        ckMarco_[i] = new QCheckBox(QString::fromUtf8(sides[i]), this);
        ckMarco_[i]->setObjectName(QStringLiteral("ckMarco%1").arg(i));
        marco->addWidget(ckMarco_[i]);
        connect(ckMarco_[i], &QCheckBox::toggled, this, &TfmVLMQrDesign::aplicaPropiedades);
    }
    // Position and size editors allow up to 500 mm.
    seX_ = medida(QStringLiteral("seX"), QStringLiteral("Izquierda"), 500);
    seY_ = medida(QStringLiteral("seY"), QStringLiteral("Arriba"), 500);
    seAncho_ = medida(QStringLiteral("seAncho"), QStringLiteral("Ancho"), 500);
    seAlto_ = medida(QStringLiteral("seAlto"), QStringLiteral("Alto"), 500);
    ef->addRow(QStringLiteral("Nombre"), edNombre_);
    ef->addRow(QStringLiteral("Texto"), edTexto_);
    ef->addRow(QStringLiteral("Tabla"), edFuente_);
    ef->addRow(QStringLiteral("Campo"), edCampo_);
    ef->addRow(QStringLiteral("Máscara"), edMascara_);
    auto* archivo = new QHBoxLayout;
    archivo->addWidget(edArchivo_, 1);
    auto* btImagen = new QToolButton(this);
    btImagen->setObjectName(QStringLiteral("btImagen"));
    btImagen->setText(QStringLiteral("..."));
    btImagen->setToolTip(QStringLiteral("Selecciona Imagen"));
    connect(btImagen, &QToolButton::clicked, this, &TfmVLMQrDesign::eligeImagen);
    archivo->addWidget(btImagen);
    ef->addRow(QStringLiteral("Archivo"), archivo);
    ef->addRow(QStringLiteral("Letra"), cbLetra_);
    ef->addRow(QStringLiteral("Tamaño"), seTamano_);
    ef->addRow(ckNegrita_, ckCursiva_);
    ef->addRow(QStringLiteral("Alineación"), cbAlineacion_);
    ef->addRow(QStringLiteral("Marco"), marco);
    ef->addRow(QStringLiteral("Izquierda"), seX_);
    ef->addRow(QStringLiteral("Arriba"), seY_);
    ef->addRow(QStringLiteral("Ancho"), seAncho_);
    ef->addRow(QStringLiteral("Alto"), seAlto_);
    ckCrece_ = new QCheckBox(QStringLiteral("Puede Crecer"), this);
    ckCrece_->setObjectName(QStringLiteral("ckCrece"));
    ckEncoge_ = new QCheckBox(QStringLiteral("Puede Encoger"), this);
    ckEncoge_->setObjectName(QStringLiteral("ckEncoge"));
    ef->addRow(ckCrece_, ckEncoge_);
    edVisibleSi_ = linea(QStringLiteral("edVisibleSi"), QStringLiteral("Visible si"));
    ef->addRow(QStringLiteral("Visible si"), edVisibleSi_);
    connect(ckCrece_, &QCheckBox::toggled, this, &TfmVLMQrDesign::aplicaPropiedades);
    connect(ckEncoge_, &QCheckBox::toggled, this, &TfmVLMQrDesign::aplicaPropiedades);
    sideLayout->addWidget(gbElemento_);
    // valueChanged also fires on setValue, which is why aplicaPropiedades returns early while
    // loading_ is set.
    for (QDoubleSpinBox* s : {seX_, seY_, seAncho_, seAlto_, seTamano_})
        connect(s, &QDoubleSpinBox::valueChanged, this, &TfmVLMQrDesign::aplicaPropiedades);
    connect(cbLetra_, &QFontComboBox::currentFontChanged, this, &TfmVLMQrDesign::aplicaPropiedades);
    connect(ckNegrita_, &QCheckBox::toggled, this, &TfmVLMQrDesign::aplicaPropiedades);
    connect(ckCursiva_, &QCheckBox::toggled, this, &TfmVLMQrDesign::aplicaPropiedades);
    connect(cbAlineacion_, &QComboBox::currentIndexChanged, this, &TfmVLMQrDesign::aplicaPropiedades);

    auto* gbBanda = new QGroupBox(QStringLiteral("Banda"), side);
    gbBanda->setObjectName(QStringLiteral("gbBanda"));
    auto* bf = new QFormLayout(gbBanda);
    // Band heights are limited to 250 mm.
    seAltoBanda_ = medida(QStringLiteral("seAltoBanda"), QStringLiteral("Altura de Banda"), 250);
    bf->addRow(QStringLiteral("Altura"), seAltoBanda_);
    edBandaVisibleSi_ = new QLineEdit(gbBanda);
    edBandaVisibleSi_->setObjectName(QStringLiteral("edBandaVisibleSi"));
    edBandaVisibleSi_->setAccessibleName(QStringLiteral("Banda visible si"));
    bf->addRow(QStringLiteral("Visible si"), edBandaVisibleSi_);
    // Applied only when editing finishes, to the canvas's current band; the canvas and title
    // update only when setBandVisibleIf reports a change.
    connect(edBandaVisibleSi_, &QLineEdit::editingFinished, this, [this] {
        if (loading_) return;
        if (doc_.setBandVisibleIf(canvas_->currentBand(), edBandaVisibleSi_->text())) {
            canvas_->update();
            actualizaTitulo();
        }
    });
    sideLayout->addWidget(gbBanda);

    auto* gbGrupos = new QGroupBox(QStringLiteral("Grupos"), side);
    gbGrupos->setObjectName(QStringLiteral("gbGrupos"));
    auto* gl = new QVBoxLayout(gbGrupos);
    lwGrupos_ = new QListWidget(gbGrupos);
    lwGrupos_->setObjectName(QStringLiteral("lwGrupos"));
    lwGrupos_->setAccessibleName(QStringLiteral("Grupos"));
    lwGrupos_->setMaximumHeight(90);
    gl->addWidget(lwGrupos_);
    cbColumnaGrupo_ = new QComboBox(gbGrupos);
    cbColumnaGrupo_->setObjectName(QStringLiteral("cbColumnaGrupo"));
    cbColumnaGrupo_->setAccessibleName(QStringLiteral("Columna del Grupo"));
    // Editable, so a column that is not in the list can still be typed.
    cbColumnaGrupo_->setEditable(true);
    // Offers the columns of the report's main source, or of the first source when none is set; if
    // that source cannot be found the list stays empty.
    if (const ReportSource* master =
            doc_.definition().source.isEmpty() ? sources_.first() : sources_.find(doc_.definition().source))
        cbColumnaGrupo_->addItems(master->columnNames());
    // Starts blank, so pressing Agregar without choosing a column gets the message from
    // agregaGrupo.
    cbColumnaGrupo_->setCurrentText(QString());
    gl->addWidget(cbColumnaGrupo_);
    auto* botones = new QHBoxLayout;
    const std::pair<const char*, const char*> gbotones[] = {
        {"btAgregaGrupo", "Agregar"}, {"btQuitaGrupo", "Quitar"}, {"btSubeGrupo", "Subir"}, {"btBajaGrupo", "Bajar"}};
    QPushButton* gb[4];
    for (int i = 0; i < 4; ++i) {
        gb[i] = new QPushButton(QString::fromUtf8(gbotones[i].second), gbGrupos);
        gb[i]->setObjectName(QString::fromUtf8(gbotones[i].first));
        // Push buttons in a QDialog are auto-default, so Enter in the editable combo would press
        // one of them; turning this off prevents that.
        gb[i]->setAutoDefault(false);
        botones->addWidget(gb[i]);
    }
    gl->addLayout(botones);
    // These buttons pass the current row, which is -1 when nothing is selected; the document calls
    // decide what happens with it.
    connect(gb[0], &QPushButton::clicked, this, [this] { agregaGrupo(cbColumnaGrupo_->currentText()); });
    connect(gb[1], &QPushButton::clicked, this, [this] { quitaGrupo(lwGrupos_->currentRow()); });
    connect(gb[2], &QPushButton::clicked, this, [this] { mueveGrupo(lwGrupos_->currentRow(), true); });
    connect(gb[3], &QPushButton::clicked, this, [this] { mueveGrupo(lwGrupos_->currentRow(), false); });
    // Editing an item's text renames that group. itemChanged also fires while cargaGrupos inserts
    // items, hence the loading_ guard, and a rename the document refuses is undone by reloading
    // the list.
    connect(lwGrupos_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (loading_) return;
        const int g = lwGrupos_->row(item);
        if (doc_.setGroupColumnAt(g, item->text())) refresca();
        else cargaGrupos();
    });
    sideLayout->addWidget(gbGrupos);

    auto* gbSub = new QGroupBox(QStringLiteral("Sub-Detalle"), side);
    gbSub->setObjectName(QStringLiteral("gbSubDetalle"));
    auto* sf = new QFormLayout(gbSub);
    // The three sub-detail fields are applied together, when editing of any one of them finishes.
    edSubFuente_ = new QLineEdit(gbSub);
    edSubFuente_->setObjectName(QStringLiteral("edSubFuente"));
    edSubFuente_->setAccessibleName(QStringLiteral("Tabla del Sub-Detalle"));
    edSubMaestro_ = new QLineEdit(gbSub);
    edSubMaestro_->setObjectName(QStringLiteral("edSubMaestro"));
    edSubMaestro_->setAccessibleName(QStringLiteral("Campos del Maestro"));
    edSubDetalle_ = new QLineEdit(gbSub);
    edSubDetalle_->setObjectName(QStringLiteral("edSubDetalle"));
    edSubDetalle_->setAccessibleName(QStringLiteral("Campos del Detalle"));
    sf->addRow(QStringLiteral("Tabla"), edSubFuente_);
    sf->addRow(QStringLiteral("Campos del Maestro"), edSubMaestro_);
    sf->addRow(QStringLiteral("Campos del Detalle"), edSubDetalle_);
    for (QLineEdit* e : {edSubFuente_, edSubMaestro_, edSubDetalle_})
        connect(e, &QLineEdit::editingFinished, this, &TfmVLMQrDesign::aplicaSubDetalle);
    sideLayout->addWidget(gbSub);
    // Ignores changes while loading and when no valid band is current; uses documentChanged rather
    // than update after a band height change.
    connect(seAltoBanda_, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        if (loading_ || canvas_->currentBand() < 0 || canvas_->currentBand() >= doc_.bandCount()) return;
        doc_.setBandHeight(canvas_->currentBand(), h);
        canvas_->documentChanged();
        actualizaTitulo();
    });

    auto* gbPagina = new QGroupBox(QStringLiteral("Página"), side);
    gbPagina->setObjectName(QStringLiteral("gbPagina"));
    auto* pf = new QFormLayout(gbPagina);
    edTitulo_ = new QLineEdit(gbPagina);
    edTitulo_->setObjectName(QStringLiteral("edTitulo"));
    edOrigen_ = new QLineEdit(gbPagina);
    edOrigen_->setObjectName(QStringLiteral("edOrigen"));
    edGrupo_ = new QLineEdit(gbPagina);
    edGrupo_->setObjectName(QStringLiteral("edGrupo"));
    edGrupo_->setAccessibleName(QStringLiteral("Agrupar por"));
    cbPapel_ = new QComboBox(gbPagina);
    cbPapel_->setObjectName(QStringLiteral("cbPapel"));
    cbPapel_->addItems({QStringLiteral("Carta"), QStringLiteral("A4"), QStringLiteral("Oficio")});
    cbOrientacion_ = new QComboBox(gbPagina);
    cbOrientacion_->setObjectName(QStringLiteral("cbOrientacion"));
    cbOrientacion_->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
    pf->addRow(QStringLiteral("Título"), edTitulo_);
    pf->addRow(QStringLiteral("Tabla Principal"), edOrigen_);
    pf->addRow(QStringLiteral("Agrupar por"), edGrupo_);
    pf->addRow(QStringLiteral("Papel"), cbPapel_);
    pf->addRow(QStringLiteral("Orientación"), cbOrientacion_);
    // Order left, top, right, bottom; cargaPagina and aplicaPagina use the same index order for
    // seMargen_.
    const char* margins[] = {"Margen Izquierdo", "Margen Superior", "Margen Derecho", "Margen Inferior"};
    for (int i = 0; i < 4; ++i) {
        seMargen_[i] = medida(QStringLiteral("seMargen%1").arg(i), QString::fromUtf8(margins[i]), 80);
        pf->addRow(QString::fromUtf8(margins[i]), seMargen_[i]);
        connect(seMargen_[i], &QDoubleSpinBox::valueChanged, this, &TfmVLMQrDesign::aplicaPagina);
    }
    // Title and main source apply on each keystroke. Group-by waits for editingFinished because
    // setGroupColumn can add or remove group bands, and that should not happen letter by letter.
    connect(edTitulo_, &QLineEdit::textEdited, this, &TfmVLMQrDesign::aplicaPagina);
    connect(edOrigen_, &QLineEdit::textEdited, this, &TfmVLMQrDesign::aplicaPagina);
    connect(edGrupo_, &QLineEdit::editingFinished, this, &TfmVLMQrDesign::aplicaPagina);
    connect(cbPapel_, &QComboBox::currentIndexChanged, this, &TfmVLMQrDesign::aplicaPagina);
    connect(cbOrientacion_, &QComboBox::currentIndexChanged, this, &TfmVLMQrDesign::aplicaPagina);
    sideLayout->addWidget(gbPagina);
    sideLayout->addStretch(1);
    split->addWidget(sideScroll);
    // Only the canvas pane takes extra width; the field list and the side panel keep their sizes.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 600, 320});
    layout->addWidget(split, 1);

    // Selection and band changes reload the editors; modified only refreshes the title and the
    // undo and redo state.
    connect(canvas_, &DesignCanvas::selectionChanged, this, &TfmVLMQrDesign::cargaPropiedades);
    connect(canvas_, &DesignCanvas::bandChanged, this, &TfmVLMQrDesign::cargaPropiedades);
    connect(canvas_, &DesignCanvas::modified, this, &TfmVLMQrDesign::actualizaTitulo);
    // Fills every panel from the loaded document before the first show.
    cargaPagina();
    cargaGrupos();
    cargaPropiedades();
    actualizaTitulo();
    resize(1100, 760);
}

// Builds the title from the caption, the file name and " *" while modified, for example "Diseño de
// Reporte. ventas.QR2 *", and mirrors it into the accessible name.
void TfmVLMQrDesign::actualizaTitulo() {
    acDeshacer_->setEnabled(doc_.canUndo());
    acRehacer_->setEnabled(doc_.canRedo());
    setWindowTitle(kCaption + QStringLiteral(". ") + QFileInfo(path_).fileName() +
                   (doc_.modified() ? QStringLiteral(" *") : QString()));
    setAccessibleName(windowTitle());
}

// Copies the selected element into the editors. With no selection the group is disabled and a
// default ReportElement fills it, so values from an earlier element are not left showing. loading_
// stops the setters' signals from writing back.
void TfmVLMQrDesign::cargaPropiedades() {
    loading_ = true;
    const ReportElement* e = doc_.element(canvas_->selection());
    gbElemento_->setEnabled(e != nullptr);
    const ReportElement blank;
    const ReportElement& el = e ? *e : blank;
    edNombre_->setText(el.name);
    edTexto_->setText(el.text);
    edFuente_->setText(el.source);
    edCampo_->setText(el.column);
    edMascara_->setText(el.mask);
    edArchivo_->setText(el.file);
    cbLetra_->setCurrentFont(QFont(el.font.family));
    seTamano_->setValue(el.font.size);
    ckNegrita_->setChecked(el.font.bold);
    ckCursiva_->setChecked(el.font.italic);
    // The enum value becomes the combo index, which relies on the item order set in the
    // constructor.
    cbAlineacion_->setCurrentIndex(int(el.align));
    const bool frame[4] = {el.frame.top, el.frame.left, el.frame.bottom, el.frame.right};
    for (int i = 0; i < 4; ++i)
        ckMarco_[i]->setChecked(frame[i]);
    seX_->setValue(el.x);
    seY_->setValue(el.y);
    seAncho_->setValue(el.width);
    seAlto_->setValue(el.height);
    ckCrece_->setChecked(el.canGrow);
    ckEncoge_->setChecked(el.canShrink);
    edVisibleSi_->setText(el.visibleIf);
    const int band = canvas_->currentBand();
    // The band editors are enabled only when the canvas's current band is a valid index; otherwise
    // the height keeps its old value and the visible-if text is cleared.
    const bool hasBand = band >= 0 && band < doc_.bandCount();
    seAltoBanda_->setEnabled(hasBand);
    edBandaVisibleSi_->setEnabled(hasBand);
    if (hasBand) seAltoBanda_->setValue(doc_.band(band).height);
    edBandaVisibleSi_->setText(hasBand ? doc_.band(band).visibleIf : QString());
    loading_ = false;
}

// Takes a copy of the selected element, overwrites every editable field from the widgets, and
// submits the whole element. A change in any one widget therefore rewrites all fields, and the
// canvas and title update only when setElement reports a change.
void TfmVLMQrDesign::aplicaPropiedades() {
    if (loading_) return;
    const ReportElement* current = doc_.element(canvas_->selection());
    if (!current) return;
    ReportElement e = *current;
    e.name = edNombre_->text();
    e.text = edTexto_->text();
    e.source = edFuente_->text();
    e.column = edCampo_->text();
    e.mask = edMascara_->text();
    // Only the name part is kept, so "C:/fotos/logo.png" is stored as "logo.png".
    e.file = QFileInfo(edArchivo_->text()).fileName(); // images come from the data folder only
    e.font.family = cbLetra_->currentFont().family();
    e.font.size = seTamano_->value();
    e.font.bold = ckNegrita_->isChecked();
    e.font.italic = ckCursiva_->isChecked();
    // currentIndex is -1 when the combo has no current item; max maps that to 0, the first enum
    // value.
    e.align = ReportAlign(std::max(0, cbAlineacion_->currentIndex()));
    e.frame.top = ckMarco_[0]->isChecked();
    e.frame.left = ckMarco_[1]->isChecked();
    e.frame.bottom = ckMarco_[2]->isChecked();
    e.frame.right = ckMarco_[3]->isChecked();
    e.x = seX_->value();
    e.y = seY_->value();
    e.width = seAncho_->value();
    e.height = seAlto_->value();
    e.canGrow = ckCrece_->isChecked();
    e.canShrink = ckEncoge_->isChecked();
    e.visibleIf = edVisibleSi_->text().trimmed();
    if (doc_.setElement(canvas_->selection(), e)) {
        canvas_->update();
        actualizaTitulo();
    }
}

// Shows the page setup and sub-detail under loading_. Agrupar por shows only the first group's
// column; every group appears in lwGrupos_.
void TfmVLMQrDesign::cargaPagina() {
    loading_ = true;
    const ReportDefinition& d = doc_.definition();
    edTitulo_->setText(d.title);
    edOrigen_->setText(d.source);
    edGrupo_->setText(d.groups.empty() ? QString() : d.groups.front().column);
    cbPapel_->setCurrentIndex(int(d.page.paper));
    cbOrientacion_->setCurrentIndex(int(d.page.orientation));
    const double m[4] = {d.page.marginLeft, d.page.marginTop, d.page.marginRight, d.page.marginBottom};
    for (int i = 0; i < 4; ++i)
        seMargen_[i]->setValue(m[i]);
    edSubFuente_->setText(d.subDetail.source);
    // Keys are shown comma-separated, the format that aplicaSubDetalle splits back into lists.
    edSubMaestro_->setText(d.subDetail.masterKeys.join(QStringLiteral(", ")));
    edSubDetalle_->setText(d.subDetail.detailKeys.join(QStringLiteral(", ")));
    loading_ = false;
}

// Rebuilds the group list from the document and restores the previous row, clamped to the new
// count: row 3 with two groups becomes row 1, and row -1 becomes 0.
void TfmVLMQrDesign::cargaGrupos() {
    loading_ = true;
    const int row = lwGrupos_->currentRow();
    lwGrupos_->clear();
    for (const ReportGroup& g : doc_.definition().groups) {
        auto* item = new QListWidgetItem(g.column, lwGrupos_);
        // Editable items let a group be renamed in place through the itemChanged handler.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (lwGrupos_->count() > 0) lwGrupos_->setCurrentRow(std::clamp(row, 0, lwGrupos_->count() - 1));
    loading_ = false;
}

// Full reload after changes that can touch any panel: undo, redo, groups and sub-detail.
void TfmVLMQrDesign::refresca() {
    canvas_->documentChanged();
    cargaPagina();
    cargaGrupos();
    cargaPropiedades();
    actualizaTitulo();
}

// Builds a sub-detail from the three fields and stores it only when the master and detail key
// lists have the same length.
void TfmVLMQrDesign::aplicaSubDetalle() {
    if (loading_) return;
    // Splits on commas, trims, and drops blank keys: "A, ,B" gives ["A", "B"].
    const auto lista = [](const QString& text) {
        QStringList out;
        for (const QString& k : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!k.trimmed().isEmpty()) out << k.trimmed();
        return out;
    };
    ReportSubDetail sub;
    sub.source = edSubFuente_->text().trimmed();
    sub.masterKeys = lista(edSubMaestro_->text());
    sub.detailKeys = lista(edSubDetalle_->text());
    // While the sub-detail counts as active and either key list is empty, it returns without a
    // message so the user can finish typing.
    if (sub.active() && (sub.masterKeys.isEmpty() || sub.detailKeys.isEmpty())) return; // still being typed
    // Master "A,B" with detail "X" is rejected and nothing is stored. Two empty lists match, so
    // clearing all three fields stores an empty sub-detail.
    if (sub.masterKeys.size() != sub.detailKeys.size()) {
        ctx_.ui.error(QStringLiteral("Indique tantos Campos del Detalle como Campos del Maestro"));
        return;
    }
    doc_.setSubDetail(sub);
    refresca();
}

// Panels reload only when the document actually undid something.
void TfmVLMQrDesign::deshacer() {
    if (!doc_.undo()) return;
    refresca();
}

void TfmVLMQrDesign::rehacer() {
    if (!doc_.redo()) return;
    refresca();
}

// The copy goes into portapapeles_, this dialog's own clipboard; copying with nothing selected
// keeps the previous contents.
void TfmVLMQrDesign::copiar() {
    if (canvas_->selectedRefs().empty()) return;
    portapapeles_ = doc_.copyElements(canvas_->selectedRefs());
}

// Pastes into the current band, offset by one grid step on both axes (a 1 mm grid moves it 1 mm
// right and 1 mm down), then selects the pasted elements and loads them into the editors.
void TfmVLMQrDesign::pegar() {
    int band = canvas_->currentBand();
    if (portapapeles_.empty() || band < 0 || band >= doc_.bandCount()) return;
    const double step = canvas_->gridMm();
    const std::vector<DesignRef> pasted = doc_.paste(band, portapapeles_, QPointF(step, step));
    canvas_->documentChanged();
    canvas_->setSelection(pasted);
    cargaPropiedades();
    actualizaTitulo();
}

// Duplicates the selection with the same one-grid-step offset as pegar and selects the copies.
void TfmVLMQrDesign::duplicar() {
    if (canvas_->selectedRefs().empty()) return;
    const double step = canvas_->gridMm();
    const std::vector<DesignRef> copies = doc_.duplicate(canvas_->selectedRefs(), QPointF(step, step));
    canvas_->documentChanged();
    canvas_->setSelection(copies);
    cargaPropiedades();
    actualizaTitulo();
}

// The selection is cleared before documentChanged, so the canvas holds no references to removed
// elements when it redraws.
void TfmVLMQrDesign::eliminar() {
    if (canvas_->selectedRefs().empty()) return;
    doc_.removeElements(canvas_->selectedRefs());
    canvas_->setSelection({});
    canvas_->documentChanged();
    cargaPropiedades();
    actualizaTitulo();
}

// Redraws and reloads only when align reports that something moved.
void TfmVLMQrDesign::alinea(ReportDesignDocument::Align how) {
    if (doc_.align(canvas_->selectedRefs(), how)) {
        canvas_->update();
        cargaPropiedades();
        actualizaTitulo();
    }
}

void TfmVLMQrDesign::igualaTamano(bool ancho, bool alto) {
    // The element shown in the editor (the last one picked) gives its size to the others.
    std::vector<DesignRef> refs = canvas_->selectedRefs();
    if (refs.size() < 2) return;
    // Rotates the last ref to the front: [a, b, c] becomes [c, a, b].
    std::rotate(refs.rbegin(), refs.rbegin() + 1, refs.rend());
    if (doc_.sameSize(refs, ancho, alto)) {
        canvas_->update();
        cargaPropiedades();
        actualizaTitulo();
    }
}

// Each step multiplies by 1.25 (1.0, 1.25, 1.5625); alejar divides by the same factor, so one step
// in and one out returns to the start.
void TfmVLMQrDesign::acercar() {
    canvas_->setZoom(canvas_->zoom() * 1.25);
}

void TfmVLMQrDesign::alejar() {
    canvas_->setZoom(canvas_->zoom() / 1.25);
}

void TfmVLMQrDesign::zoomNormal() {
    canvas_->setZoom(1.0);
}

// Returns the new group's index, or -1 for a blank column, and selects the new row after the full
// reload.
int TfmVLMQrDesign::agregaGrupo(const QString& column) {
    if (column.trimmed().isEmpty()) {
        ctx_.ui.message(QStringLiteral("Indique la columna del Grupo"));
        return -1;
    }
    const int g = doc_.addGroup(column);
    refresca();
    lwGrupos_->setCurrentRow(g);
    return g;
}

// Clears the current band and the selection, since the removed group's bands may no longer exist.
void TfmVLMQrDesign::quitaGrupo(int group) {
    if (!doc_.removeGroup(group)) return;
    canvas_->setCurrentBand(-1);
    canvas_->select({});
    refresca();
}

// Outward moves a group toward index 0, and the list selection follows it: row 2 moved outward
// becomes row 1.
void TfmVLMQrDesign::mueveGrupo(int group, bool outward) {
    if (!doc_.moveGroup(group, outward)) return;
    refresca();
    lwGrupos_->setCurrentRow(outward ? group - 1 : group + 1);
}

// Stores only the image's file name in the selected Image element. It returns false for a
// non-image selection, an empty path, or a file outside the data folder, and true otherwise, even
// when setElement finds nothing to change.
bool TfmVLMQrDesign::asignaImagen(const QString& path) {
    const DesignRef ref = canvas_->selection();
    const ReportElement* e = doc_.element(ref);
    if (!e || e->kind != ReportElementKind::Image || path.isEmpty()) return false;
    // The report reads images by name from the data folder: a file elsewhere (or reached
    // through a link out of it) would print nothing on another computer.
    const QFileInfo file(path);
    // canonicalPath resolves links and is empty for a folder that does not exist, and an empty
    // folder refuses every file.
    const QString folder = QDir(ctx_.dataFolder()).canonicalPath();
    // Compares the file's real, link-resolved directory with the data folder itself, so files in
    // subfolders are refused too.
    if (!file.exists() || folder.isEmpty() || QFileInfo(file.canonicalFilePath()).absolutePath() != folder) {
        ctx_.ui.error(QStringLiteral("La Imagen debe estar en la carpeta del programa: ") + ctx_.dataFolder());
        return false;
    }
    ReportElement next = *e;
    next.file = file.fileName();
    if (doc_.setElement(ref, next)) {
        canvas_->update();
        actualizaTitulo();
    }
    cargaPropiedades();
    return true;
}

// Opens the file dialog in the data folder, only for an Image element; a cancelled dialog returns
// an empty string and changes nothing.
void TfmVLMQrDesign::eligeImagen() {
    const ReportElement* e = doc_.element(canvas_->selection());
    if (!e || e->kind != ReportElementKind::Image) return;
    const QString chosen =
        shell_->eligeArchivo(this, QStringLiteral("Selecciona Imagen"), ctx_.dataFolder(),
                             QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!chosen.isEmpty()) asignaImagen(chosen);
}

// Rebuilds the page setup, title, main source and group column from the widgets whenever any of
// those widgets changes, then redraws and reloads.
void TfmVLMQrDesign::aplicaPagina() {
    if (loading_) return;
    ReportPageSetup p = doc_.definition().page;
    p.paper = ReportPaper(std::max(0, cbPapel_->currentIndex()));
    p.orientation = ReportOrientation(std::max(0, cbOrientacion_->currentIndex()));
    p.marginLeft = seMargen_[0]->value();
    p.marginTop = seMargen_[1]->value();
    p.marginRight = seMargen_[2]->value();
    p.marginBottom = seMargen_[3]->value();
    doc_.setPageSetup(p);
    doc_.setTitle(edTitulo_->text());
    doc_.setSource(edOrigen_->text().trimmed());
    // The band count before and after setGroupColumn shows whether group bands were added or
    // removed.
    const int bands = doc_.bandCount();
    doc_.setGroupColumn(edGrupo_->text());
    if (doc_.bandCount() != bands) { // group bands went away: what was selected may be gone
        canvas_->setCurrentBand(-1);
        canvas_->select({});
    }
    canvas_->documentChanged();
    cargaGrupos();
    cargaPropiedades();
    actualizaTitulo();
}

// Only sets the pending kind on the canvas and gives it focus; the element is not created here.
void TfmVLMQrDesign::agrega(ReportElementKind kind) {
    canvas_->setPendingKind(kind);
    canvas_->setFocus();
}

// Group bands need a group first, so the user is sent to Agrupar por. Otherwise the band is
// ensured, the canvas and group list refresh, and the band becomes current.
void TfmVLMQrDesign::agregaBanda(ReportBandKind kind) {
    if ((kind == ReportBandKind::GroupHeader || kind == ReportBandKind::GroupFooter) &&
        doc_.definition().groups.empty()) {
        ctx_.ui.message(QStringLiteral("Indique primero el campo en \"Agrupar por\""));
        edGrupo_->setFocus();
        return;
    }
    const int band = doc_.ensureBand(kind, 0);
    canvas_->documentChanged();
    cargaGrupos();
    canvas_->setCurrentBand(band);
    actualizaTitulo();
}

// Saves to path_; on failure it shows the error, leaves the title as it was, and returns false.
bool TfmVLMQrDesign::graba() {
    const ReportFileResult r = doc_.save(path_);
    if (!r.ok) {
        ctx_.ui.error(r.error);
        return false;
    }
    actualizaTitulo();
    return true;
}

// Accepts only a valid report file name, saves it in the data folder, and restores path_ if saving
// fails, so the title and later saves still point at the previous file.
bool TfmVLMQrDesign::grabaEn(const QString& fileName) {
    const QString name = fileName.trimmed();
    if (name.isEmpty() || !nombreReporteValido(name)) {
        ctx_.ui.error(QStringLiteral("El Archivo de Reporte debe ser un nombre de archivo de la carpeta del "
                                     "programa: ") +
                      fileName);
        return false;
    }
    const QString previous = path_;
    path_ = archivoReporte(ctx_.dataFolder(), name);
    if (!graba()) {
        path_ = previous;
        return false;
    }
    return true;
}

// The chosen file must sit directly in the data folder. A name without an extension gets .QR2, so
// "ventas" becomes "ventas.QR2", and grabaEn then checks the name again.
bool TfmVLMQrDesign::grabaComo() {
    QString filter;
    QString chosen =
        shell_->eligeArchivoGuardar(this, QStringLiteral("Grabar Reporte Como"), ctx_.dataFolder(),
                                    QStringLiteral("Reportes (*.QR2)"), &filter);
    if (chosen.isEmpty()) return false;
    // Definitions live in the data folder, where the catalog finds them by name.
    if (QFileInfo(chosen).absoluteDir().canonicalPath() != QDir(ctx_.dataFolder()).canonicalPath()) {
        ctx_.ui.error(QStringLiteral("Los Reportes se graban en la carpeta del programa: ") +
                      ctx_.dataFolder());
        return false;
    }
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".QR2");
    return grabaEn(QFileInfo(chosen).fileName());
}

// Works on a copy of the definition, so the markers filled in from fill_ never reach the designed
// document. The layout uses the data folder and the context clock's current time.
void TfmVLMQrDesign::preliminar() {
    ReportDefinition def = doc_.definition();
    aplicaMarcadores(def, fill_);
    ReportLayoutOptions options;
    options.dataFolder = ctx_.dataFolder();
    options.now = ctx_.reloj.ahora();
    ReportDocument document = layoutReport(def, sources_, options);
    const QString title = def.title;
    // The preview lives on this stack frame, so muestraPreliminar must finish with it before
    // returning.
    TfmVistaPreliminar preview(ctx_, std::move(document), std::move(def), sources_, title, this);
    preview.setShell(shell_);
    muestraPreliminar(preview);
}

void TfmVLMQrDesign::reject() {
    // Cancel drops the drawing with the window.
    if (doc_.modified() && !preguntaGrabarCambios(ctx_.ui, kCaption, [this] { return graba(); })) return;
    // Reached only when nothing changed or preguntaGrabarCambios returned true; when it returns
    // false the dialog stays open.
    QDialog::reject();
}

} // namespace krv3
