#include "ui/catalogs/TfmProvDoc.h"

#include "core/common/Fechas.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/AbreDocumento.h"
#include "ui/common/DialogoArchivo.h"
#include "ui/common/Navigator.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
const char* const Columnas[] = {"Documento", "Nombre", "Descripcion", "Tipo", "Capturo", "FechaAlta"};
const char* const Titulos[] = {"Documento", "Nombre", "Descripción", "Tipo", "Capturó", "Fecha Alta"};
} // namespace

TfmProvDoc::TfmProvDoc(AppContext& ctx, Dataset& proveedor, QWidget* parent)
    : QDialog(parent), ctx_(ctx), prov_(proveedor), rules_(ctx, proveedor),
      docs_(ctx.db, QStringLiteral("KRVProveedorDoc"), &rules_) {
    setObjectName(QStringLiteral("TfmProvDoc"));
    setWindowTitle(QStringLiteral("Documentos Asociados a Proveedor"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(prov_.text(QStringLiteral("Oficina")) + QLatin1Char('-') +
                                  prov_.text(QStringLiteral("Clave")) + QStringLiteral("  ") +
                                  prov_.text(QStringLiteral("Empresa")),
                              this);
    header->setObjectName(QStringLiteral("lbProveedor"));
    header->setAccessibleName(QStringLiteral("Proveedor"));
    layout->addWidget(header);
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete, this);
    layout->addWidget(navigator_);
    table_ = new QTableWidget(0, int(std::size(Columnas)), this);
    table_->setObjectName(QStringLiteral("grDocumentos"));
    table_->setAccessibleName(QStringLiteral("Documentos"));
    table_->setToolTip(QStringLiteral("Doble Click para Abrir Documento"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    QStringList titles;
    for (const char* t : Titulos)
        titles << QString::fromUtf8(t);
    table_->setHorizontalHeaderLabels(titles);
    table_->installEventFilter(this);
    layout->addWidget(table_, 1);

    eligeArchivo_ = [this] { return eligeArchivoAbrir(this, QStringLiteral("Selecciona Documento")); };
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        setCurrentRow(row);
        abre();
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0 && row < docs_.recordCount() && row != docs_.recNo()) docs_.moveTo(row);
    });
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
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
    try {
        docs_.open(QStringLiteral("Oficina = ? AND Proveedor = ?"),
                   {prov_.value(QStringLiteral("Oficina")), prov_.value(QStringLiteral("Clave"))});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresh();
    resize(760, 420);
}

TfmProvDoc::~TfmProvDoc() = default;

void TfmProvDoc::refresh() {
    const QSignalBlocker block(table_);
    const int current = docs_.recNo();
    table_->setRowCount(docs_.recordCount());
    for (int r = 0; r < docs_.recordCount(); ++r) {
        docs_.moveTo(r);
        for (int c = 0; c < int(std::size(Columnas)); ++c) {
            const QString field = QLatin1String(Columnas[c]);
            QString text = docs_.text(field);
            if (field == QLatin1String("FechaAlta")) {
                const QDate d = docs_.date(field);
                text = d.isValid() ? FechaTexto(false, d) : QString();
            }
            table_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    if (current >= 0 && current < docs_.recordCount()) {
        docs_.moveTo(current);
        table_->setCurrentCell(current, 0);
    }
}

void TfmProvDoc::setCurrentRow(int row) {
    if (row < 0 || row >= docs_.recordCount()) return;
    docs_.moveTo(row);
    const QSignalBlocker block(table_);
    table_->setCurrentCell(row, 0);
}

bool TfmProvDoc::agrega() {
    const QString archivo = eligeArchivo_ ? eligeArchivo_() : QString();
    if (archivo.isEmpty()) return false;
    bool ok = false;
    try {
        ok = AgregaDocumentoProveedor(ctx_, docs_, archivo);
    } catch (const Abort&) {
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Grabar Registro"), e);
    }
    refresh();
    if (ok) setCurrentRow(docs_.recordCount() - 1);
    return ok;
}

bool TfmProvDoc::borra() {
    if (docs_.isEmpty() || docs_.recNo() < 0) return false;
    const QString nombre = docs_.text(QStringLiteral("Nombre"));
    if (!ctx_.ui.confirm(QStringLiteral("¿ Desea Borrar el Documento ") + nombre + QStringLiteral(" ?"),
                         QStringLiteral("Documentos")))
        return false;
    const bool ok = BorraDocumentoProveedor(ctx_, docs_);
    refresh();
    return ok;
}

bool TfmProvDoc::abre() {
    if (docs_.isEmpty() || docs_.recNo() < 0) return false;
    const QString carpeta = ctx_.parametros.FotoDirectorioLocal;
    const QString nombre = docs_.text(QStringLiteral("Nombre"));
    const QString ruta = RutaDocumentoProveedor(carpeta, nombre);
    if (ruta.isEmpty() || !AbreDocumento(ruta)) {
        ctx_.ui.beep();
        ctx_.ui.error(QStringLiteral("No Pudo Abrir Archivo: ") +
                      QDir::toNativeSeparators(carpeta + QLatin1Char('/') + nombre));
        return false;
    }
    return true;
}

bool TfmProvDoc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            abre();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace krv3
