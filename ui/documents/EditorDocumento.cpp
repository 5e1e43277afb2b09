/*
 * Provides the shared machinery for a document editor with a header record, its lines and one or
 * more levels of account distribution. The header dataset doc_ is the master of the lines and of
 * the first level, linked through the key fields in def_.clave. ed_ coordinates editing across all
 * these datasets, and marco_ drives navigation over a list. Widget builders place captioned fields
 * on a grid and push loaders, which cargaCaptura runs to refresh boxes, lists and labels from
 * doc_. After a line is saved, a line or row is deleted, or the last level is saved, relee
 * re-reads the header and details while keeping the current rows. Picker dialogs run through
 * ejecuta.
 */
#include "ui/documents/EditorDocumento.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/ListCursor.h"
#include "core/data/RegUsuario.h"
#include "ui/catalogs/TfmSelecProv.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/NivelesCuenta.h"
#include "ui/contracts/TfmSelecContrato.h"
#include "ui/orders/DialogoLinea.h"
#include "ui/session/TfmSeleccion.h"
#include "ui/works/TfmSelecObra.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The lines follow the header through the key fields in def_.clave.
EditorDocumento::EditorDocumento(AppContext& ctx, Definicion def, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), def_(std::move(def)), doc_(ctx, def_.tablaEncabezado),
      lineas_(ctx, def_.tablaLineas), ed_(ctx, doc_, def_.nombre) {
    lineas_.setMaster(&doc_, def_.clave);
}

// The line window is created lazily in ventanaLineaNueva and deleted here.
EditorDocumento::~EditorDocumento() {
    delete linea_;
}

// A function set in ejecuta_ replaces exec() for every dialog this editor runs, and it is also
// passed to the line window; true means the dialog was accepted.
bool EditorDocumento::ejecuta(QDialog& d) {
    return ejecuta_ ? ejecuta_(d) : d.exec() == QDialog::Accepted;
}

