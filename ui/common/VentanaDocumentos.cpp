/*
 * Keeps a Dataset of document rows and mirrors it into a read-only grid, one row per record and
 * one column per Columna field. The dataset's current record (recNo) is the one position
 * everything shares: grid cell changes, navigator movement and setCurrentRow all move the dataset,
 * and refresh rebuilds every cell from it and then restores that position. Insert, delete and open
 * act on the current record, and each calls refresh afterwards so the grid matches the data. A
 * subclass constructs the window, fills the header layout and then calls abreDocumentos to load
 * the rows.
 */
#include "ui/common/VentanaDocumentos.h"

#include "core/common/Fechas.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/RegistroReglas.h"
#include "ui/common/AbreDocumento.h"
#include "ui/common/DialogoArchivo.h"
#include "ui/common/Navigator.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

VentanaDocumentos::VentanaDocumentos(AppContext& ctx, const TipoDocumentoAdjunto& tipo, std::unique_ptr<Rules> rules,
                                     const QString& objectName, const QString& title,
                                     std::vector<Columna> columnas, QWidget* parent)
    : QDialog(parent), ctx_(ctx), tipo_(tipo),
      rules_(rules ? std::move(rules) : RegistroReglas::global().crea(ctx, tipo.tabla)),
      docs_(ctx.db, tipo.tabla, rules_.get()), columnas_(std::move(columnas)) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    encabezado_ = new QVBoxLayout;
    layout->addLayout(encabezado_);
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete, this);
    layout->addWidget(navigator_);
    table_ = new QTableWidget(0, int(columnas_.size()), this);
    table_->setObjectName(QStringLiteral("grDocumentos"));
    table_->setAccessibleName(QStringLiteral("Documentos"));
    table_->setToolTip(QStringLiteral("Doble Click para Abrir Documento"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    QStringList titles;
    for (const Columna& c : columnas_)
        titles << c.titulo;
    table_->setHorizontalHeaderLabels(titles);
    // Lets eventFilter turn Return and Enter on the grid into abre() before the grid handles them.
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    eligeArchivo_ = [this] {
        return eligeArchivoAbrir(this, QStringLiteral("Selecciona Documento"), QString(),
                                 QStringLiteral("Todos (*.*);;JPEG Image File (*.jpg);;PDF (*.pdf);;DWG (*.dwg)"));
    };
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // abre works on the dataset's current record, so the row that was double-clicked must
        // become current first.
        setCurrentRow(row);
        abre();
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Row -1 comes when the grid loses its current cell. The recNo check skips a move the
        // dataset has already made.
        if (row >= 0 && row < docs_.recordCount() && row != docs_.recNo()) docs_.moveTo(row);
    });
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        // Movement is a mask: every movement button goes through targetRow, with the current
        // position and the count.
        if (b & Navigator::Movement) {
            setCurrentRow(Navigator::targetRow(b, docs_.recNo(), docs_.recordCount()));
            return;
        }
        switch (b) {
        case Navigator::Insert:
            agrega();
            break;
        case Navigator::Delete:
            borra();
            break;
        default:
            break;
        }
    });
    resize(760, 420);
}

VentanaDocumentos::~VentanaDocumentos() = default;

void VentanaDocumentos::abreDocumentos(const QString& condition, const Binds& binds) {
    try {
        docs_.open(condition, binds, {QStringLiteral("Documento")});
    } catch (const DbError& e) {
        // A read error is reported, and refresh still runs so the grid shows whatever the dataset
        // holds.
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
}

void VentanaDocumentos::refresh() {
    // Blocking signals stops setRowCount, setItem and setCurrentCell from firing
    // currentCellChanged, which would move docs_ while the loop is walking it.
    const QSignalBlocker block(table_);
    const int current = docs_.recNo();
    table_->setRowCount(docs_.recordCount());
    for (int r = 0; r < docs_.recordCount(); ++r) {
        // Each record is read by making it current, so after the loop the dataset sits on the last
        // row; the code below restores the earlier position.
        docs_.moveTo(r);
        for (int c = 0; c < int(columnas_.size()); ++c) {
            const QString& field = columnas_[size_t(c)].campo;
            QString text = docs_.text(field);
            // FechaAlta is shown through FechaTexto instead of its raw text; an invalid or null
            // date leaves the cell empty.
            if (field == QLatin1String("FechaAlta")) {
                const QDate d = docs_.date(field);
                text = d.isValid() ? FechaTexto(false, d) : QString();
            }
            table_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // When the old position no longer exists, for example 2 in a list that now has 2 rows, or -1
    // before any read, the dataset stays on the last row read and no grid cell is made current.
    if (current >= 0 && current < docs_.recordCount()) {
        docs_.moveTo(current);
        table_->setCurrentCell(current, 0);
    }
}

void VentanaDocumentos::setCurrentRow(int row) {
    // Out-of-range rows, including any row of an empty list, are ignored.
    if (row < 0 || row >= docs_.recordCount()) return;
    docs_.moveTo(row);
    // The dataset has already moved, so the signal is blocked to keep the currentCellChanged
    // handler from moving it again.
    const QSignalBlocker block(table_);
    table_->setCurrentCell(row, 0);
}

bool VentanaDocumentos::agrega() {
    const QString archivo = eligeArchivo_ ? eligeArchivo_() : QString();
    // An empty name means the chooser was cancelled: returns false without touching the data or
    // the grid.
    if (archivo.isEmpty()) return false;
    bool ok = false;
    try {
        // An Abort is swallowed silently and a DbError is reported; in both cases ok stays false,
        // and the grid is refreshed either way.
        ok = AgregaDocumentoAdjunto(ctx_, docs_, tipo_, archivo);
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Grabar Registro"), e);
    }
    refresh();
    // Selects the last row, where the new document is taken to be.
    if (ok) setCurrentRow(docs_.recordCount() - 1);
    return ok;
}

bool VentanaDocumentos::borra() {
    // Returns false without asking when there is no row or no current record.
    if (docs_.isEmpty() || docs_.recNo() < 0) return false;
    const QString nombre = docs_.text(QStringLiteral("Nombre"));
    if (!ctx_.ui.confirm(QStringLiteral("¿ Desea Borrar el Documento ") + nombre + QStringLiteral(" ?"),
                         QStringLiteral("Documentos")))
        return false;
    // The result of the delete is returned as is; refresh runs whether it succeeded or not.
    const bool ok = BorraDocumentoAdjunto(ctx_, docs_, tipo_);
    refresh();
    return ok;
}

bool VentanaDocumentos::abre() {
    if (docs_.isEmpty() || docs_.recNo() < 0) return false;
    const QString carpeta = ctx_.parametros.FotoDirectorioLocal;
    const QString nombre = docs_.text(QStringLiteral("Nombre"));
    // The path is built from the local documents folder and the file name stored in the record's
    // Nombre field.
    const QString ruta = RutaDocumentoAdjunto(carpeta, nombre);
    if (ruta.isEmpty() || !AbreDocumento(ruta)) {
        ctx_.ui.beep();
        // The message shows the folder and the name joined with native separators, not ruta, which
        // may be empty.
        ctx_.ui.error(QStringLiteral("No Pudo Abrir Archivo: ") +
                      QDir::toNativeSeparators(carpeta + QLatin1Char('/') + nombre));
        return false;
    }
    return true;
}

bool VentanaDocumentos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter are consumed (true), so neither the grid nor the dialog's default
        // handling sees them; every other event passes on.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            abre();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace krv3
