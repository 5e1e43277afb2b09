/*
 * Builds the report catalog window for one system and module. A dataset over the catalog is shown
 * in a read-only grid and bound to the specification fields, and the navigator's insert and delete
 * run through the editing frame. Each run command (preview, print, PDF/email) goes through
 * generaReporte: it confirms, checks the definition file name and that the file exists in the data
 * folder, writes an audit row and loads the definition with the shared fill values. The layout
 * then reads the sources the caller set with setSources. The windows the commands open are reached
 * through replaceable function members, and file choosing and printer setup go through the report
 * shell.
 */
#include "ui/reports/TfmReporte.h"

#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportArchivos.h"
#include "core/reports/ReportCatalog.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportModulos.h"
#include "core/reports/ReportRenderer.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"
#include "ui/reports/ReportPrinting.h"
#include "ui/reports/ReportShell.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmVLMQrDesign.h"
#include "ui/reports/TfmVistaPreliminar.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
const QString kCaption = QStringLiteral("Reportes");
// The same job title is handed to the preview, the printer setup and the PDF export.
const QString kJobTitle = QStringLiteral("PRUEBA VALMERA");
const QString kFiltroArchivo = QStringLiteral("Reportes (*.QR2 *.qr2);;Todos los Archivos (*)");

// Sets the object name and the accessible name in one call and returns the widget, so it can wrap
// the new expression directly.
template <typename W> W* named(W* w, const QString& objectName, const QString& accessible) {
    w->setObjectName(objectName);
    w->setAccessibleName(accessible);
    return w;
}
} // namespace