// Registers the lines and every level with ed_. Each level's save is routed to grabaNivel and the
// header's save to grabaEncabezado, and any change refreshes the window. Insert on the frame
// starts a new document and Post saves the header. binder_ must exist before this is called.
void EditorDocumento::instalaMarco(ListCursor* lista, QLineEdit* primerCampo, std::function<void()> alFaltar) {
    ed_.agregaDataset(lineas_);
    for (int n = 0; n < niveles(); ++n) {
        ed_.agregaDataset(nivel(n));
        ed_.setGrabacion(nivel(n), [this, n](QString*) { return grabaNivel(n); });
    }
    ed_.setGrabacion(doc_, [this](QString* campo) { return grabaEncabezado(campo); });
    ed_.setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    marco_->setCursor(lista, def_.clave, std::move(alFaltar));
    marco_->setAccion(Navigator::Insert, [this] { nueva(); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->setPrimerCampo(primerCampo);
}

// Filters the header by every key field, in def_.clave order, and binds clave's values in that
// same order: keys A and B give "A = ? AND B = ?". clave must hold one value per key field.
void EditorDocumento::abreEncabezado(const QVariantList& clave) {
    QStringList condicion;
    for (const QString& c : def_.clave)
        condicion << c + QStringLiteral(" = ?");
    Binds b;
    for (const QVariant& v : clave)
        b << v;
    doc_.open(condicion.join(QStringLiteral(" AND ")), b);
}

bool EditorDocumento::muestraClave(const QVariantList& clave) {
    // A read error, or a key that matches no header, returns false. Otherwise the details are
    // opened and the window is refreshed.
    if (!ed_.preguntaGraba()) return true;
    try {
        abreEncabezado(clave);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    if (doc_.isEmpty()) return false;
    abreDetalles();
    refresca();
    return true;
}

void EditorDocumento::abreDetalles() {
    try {
        // No extra condition is given. Lines sort by Orden, and a level without an entry in
        // def_.ordenes gets no sort order.
        lineas_.open(QString(), {}, {L("Orden")});
        for (int n = 0; n < niveles(); ++n)
            nivel(n).open(QString(), {}, n < int(def_.ordenes.size()) ? def_.ordenes[n] : QStringList());
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    gridLineas_->aplicaColumnas();
    gridLineas_->view()->setColumnWidth(1, 250);
    for (DatasetGrid* g : grids_)
        g->aplicaColumnas();
}

void EditorDocumento::relee() {
    // The roll-ups rewrote the header and the upper levels: read them again, keeping the rows.
    if (!hayDocumento() || doc_.text(def_.clave.first()).isEmpty() || doc_.isEditing() || lineas_.isEditing()) {
        // Re-opening while any dataset is editing would lose its pending changes. In that case, or
        // when no header is stored, the window is only refreshed.
        refresca();
        return;
    }
    for (int n = 0; n < niveles(); ++n)
        if (nivel(n).isEditing()) {
            refresca();
            return;
        }
    QVariantList clave;
    for (const QString& c : def_.clave)
        clave << doc_.value(c);
    const QStringList porLinea = {L("Orden")};
    QVariantList linea;
    // The current line is remembered by its Orden, and each level by its def_.posiciones fields. A
    // dataset with no current row (recNo() < 0) is not relocated afterwards.
    if (lineas_.recNo() >= 0) linea << lineas_.value(porLinea.first());
    std::vector<QVariantList> posiciones(niveles());
    for (int n = 0; n < niveles(); ++n) {
        if (nivel(n).recNo() < 0) continue;
        for (const QString& c : def_.posiciones[n])
            posiciones[n] << nivel(n).value(c);
    }
    try {
        abreEncabezado(clave);
        abreDetalles();
        if (!linea.isEmpty()) lineas_.locate(porLinea, linea);
        for (int n = 0; n < niveles(); ++n)
            if (!posiciones[n].isEmpty()) nivel(n).locate(def_.posiciones[n], posiciones[n]);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresca();
}

bool EditorDocumento::graba() {
    if (!doc_.isEditing()) return true;
    // binder_ moves the boxes into doc_ and stores them through grabaEncabezado; false means
    // storing failed.
    if (!binder_->graba(ctx_.ui, [this](QString* campo) { return grabaEncabezado(campo); })) return false;
    refresca();
    return true;
}

bool EditorDocumento::grabaEncabezado(QString* campo) {
    // This is read before storing, because storing ends the insert state.
    const bool nueva = doc_.state() == Dataset::State::Insert;
    // Storing the header must not read the lines and the distribution again.
    lineas_.setMaster(nullptr, {});
    nivel(0).setMaster(nullptr, {});
    const bool grabada = grabaRegistro(doc_, ctx_, def_.errorGrabar, campo);
    // The master links are restored whether or not storing succeeded.
    lineas_.setMaster(&doc_, def_.clave);
    nivel(0).setMaster(&doc_, def_.clave);
    if (!grabada) return false;
    // A new document is re-opened by its key, so the header and its details are read back as
    // stored.
    if (nueva) {
        QVariantList clave;
        for (const QString& c : def_.clave)
            clave << doc_.value(c);
        abreEncabezado(clave);
        abreDetalles();
    }
    // Other windows are told that this table changed, and the list cursor moves to this document.
    ctx_.avisos.anuncia({doc_.table().name});
    marco_->localizaEnLista();
    return true;
}

void EditorDocumento::mueve(Navigator::Button b) {
    marco_->mueve(Navigator::paso(b));
}

void EditorDocumento::cargaCaptura() {
    // The look-up lists follow the office and the area first, so the binder finds their values.
    for (auto& f : loaders_)
        f();
    binder_->refresh();
    // A text longer than its box is read from its start; the box being typed in keeps its cursor.
    for (QLineEdit* e : header_->findChildren<QLineEdit*>())
        if (e->parentWidget() == header_ && !e->hasFocus()) e->setCursorPosition(0);
}

bool EditorDocumento::editaEncabezado() {
    try {
        // If the header is already editing, there is nothing to do, and an empty header starts a
        // new document. Abort means that entering edit was refused, and a database error is
        // reported; both return false.
        if (doc_.isEditing()) return true;
        if (doc_.isEmpty()) return nueva();
        doc_.edit();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
}

bool EditorDocumento::enInsercion(const QString& texto) {
    // Returns true, after a beep and the message, while the header has not been stored yet.
    // Callers use it to refuse actions that need a stored document.
    if (doc_.state() != Dataset::State::Insert) return false;
    ctx_.ui.beep();
    ctx_.ui.message(texto);
    return true;
}

void EditorDocumento::cancelaConMotivo(int derecho, const QString& estatus, const QString& rechazo,
                                       const std::function<bool(const QString& motivo)>& cancela) {
    // Checks run in order: the access right, a loaded document with a company, no pending header
    // edit, and a processed document whose Estatus equals estatus. Only the last check shows
    // rechazo. A cancelled or empty reason stops the cancellation. Only when cancela succeeds is
    // the document re-read and relocated in the list.
    if (!VerificaAcceso(ctx_.usuario, derecho, ctx_.ui)) return;
    if (!hayDocumento() || doc_.text(QStringLiteral("Cia")).isEmpty()) return;
    if (editando()) return;
    if (!doc_.flag(QStringLiteral("Procesada")) || doc_.text(QStringLiteral("Estatus")) != estatus) {
        ctx_.ui.beep();
        ctx_.ui.message(rechazo);
        return;
    }
    TfmSelecMotivoC p(ctx_, this);
    if (!ejecuta(p)) return;
    const QString motivo = p.valor().toString();
    if (motivo.isEmpty()) return;
    if (cancela(motivo)) {
        relee();
        marco_->localizaEnLista();
    }
}

bool EditorDocumento::editando() {
    if (!doc_.isEditing()) return false;
    ctx_.ui.beep();
    ctx_.ui.message(def_.enEdicion);
    return true;
}

// ------------------------------------------------------------------ supplier, work, contract

void EditorDocumento::aplicaProveedor(bool alSalir) {
    // aplicandoProveedor_ stops a nested call while this one writes into the header and refreshes
    // the boxes, and the scope guard clears it on every exit, exceptions included. Nothing is done
    // unless the header is in edit.
    if (aplicandoProveedor_ || !doc_.isEditing()) return;
    aplicandoProveedor_ = true;
    const auto fin = qScopeGuard([this] { aplicandoProveedor_ = false; });
    const QString oficina = cbOficina_->currentText();
    QString clave = edProveedor_->text();
    const auto leeProveedor = [this](const QString& of, const QString& k) {
        return ctx_.db.exec(def_.sqlProveedor, {of, k});
    };
    try {
        QSqlQuery q = leeProveedor(oficina, clave);
        bool hallado = q.next();
        // On leaving the box, a key that matched nothing but parses as an integer is retried after
        // padding by rellenaProveedor. The padded key is stored in the header when it matches.
        if (!hallado && alSalir) {
            bool numero = false;
            clave.trimmed().toLongLong(&numero);
            if (numero) {
                const QString rellena = rellenaProveedor(clave);
                q = leeProveedor(oficina, rellena);
                hallado = q.next();
                if (hallado) {
                    clave = rellena;
                    doc_.setValue(L("Proveedor"), clave);
                }
            }
        }
        if (!hallado) {
            limpiaProveedor();
        } else if (q.value(4).toInt() == 0) {
            ctx_.ui.beep();
            ctx_.ui.message(L("Proveedor Inactivo. No Factible..."));
            limpiaProveedor();
        } else {
            tomaProveedor(q);
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    // refresca() rewrites the box, so the cursor is put back afterwards, clamped to the length of
    // the new text.
    const int cursor = edProveedor_->cursorPosition();
    refresca();
    edProveedor_->setCursorPosition(std::min(cursor, int(edProveedor_->text().size())));
}

QVariantMap EditorDocumento::eligeProveedor(const QString& titulo) {
    TfmSelecProv p(ctx_, this);
    if (!titulo.isEmpty()) p.setWindowTitle(titulo);
    // With no document loaded and none being entered, the picker starts on the default office.
    p.setOficina(doc_.isEmpty() && !doc_.isEditing() ? ctx_.parametros.OficinaDefault : doc_.text(L("Oficina")));
    if (!ejecuta(p)) return {};
    const QVariantMap s = p.seleccion();
    // Returns an empty map when the picker was cancelled, chose nothing, or the header could not
    // enter edit. Otherwise the header's supplier key and name are set from Clave and Empresa.
    if (s.isEmpty() || !editaEncabezado()) return {};
    doc_.setValue(L("Proveedor"), s.value(L("Clave")));
    doc_.setValue(L("ProveedorNombre"), s.value(L("Empresa")));
    return s;
}

QVariantMap EditorDocumento::eligeContrato(QString* proveedor, QVariant* obra) {
    TfmSelecContrato p(ctx_, this);
    p.setCia(doc_.text(L("Cia")));
    p.setOficina(doc_.text(L("Oficina")));
    // Only open contracts of the document's company and office are offered, and only those of its
    // supplier when it has one. *proveedor receives the supplier held before the choice, for use
    // by tomaProveedorDeContrato.
    p.setEstatus(L("ABIERTO"));
    *proveedor = doc_.text(L("Proveedor"));
    if (!proveedor->isEmpty()) p.setProveedor(*proveedor);
    if (!ejecuta(p)) return {};
    const QVariantMap s = p.seleccion();
    if (s.isEmpty() || !editaEncabezado()) return {};
    // obra may be null. When it is given, it receives the work chosen under the contract, or a
    // null value when that contract has no works.
    if (obra) *obra = p.obra(L("Obra"));
    return s;
}

void EditorDocumento::tomaProveedorDeContrato(const QString& proveedorAntes, const QVariantMap& contrato) {
    // A supplier already on the document is kept. An empty one takes the contract's supplier,
    // which is pushed to the boxes and validated as on leaving the supplier box.
    if (proveedorAntes.isEmpty()) {
        doc_.setValue(L("Proveedor"), contrato.value(L("Proveedor")));
        binder_->refresh();
        aplicaProveedor(true);
    }
    refresca();
    enfocaFecha();
}

void EditorDocumento::enfocaFecha() {
    // Does nothing when the header has no date box named deFecha.
    if (auto* f = header_->findChild<CampoFecha*>(QStringLiteral("deFecha"))) {
        f->setFocus();
        f->selectAll();
    }
}

// ------------------------------------------------------------------ lines

DialogoLinea* EditorDocumento::ventanaLineaNueva() {
    // The window is built once and reused, and each stored line re-reads the document so the
    // roll-up shows. Its read-only state follows Procesada on every call.
    if (!linea_) {
        linea_ = creaLinea();
        linea_->setEjecutaDialogo(ejecuta_);
        connect(linea_, &DialogoLinea::lineaGrabada, this, [this] { relee(); });
    }
    linea_->setSoloLectura(doc_.flag(L("Procesada")));
    return linea_;
}

DialogoLinea* EditorDocumento::agregaLineaBase(const QString& noGrabada) {
    // Returns null when the header is unstored, missing or processed, or when saving the header's
    // pending edits fails.
    if (enInsercion(noGrabada) || !hayDocumento() || doc_.text(def_.clave.first()).isEmpty()) return nullptr;
    if (doc_.flag(L("Procesada"))) return nullptr;
    if (doc_.isEditing() && !graba()) return nullptr;
    DialogoLinea* w = ventanaLineaNueva();
    w->show();
    w->nueva();
    return w;
}

DialogoLinea* EditorDocumento::abreLineaBase(const QString& noGrabada) {
    // Returns null while the header is unstored or has no lines; refresh() shows the current line.
    if (enInsercion(noGrabada) || lineas_.isEmpty()) return nullptr;
    DialogoLinea* w = ventanaLineaNueva();
    w->refresh();
    w->show();
    return w;
}

void EditorDocumento::borraLinea() {
    // A processed document keeps its lines. An Abort from remove() is swallowed as a refused
    // delete, and once the user confirms, the document is re-read in every case.
    if (enInsercion() || lineas_.isEmpty() || doc_.flag(L("Procesada"))) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Producto ?"), def_.titulo)) return;
    try {
        lineas_.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("No es Posible Registrar Producto..."), e, &lineas_);
    }
    relee();
}

// ------------------------------------------------------------------ distribution

bool EditorDocumento::eligeCuenta(int nivelCuenta, const QString& obra, const Dataset& cuentas,
                                  const Dataset& subCuentas, QVariantMap* s) {
    const QString liga = doc_.text(L("Liga"));
    // Liga chooses the catalogue: OBRA uses the work's account pickers and CONTRATO the
    // contract's. nivelCuenta 0, 1 and 2 select the account, sub-account and sub-sub-account
    // picker, with the parent codes taken from the current rows of cuentas and subCuentas. Any
    // other Liga, or a cancelled picker, gives false and leaves *s untouched.
    if (liga == QLatin1String("OBRA")) {
        std::unique_ptr<TfmSelecObraCuenta> p;
        if (nivelCuenta == 0) p = std::make_unique<TfmSelecObraCta>(ctx_, this);
        if (nivelCuenta == 1) p = std::make_unique<TfmSelecObraSCta>(ctx_, this);
        if (nivelCuenta == 2) p = std::make_unique<TfmSelecObraSSCta>(ctx_, this);
        p->setOficina(doc_.text(L("Oficina")));
        p->setObra(obra);
        if (nivelCuenta >= 1) p->setCuenta(cuentas.text(L("Cuenta")));
        if (nivelCuenta >= 2) p->setSubCuenta(subCuentas.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        *s = p->seleccion();
        return true;
    }
    if (liga == QLatin1String("CONTRATO")) {
        std::unique_ptr<TfmSelecContratoCuenta> p;
        if (nivelCuenta == 0) p = std::make_unique<TfmSelecContratoCta>(ctx_, this);
        if (nivelCuenta == 1) p = std::make_unique<TfmSelecContratoSCta>(ctx_, this);
        if (nivelCuenta == 2) p = std::make_unique<TfmSelecContratoSSCta>(ctx_, this);
        p->setCia(doc_.text(L("Cia")));
        p->setOficina(doc_.text(L("Oficina")));
        p->setContrato(doc_.text(L("Contrato")));
        p->setObra(obra);
        if (nivelCuenta >= 1) p->setCuenta(cuentas.text(L("Cuenta")));
        if (nivelCuenta >= 2) p->setSubCuenta(subCuentas.text(L("SubCuenta")));
        if (!ejecuta(*p)) return false;
        *s = p->seleccion();
        return true;
    }
    return false;
}

bool EditorDocumento::insertaRenglon(Dataset& ds, const std::function<void(Dataset&)>& llena) {
    // An Abort while filling cancels the new row. A row that fails to store gives a beep and is
    // cancelled. Either way the window is refreshed.
    try {
        ds.append();
        llena(ds);
    } catch (const Abort&) {
        if (ds.isEditing()) ds.cancel();
        return false;
    }
    if (!grabaRegistro(ds, ctx_, def_.errorGrabarCuenta)) {
        ctx_.ui.beep();
        ds.cancel();
        refresca();
        return false;
    }
    refresca();
    return true;
}

bool EditorDocumento::grabaNivel(int n) {
    Dataset& ds = nivel(n);
    // With nothing pending, this returns true. The header is stored before the level's grid. Only
    // the last level re-reads the document, since storing its rows rolls the amounts up.
    if (!ds.isEditing()) return true;
    if (!graba()) return false;
    if (!grids_[n]->graba()) return false;
    if (n == niveles() - 1) relee();
    return true;
}

void EditorDocumento::borraNivel(int n) {
    Dataset& ds = nivel(n);
    // A processed document keeps its distribution. As in borraLinea, a refused delete is
    // swallowed, and the document is re-read once the user confirms.
    if (ds.isEmpty() || doc_.flag(L("Procesada"))) return;
    if (!ctx_.ui.confirm(L("¿ Desea Borrar el Registro ?"), def_.titulo)) return;
    try {
        ds.remove();
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, def_.errorBorrarCuenta, e, &ds);
    }
    relee();
}

// ------------------------------------------------------------------ building the window

void EditorDocumento::iniciaRejilla(QGroupBox* header, int columnas, bool enCeldas) {
    // Starts the header grid at row 0, column 0. Every later campo*, agrega and botonSeleccion
    // call places its widgets into this grid.
    header_ = header;
    rejilla_ = new QGridLayout(header);
    rejilla_->setVerticalSpacing(2);
    columnas_ = columnas;
    enCeldas_ = enCeldas;
    fila_ = columna_ = 0;
}

void EditorDocumento::agrega(const QString& caption, QWidget* w, int span) {
    // A caption plus a field spanning span columns wraps to a new row when it would pass
    // columnas_. With 6 columns at column 4, span 2 needs 4 + 1 + 2 = 7, so the field goes to the
    // next row at column 0, and the following field starts at column 3.
    if (columna_ + 1 + span > columnas_) {
        columna_ = 0;
        ++fila_;
    }
    auto* etiqueta = new QLabel(caption, header_);
    // In cell mode the field sits in its own horizontal layout, so a selection button can join it
    // in the same cell; the caption keeps its natural width.
    if (enCeldas_) {
        etiqueta->setMinimumWidth(etiqueta->sizeHint().width());
        rejilla_->addWidget(etiqueta, fila_, columna_);
        celda_ = new QHBoxLayout;
        celda_->setSpacing(2);
        celda_->addWidget(w, 1);
        rejilla_->addLayout(celda_, fila_, columna_ + 1, 1, span);
    } else {
        rejilla_->addWidget(etiqueta, fila_, columna_);
        rejilla_->addWidget(w, fila_, columna_ + 1, 1, span);
    }
    columna_ += 1 + span;
}

QLineEdit* EditorDocumento::campoTexto(const char* name, const char* caption, const char* field, bool soloLectura) {
    auto* e = named(new QLineEdit(header_), QLatin1String(name), L(caption));
    binder_->bind(e, QLatin1String(field));
    e->setReadOnly(soloLectura);
    agrega(L(caption), e);
    return e;
}

QComboBox* EditorDocumento::campoLista(const char* name, const char* caption, const char* field,
                                       const QStringList& items) {
    auto* c = named(new QComboBox(header_), QLatin1String(name), L(caption));
    c->addItems(items);
    if (enCeldas_) {
        // The column's stretch sizes the box, not its longest item.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }
    // A stored value the list lacks is still shown, as itself.
    const QString campo = QLatin1String(field);
    loaders_.push_back([this, c, campo] {
        const QString v = doc_.text(campo);
        if (!v.isEmpty() && c->findText(v) < 0) {
            const QSignalBlocker b(c);
            c->addItem(v);
        }
    });
    binder_->bind(c, campo);
    agrega(L(caption), c);
    return c;
}

CampoFecha* EditorDocumento::campoFecha(const char* name, const char* caption, const char* field) {
    auto* f = named(new CampoFecha(header_), QLatin1String(name), L(caption));
    binder_->bind(f, QLatin1String(field));
    agrega(L(caption), f);
    return f;
}

CampoNumero* EditorDocumento::campoNumero(const char* name, const char* caption, const char* field,
                                          const ReglaNumero& regla) {
    auto* e = named(new CampoNumero(regla, header_), QLatin1String(name), L(caption));
    binder_->bind(e, QLatin1String(field));
    agrega(L(caption), e);
    return e;
}

QToolButton* EditorDocumento::botonSeleccion(const char* name, const char* texto) {
    auto* b = named(new QToolButton(header_), QLatin1String(name), L(texto));
    b->setText(QStringLiteral("..."));
    b->setToolTip(L(texto));
    // In cell mode the button joins the last field's cell, so a field must have been added first.
    // Otherwise the button takes the next grid column.
    if (enCeldas_)
        celda_->addWidget(b);
    else
        rejilla_->addWidget(b, fila_, columna_++);
    return b;
}

QStringList EditorDocumento::leeLista(const QString& sql, const Binds& b) {
    try {
        // A read error is reported and gives an empty list.
        return ctx_.db.column(sql, b);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return QStringList();
    }
}

void EditorDocumento::instalaEncabezado(QToolButton* btProveedor, QToolButton* btObra) {
    // The buyers of the chosen office and the purchase types of the chosen area, read again only
    // when the office or the area changed; the stored value is kept even when the list lacks it.
    const auto recarga = [this](QComboBox* c, const QString& sql, const QString& filtro, const QString& campo) {
        const QString valor = doc_.text(campo);
        const QSignalBlocker b(c);
        // The "filtro" property caches the last office or area. An unset property, on the first
        // run, forces the first load. Signals are blocked so that refilling the box emits no
        // change signals.
        if (c->property("filtro").toString() != filtro || !c->property("filtro").isValid()) {
            c->setProperty("filtro", filtro);
            c->clear();
            c->addItems(leeLista(sql, {filtro}));
        }
        if (!valor.isEmpty() && c->findText(valor) < 0) c->addItem(valor);
    };
    loaders_.push_back([this, recarga] {
        recarga(cbComprador_, L("SELECT Persona FROM KRVPersona WHERE Oficina = ? ORDER BY Persona"),
                doc_.text(L("Oficina")), L("Comprador"));
        recarga(cbTipoCompra_, L("SELECT Nombre FROM KRVAreaTipoCompra WHERE Area = ? ORDER BY Nombre"),
                doc_.text(L("Area")), L("TipoCompra"));
    });
    // While the user types, the key is looked up as typed. On leaving the box, an unmatched
    // integer key is also tried in its padded form.
    connect(edProveedor_, &QLineEdit::textEdited, this, [this] { aplicaProveedor(false); });
    connect(edProveedor_, &QLineEdit::editingFinished, this, [this] { aplicaProveedor(true); });
    connect(btProveedor, &QToolButton::clicked, this, [this] { seleccionaProveedor(); });
    connect(btObra, &QToolButton::clicked, this, [this] { seleccionaObra(); });
}

void EditorDocumento::etiquetasEstatus(QWidget* parent, QLabel** tipo, QWidget** procesada, QLabel** estatus) {
    *tipo = named(new QLabel(parent), QStringLiteral("lbTipo"), QStringLiteral("Tipo"));
    binder_->bindLabel(*tipo, QStringLiteral("Tipo"));
    auto* ck = named(new QCheckBox(QStringLiteral("Procesada"), parent), QStringLiteral("ckProcesada"),
                     QStringLiteral("Procesada"));
    // The check box is display only; its state comes from Procesada in a loader.
    ck->setEnabled(false);
    loaders_.push_back([this, ck] { ck->setChecked(doc_.flag(L("Procesada"))); });
    *procesada = ck;
    *estatus = named(new QLabel(parent), QStringLiteral("lbEstatus"), QStringLiteral("Estatus"));
    binder_->bindLabel(*estatus, QStringLiteral("Estatus"));
}

QGroupBox* EditorDocumento::construyeRegistro(QWidget* parent, const std::vector<Sello>& extra,
                                              const QString& formatoHora, int porFila) {
    auto* registro = new QGroupBox(QStringLiteral("Registro"), parent);
    auto* rl = new QGridLayout(registro);
    rl->setVerticalSpacing(1);
    // Each stamp is a caption, a field, and an optional time field whose value is appended after
    // the date.
    std::vector<Sello> sellos = {{"Capturó", "Capturo", ""},
                                 {"Fecha Alta", "FechaAlta", "FechaAltaHora"},
                                 {"Capturó Cambio", "CapturoCambio", ""},
                                 {"Ultimo Cambio", "UltimoCambio", "UltimoCambioHora"},
                                 {"Canceló", "CancelacionCapturo", ""},
                                 {"Fecha Cancel.", "CancelacionFecha", ""},
                                 {"Motivo", "CancelacionMotivo", ""},
                                 {"Procesó", "ProcesadaCapturo", ""},
                                 {"Fecha Proc.", "ProcesadaFecha", "ProcesadaHora"}};
    sellos.insert(sellos.end(), extra.begin(), extra.end());
    int r = 0;
    for (const auto& s : sellos) {
        auto* v = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(s.field), L(s.caption));
        const QString field = QLatin1String(s.field), hora = QLatin1String(s.hora);
        loaders_.push_back([this, v, field, hora, formatoHora] {
            const QVariant x = doc_.value(field);
            // Dates show as dd/MM/yyyy, and a non-empty time field is appended in formatoHora.
            // Every stamp is blank when there is no document.
            QString t = x.typeId() == QMetaType::QDate ? x.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                        : x.toString();
            if (!hora.isEmpty() && !doc_.text(hora).isEmpty())
                t += QLatin1Char(' ') + doc_.time(hora).toString(formatoHora);
            v->setText(hayDocumento() ? t : QString());
        });
        // porFila stamps go on each row, two grid columns per stamp: with porFila 3, the fourth
        // stamp (r = 3) sits at row 1, columns 0 and 1.
        rl->addWidget(new QLabel(L(s.caption), registro), r / porFila, (r % porFila) * 2);
        rl->addWidget(v, r / porFila, (r % porFila) * 2 + 1);
        ++r;
    }
    return registro;
}

std::vector<std::pair<QLabel*, QLabel*>> EditorDocumento::etiquetasTotales(QWidget* parent) {
    const struct {
        const char* caption;
        const char* field;
    } sumas[] = {{"SubTotal", "SubTotal"},
                 {"+ Iva", "Iva"},
                 {"- Ret.I.S.R.", "RetencionISR"},
                 {"- Ret.I.V.A.", "RetencionIVA"},
                 {"= Total", "Total"}};
    // Returns caption and value label pairs for the caller to place. Loaders refresh the values to
    // two decimals, and they are blank when there is no document.
    std::vector<std::pair<QLabel*, QLabel*>> r;
    for (const auto& s : sumas) {
        auto* caption = new QLabel(L(s.caption), parent);
        auto* v = named(new QLabel(parent), QStringLiteral("lbA") + QLatin1String(s.field), L(s.caption));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString field = QLatin1String(s.field);
        loaders_.push_back([this, v, field] {
            v->setText(hayDocumento() ? Formato::importe(doc_.money(field), 2) : QString());
        });
        r.emplace_back(caption, v);
    }
    return r;
}

QLabel* EditorDocumento::etiquetaPartidas(QWidget* parent) {
    auto* partidas = named(new QLabel(parent), QStringLiteral("lbPartidas"), QStringLiteral("Partidas"));
    // The count shown is the record count of the lines dataset at each load.
    loaders_.push_back([this, partidas] { partidas->setText(QString::number(lineas_.recordCount())); });
    return partidas;
}

QWidget* EditorDocumento::construyeLineas(const char* nombre, std::vector<DatasetTableModel::Columna> columnas,
                                          std::function<void()> agrega, std::function<void()> abre) {
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    gridLineas_ = new DatasetGrid(lineas_, ctx_, Navigator::Insert | Navigator::Delete, page);
    gridLineas_->setObjectName(QLatin1String(nombre));
    gridLineas_->view()->setObjectName(QLatin1String(nombre) + QStringLiteral("View"));
    gridLineas_->model()->setColumnas(std::move(columnas));
    // The grid only displays. Lines are added and opened through the caller's agrega and abre, and
    // Delete goes to borraLinea.
    gridLineas_->model()->setSoloLectura(true);
    l->addWidget(gridLineas_, 1);
    connect(gridLineas_, &DatasetGrid::boton, this, [this, agrega](Navigator::Button b) {
        if (b == Navigator::Insert) agrega();
        if (b == Navigator::Delete) borraLinea();
    });
    connect(gridLineas_, &DatasetGrid::activated, this, [abre] { abre(); });
    return page;
}

QWidget* EditorDocumento::construyeNivel(int n, const char* nombre, std::vector<DatasetTableModel::Columna> columnas) {
    DefinicionNivel def;
    def.grid = QLatin1String(nombre);
    def.columnas = std::move(columnas);
    def.mensajeError = def_.errorGrabarCuenta;
    // Level 0 has no names label. Level n stores its label at lbNombres_[n - 1] and its grid at
    // grids_[n], and both vectors grow as needed, so levels can be built in any order.
    if (n > 0) def.etiqueta = QStringLiteral("lbNombres%1").arg(n);
    AccionesNivel acciones;
    // Saving a level first stores the header.
    acciones.antesDeGrabar = [this] { return graba(); };
    acciones.inserta = [this, n] { insertaNivel(n); };
    acciones.borra = [this, n] { borraNivel(n); };
    acciones.graba = [this, n] { grabaNivel(n); };
    acciones.refresca = [this] { refresca(); };
    // A sub-sub-account row stored by leaving it has rolled the amounts up.
    if (n == niveles() - 1) acciones.grabado = [this] { relee(); };
    const PaginaNivel pagina = construyeNivelCuenta(ctx_, nivel(n), this, std::move(def), std::move(acciones));
    if (n > 0) {
        if (int(lbNombres_.size()) < n) lbNombres_.resize(n, nullptr);
        lbNombres_[n - 1] = pagina.nombres;
    }
    if (int(grids_.size()) <= n) grids_.resize(n + 1, nullptr);
    grids_[n] = pagina.grid;
    return pagina.widget;
}

void EditorDocumento::closeEvent(QCloseEvent* event) {
    // The separate line window is hidden, and ed_ cancels before the base class handles the close.
    if (linea_) linea_->hide();
    ed_.cancela();
    TfmBase::closeEvent(event);
}

} // namespace krv3