// Members are initialised in declaration order, and the header declares rules_, ds_, filas_ and
// ed_ in that order. That order matters because ds_ takes a pointer to rules_, and filas_ and ed_
// take ds_.
TfmReporte::TfmReporte(AppContext& ctx, int sistema, int modulo, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), sistema_(sistema), modulo_(modulo), rules_(ctx, sistema, modulo),
      ds_(ctx.db, QStringLiteral("KRVRep"), &rules_), filas_(ds_), ed_(ctx, ds_, kCaption),
      shell_(&ReportShell::escritorio()) {
    setObjectName(QStringLiteral("TfmReporte"));
    setWindowTitle(tituloReportes(sistema, modulo));
    setAccessibleName(windowTitle());
    // fill_ carries the user and company name into every definition loaded by generaReporte and
    // edicionReporte; the two filters stay empty until setFiltro and setFiltro2.
    fill_.usuario = ctx.usuario.Usuario;
    fill_.empresa = ctx.parametros.EmpresaNombre;
    fill_.filtro.clear();
    fill_.filtro2.clear();
    // Read once for the layout; the command methods check EsAdministrador again when they run.
    const bool admin = ctx.usuario.EsAdministrador();

    // Default behaviour: preview and designer run as modal dialogs through exec(), and the mail
    // form is shown modal. Each is replaceable.
    muestraPreliminar = [](TfmVistaPreliminar& w) { w.exec(); };
    // The form is parented to this window, filled from the bare file name, and showModal returns
    // only after it has been closed and deleted.
    enviaCorreo = [this](const QString& fileName) {
        auto* mail = new TfmMailForm(ctx_, this);
        mail->AnexaReporte(fileName);
        mail->showModal();
    };
    muestraDisenador = [](TfmVLMQrDesign& w) { w.exec(); };

    // For non-administrators formatos_ and edicion_ keep their nullptr defaults.
    if (admin) {
        formatos_ = menuBar()->addMenu(QStringLiteral("Formatos"));
        formatos_->setObjectName(QStringLiteral("mnFormatos"));
        edicion_ =
            formatos_->addAction(QStringLiteral("Edición de Reporte"), this, &TfmReporte::edicionReporte);
        edicion_->setObjectName(QStringLiteral("mnEdicionReporte"));
    }

    auto* layout = new QVBoxLayout(clientPanel());
    auto* bar = new QHBoxLayout;
    // The lambda captures bar and the panel by reference, which is valid only because it is called
    // within this constructor. The generic slot parameter accepts either a member pointer or a
    // lambda.
    const auto command = [&](const char* name, const QString& text, const QString& hint, auto slot) {
        auto* b = named(new QToolButton(clientPanel()), QString::fromLatin1(name), text);
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    command("sbPreliminar", QStringLiteral("Preliminar"), QStringLiteral("Presenta Reporte Previo"),
            &TfmReporte::preliminar);
    // Wrapped in lambdas so imprime runs with no printer (and therefore shows the print dialog),
    // and the returned values are dropped.
    command("sbImprime", QStringLiteral("Imprime"), QStringLiteral("Imprime Reporte"), [this] { imprime(); });
    command("sbPdfEmail", QStringLiteral("PDF/Email"), QStringLiteral("Exportar Reporte en Formato PDF"),
            [this] { pdfEmail(); });
    bar->addStretch(1);
    layout->addLayout(bar);

    // Non-administrators get only the movement buttons.
    Navigator::Buttons buttons = Navigator::Movement;
    if (admin) buttons |= Navigator::Insert | Navigator::Delete | Navigator::Post | Navigator::Cancel;
    navigator_ = new Navigator(buttons, clientPanel());
    layout->addWidget(navigator_);

    // The grid is display only: rows are rebuilt by refreshGrid, and the record is edited through
    // the specification fields below it.
    grid_ = named(new QTableWidget(clientPanel()), QStringLiteral("dbgReportes"), QStringLiteral("Reportes"));
    grid_->setColumnCount(int(ListaReportesModulo::columnas().size()));
    grid_->setHorizontalHeaderLabels(ListaReportesModulo::titulos());
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_, 1);

    especificacion_ = named(new QGroupBox(QStringLiteral("Especificación"), clientPanel()),
                            QStringLiteral("gbEspecificacion"), QStringLiteral("Especificación"));
    auto* form = new QFormLayout(especificacion_);
    auto* edSistema =
        named(new QLineEdit(especificacion_), QStringLiteral("edSistema"), QStringLiteral("Sistema"));
    edSistema->setReadOnly(true);
    auto* edModulo =
        named(new QLineEdit(especificacion_), QStringLiteral("edModulo"), QStringLiteral("Módulo"));
    edModulo->setReadOnly(true);
    edReporte_ = named(new QSpinBox(especificacion_), QStringLiteral("edReporte"), QStringLiteral("Reporte"));
    edReporte_->setRange(0, 32767);
    auto* edNombre =
        named(new QLineEdit(especificacion_), QStringLiteral("edReporteNombre"), QStringLiteral("Nombre"));
    edNombre->setMaxLength(60);
    edArchivo_ = named(new QLineEdit(especificacion_), QStringLiteral("edReporteArchivo"),
                       QStringLiteral("Archivo de Reporte (*.QR2)"));
    edArchivo_->setMaxLength(40);
    sbSelecciona_ = named(new QToolButton(especificacion_), QStringLiteral("sbSeleccionaReporte"),
                          QStringLiteral("Selecciona Reporte"));
    sbSelecciona_->setText(QStringLiteral("..."));
    sbSelecciona_->setToolTip(QStringLiteral("Selecciona Reporte"));
    connect(sbSelecciona_, &QToolButton::clicked, this, &TfmReporte::seleccionaReporte);
    auto* archivoRow = new QHBoxLayout;
    archivoRow->addWidget(edArchivo_, 1);
    archivoRow->addWidget(sbSelecciona_);
    auto* mmComentario = named(new QPlainTextEdit(especificacion_), QStringLiteral("mmComentario"),
                               QStringLiteral("Comentario"));
    mmComentario->setMaximumHeight(70);
    form->addRow(QStringLiteral("Sistema"), edSistema);
    form->addRow(QStringLiteral("Módulo"), edModulo);
    form->addRow(QStringLiteral("Reporte"), edReporte_);
    form->addRow(QStringLiteral("Nombre"), edNombre);
    form->addRow(QStringLiteral("Archivo de Reporte (*.QR2)"), archivoRow);
    form->addRow(QStringLiteral("Comentario"), mmComentario);
    // Non-administrators see the specification but cannot change it.
    especificacion_->setEnabled(admin);
    layout->addWidget(especificacion_);

    // Each widget is tied to a dataset field by name; binder_->refresh() copies the current record
    // into the widgets.
    binder_ = new FieldBinder(ds_, this);
    binder_->bind(edSistema, QStringLiteral("Sistema"));
    binder_->bind(edModulo, QStringLiteral("Modulo"));
    binder_->bind(edReporte_, QStringLiteral("Reporte"));
    binder_->bind(edNombre, QStringLiteral("ReporteNombre"));
    binder_->bind(edArchivo_, QStringLiteral("ReporteArchivo"));
    binder_->bind(mmComentario, QStringLiteral("Comentario"));
    // Enter moves on to the next field, as in every capture form of the system.
    for (QWidget* w : {static_cast<QWidget*>(edReporte_), static_cast<QWidget*>(edNombre),
                       static_cast<QWidget*>(edArchivo_)})
        w->installEventFilter(this);

    ed_.setMensajeAgregar(QStringLiteral("Error al Agregar Reporte"));
    // Built at delete time, so the question names the report number of the record being deleted.
    ed_.setPreguntaBorrar([this] {
        return QStringLiteral("¿ Desea Borrar el Reporte ") + ds_.text(QStringLiteral("Reporte")) +
               QStringLiteral(" ?");
    });
    ed_.setAlCambiar([this] { refresh(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    // Every cursor move, like every edit change above, rebuilds the grid and the fields.
    marco_->setCursor(&filas_, {}, [this] { refresh(); });
    // Insert and Delete run agrega and borra, which both recheck the administrator flag.
    marco_->setAccion(Navigator::Insert, [this] { agrega(); });
    marco_->setAccion(Navigator::Delete, [this] { borra(); });
    marco_->conecta(navigator_);
    // refreshGrid sets filling_ while it moves the dataset and calls setCurrentCell, so this
    // handler does not move the record back during a rebuild. A row that is already the current
    // record is also ignored.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!filling_ && row >= 0 && row != ds_.recNo()) marco_->mueveA(row);
    });

    // When opening fails, the error is shown and the window is still built. refresh() runs anyway,
    // and refreshGrid adds rows only in Browse state.
    try {
        ds_.open(ListaReportesModulo::condicion(), ListaReportesModulo::valores(sistema, modulo));
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
    resize(760, 560);
}

TfmReporte::~TfmReporte() = default;

// WA_DeleteOnClose deletes the window on close, and its destroyed signal quits the local loop. So
// the call returns only once the object is gone, and the caller must not touch it afterwards.
void TfmReporte::showModal() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

// Example: with 3 records and record 1 current, the grid is cleared, rows 0 to 2 are filled while
// the dataset moves to 0, 1 and 2, then the dataset and the grid's current cell return to row 1.
// Outside Browse state the grid is left with no rows.
void TfmReporte::refreshGrid() {
    // The catalog of one module is a handful of rows: the grid is refilled from the dataset.
    filling_ = true;
    const int current = ds_.recNo();
    grid_->setRowCount(0);
    if (ds_.state() == Dataset::State::Browse) {
        grid_->setRowCount(ds_.recordCount());
        for (int r = 0; r < ds_.recordCount(); ++r) {
            ds_.moveTo(r);
            const QStringList columnas = ListaReportesModulo::columnas();
            for (int c = 0; c < columnas.size(); ++c)
                grid_->setItem(r, c, new QTableWidgetItem(ds_.text(columnas.at(c))));
        }
        // Filling moves the dataset, so the saved position is restored; a negative recNo skips
        // both steps.
        if (current >= 0) ds_.moveTo(current);
        if (current >= 0) grid_->setCurrentCell(current, 0);
    }
    filling_ = false;
}

// The fields are refreshed after the grid because the grid rebuild moves the dataset before
// restoring it.
void TfmReporte::refresh() {
    refreshGrid();
    binder_->refresh();
}

// Installed only on the report number, name and file fields. Return or Enter there is consumed and
// moves focus to the next field; every other event goes to the base class.
bool TfmReporte::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfmBase::eventFilter(watched, event);
}

bool TfmReporte::agrega() {
    // marco_->nuevo() starts the insert; the number is then focused and selected so typing
    // replaces it.
    if (!ctx_.usuario.EsAdministrador() || !marco_->nuevo()) return false;
    edReporte_->setFocus();
    edReporte_->selectAll();
    return true;
}

bool TfmReporte::graba() {
    return marco_->graba();
}

void TfmReporte::borra() {
    if (!ctx_.usuario.EsAdministrador() || ds_.isEmpty()) return;
    // A record still being inserted is cancelled instead of deleted.
    if (ds_.state() == Dataset::State::Insert) return ed_.cancela();
    ed_.borra();
}

bool TfmReporte::puedeCerrar() {
    return marco_->puedeCerrar();
}

// closed_ makes the dataset close only once, even if closeEvent arrives more than once.
void TfmReporte::closeEvent(QCloseEvent* event) {
    // The frame asked the save question before the close got here.
    if (!closed_) {
        ds_.close();
        closed_ = true;
    }
    TfmBase::closeEvent(event);
}

// Example: prefix "Preliminar Reporte Módulo: ", Modulo 5, Reporte 2 and file " VENTAS.QR2 " give
// "Preliminar Reporte Módulo: 5 Rep:2-VENTAS.QR2".
QString TfmReporte::textoAuditoria(const QString& prefix) const {
    return prefix + ds_.text(QStringLiteral("Modulo")) + QStringLiteral(" Rep:") +
           ds_.text(QStringLiteral("Reporte")) + QStringLiteral("-") +
           ds_.text(QStringLiteral("ReporteArchivo")).trimmed();
}

// Checks run in this order: empty catalog, the question (skipped when empty), the name, then the
// file on disk. Each failure stops silently or with its own message. The audit row is written only
// after the file is found and before it is loaded, so a definition that then fails to load still
// leaves the row.
bool TfmReporte::generaReporte(const QString& question, const QString& auditPrefix, ReportDocument* doc,
                               ReportDefinition* def) {
    if (ds_.isEmpty()) return false;
    if (!question.isEmpty() && !ctx_.ui.confirm(question, kCaption)) return false;
    const QString archivo = ds_.text(QStringLiteral("ReporteArchivo")).trimmed();
    if (!nombreReporteValido(archivo)) {
        ctx_.ui.beep();
        ctx_.ui.error(mensajeArchivoReporteInvalido(archivo));
        return false;
    }
    const QString path = archivoReporte(ctx_.dataFolder(), archivo);
    // An empty name is stopped here with the "does not exist" message, as is a path that is
    // missing or not a regular file.
    if (archivo.isEmpty() || !QFileInfo(path).isFile()) {
        ctx_.ui.message(mensajeNoExisteReporte(archivo));
        return false;
    }
    ctx_.RegistraLogUsuario(textoAuditoria(auditPrefix), false);
    const ReportFileResult r = cargaReporte(path, fill_, def);
    if (!r.ok) {
        ctx_.ui.error(r.error);
        return false;
    }
    // pdfEmail passes no document: only the definition is loaded, and the streamed export does the
    // layout.
    if (!doc) return true; // the caller lays it out itself
    *doc = layoutReport(*def, sources_, opcionesLayout());
    return true;
}

ReportLayoutOptions TfmReporte::opcionesLayout() const {
    ReportLayoutOptions options;
    options.dataFolder = ctx_.dataFolder();
    // The clock is read on each call, so every run stamps its own time.
    options.now = ctx_.reloj.ahora();
    return options;
}

void TfmReporte::preliminar() {
    ReportDocument doc;
    ReportDefinition def;
    if (!generaReporte(QStringLiteral("¿ Desea Generar Reporte ?"),
                       QStringLiteral("Preliminar Reporte Módulo: "), &doc, &def))
        return;
    // The preview lives on this stack frame, so muestraPreliminar must be done with it before
    // preliminar returns.
    TfmVistaPreliminar preview(ctx_, std::move(doc), std::move(def), sources_, kJobTitle, this);
    preview.setShell(shell_);
    muestraPreliminar(preview);
}

bool TfmReporte::imprime(QPrinter* printer) {
    ReportDocument doc;
    ReportDefinition def;
    if (!generaReporte(QStringLiteral("¿ Desea Generar Reporte ?"),
                       QStringLiteral("Impresión Reporte Módulo: "), &doc, &def))
        return false;
    // Used only when no printer is passed in.
    QPrinter own(QPrinter::HighResolution);
    QPrinter& p = printer ? *printer : own;
    // Preparation comes before the print dialog, so the dialog starts from the prepared settings.
    // A dialog closed without accepting returns false with no message.
    preparaImpresora(p, doc, kJobTitle);
    if (!printer && !shell_->configuraImpresora(this, p)) return false;
    QString error;
    if (!imprimeReporte(p, doc, &error)) {
        ctx_.ui.error(error);
        return false;
    }
    return true;
}

QString TfmReporte::pdfEmail() {
    ReportDefinition def;
    if (!generaReporte(QStringLiteral("¿ Desea Generar Reporte en PDF y Enviar por Email ?"),
                       QStringLiteral("PDF/Email Reporte Módulo: "), nullptr, &def))
        return {};
    // The name is built from the data folder, the record's module number and the server date, and
    // the PDF is written under the data folder.
    const QString name = nombrePdfReporte(ctx_.dataFolder(), ds_.integer(QStringLiteral("Modulo")),
                                          ctx_.reloj.FechaServidor());
    const QString path = QDir(ctx_.dataFolder()).filePath(name);
    // Laid out and written page by page: a long report never sits whole in memory.
    const ReportPdfResult r = exportReportPdfStreamed(def, sources_, opcionesLayout(), path, kJobTitle);
    if (!r.ok) {
        ctx_.ui.error(r.error);
        return {};
    }
    ctx_.ui.message(QStringLiteral("El Reporte ha sido Generado en ") + path);
    // The mail form receives the bare file name, which AnexaReporte resolves against the data
    // folder; the same name is returned.
    enviaCorreo(name);
    return name;
}

void TfmReporte::seleccionaReporte() {
    if (!ctx_.usuario.EsAdministrador()) return;
    const QString chosen =
        shell_->eligeArchivo(this, QStringLiteral("Selecciona Reporte"), ctx_.dataFolder(), kFiltroArchivo);
    // An empty result means the chooser was cancelled.
    if (chosen.isEmpty()) return;
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    if (!nombreReporteValido(name)) {
        ctx_.ui.beep();
        ctx_.ui.error(mensajeArchivoReporteInvalido(name));
        return;
    }
    const QString target = QDir(ctx_.dataFolder()).filePath(name);
    // Canonical paths are compared, so another spelling of the same folder still counts as the
    // data folder.
    const bool inFolder = info.absoluteDir().canonicalPath() == QDir(ctx_.dataFolder()).canonicalPath();
    if (!inFolder) {
        // Reports are read from the program's folder only: a file from elsewhere is copied in,
        // but never over a report of the same name that is already there.
        if (QFileInfo::exists(target)) {
            ctx_.ui.beep();
            ctx_.ui.error(QStringLiteral("Ya Existe un Archivo de Reporte con ese nombre en la carpeta del "
                                         "programa: ") +
                          name);
            return;
        }
        if (!QFile::copy(chosen, target)) {
            ctx_.ui.error(QStringLiteral("No se pudo copiar el Archivo de Reporte a ") + target);
            return;
        }
        // Owner read and write, read only for group and others.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // An empty catalog gets a new record, a browsed record is put in edit, and a record already
    // being edited is changed as it stands. Abort returns quietly; a database error is reported.
    try {
        if (ds_.isEmpty())
            ds_.append();
        else if (!ds_.isEditing())
            ds_.edit();
        ds_.setValue(QStringLiteral("ReporteArchivo"), name);
    } catch (const Abort&) {
        return;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Agregar Registro"), e);
        return;
    }
    // Shows the new file name in the file field; the record is saved later through the frame.
    binder_->refresh();
}

void TfmReporte::edicionReporte() {
    if (!ctx_.usuario.EsAdministrador()) return;
    // Used when the catalog is empty or the current record names no file.
    QString archivo = QStringLiteral("Nuevo.QR2");
    if (!ds_.isEmpty()) {
        const QString own = ds_.text(QStringLiteral("ReporteArchivo")).trimmed();
        if (!nombreReporteValido(own)) {
            ctx_.ui.beep();
            ctx_.ui.error(mensajeArchivoReporteInvalido(own));
            return;
        }
        // The audit row is written only when there is a record to name.
        ctx_.RegistraLogUsuario(textoAuditoria(QStringLiteral("Edición Reporte Módulo: ")), false);
        if (!own.isEmpty()) archivo = own;
    }
    // The designer gets the full path plus the same sources and fill values that a report run
    // uses.
    TfmVLMQrDesign designer(ctx_, archivoReporte(ctx_.dataFolder(), archivo), sources_, fill_, this);
    designer.setShell(shell_);
    muestraDisenador(designer);
}

} // namespace krv3
