/*
 * Builds a status window showing the connection in read-only form. A form of selectable labels
 * shows the database description, the installed schema version and values from Parametros. A table
 * lists each office with its folio counters, read from KRVOficina. Everything is read once in the
 * constructor, and nothing refreshes later. A DbError from the office query is passed to
 * ctx_.reportaError and leaves the table with the rows already read.
 */
#include "ui/common/ConnectionWindow.h"

#include "core/common/Fechas.h"
#include "core/data/AppContext.h"
#include "core/data/SchemaInstaller.h"

#include <QFormLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// The label is created without a parent; addRow reparents it into the form. Its text can be
// selected with mouse or keyboard so the user can copy it.
QLabel* valueLabel(const QString& text, const QString& accessibleName) {
    auto* l = new QLabel(text);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setAccessibleName(accessibleName);
    return l;
}
} // namespace

ConnectionWindow::ConnectionWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("ConnectionWindow"));
    setWindowTitle(QStringLiteral("KRV3 Compras - Conexión"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* form = new QFormLayout;
    const Parametros& p = ctx_.parametros;

    form->addRow(QStringLiteral("Base de Datos :"),
                 valueLabel(ctx_.db.settings().describe(), QStringLiteral("Base de Datos")));
    form->addRow(
        QStringLiteral("Ver.BD :"),
        valueLabel(QString::number(SchemaInstaller::installedVersion(ctx_.db)), QStringLiteral("Ver.BD")));
    form->addRow(QStringLiteral("Parámetros :"),
                 valueLabel(p.ParametrosCargados ? QStringLiteral("Cargados") : QStringLiteral("No cargados"),
                            QStringLiteral("Parámetros")));
    form->addRow(QStringLiteral("Empresa :"), valueLabel(p.EmpresaNombre, QStringLiteral("Empresa")));
    form->addRow(QStringLiteral("Fecha Revisión :"),
                 valueLabel(FechaTexto(true, p.FechaRevision.date()), QStringLiteral("Fecha Revisión")));
    form->addRow(QStringLiteral("Moneda Base :"), valueLabel(p.MonedaBase, QStringLiteral("Moneda Base")));
    form->addRow(QStringLiteral("% IVA :"), valueLabel(QString::number(p.PorcIva), QStringLiteral("% IVA")));
    form->addRow(QStringLiteral("Compañía / Oficina :"),
                 valueLabel(p.CiaDefault + QStringLiteral(" / ") + p.OficinaDefault,
                            QStringLiteral("Compañía / Oficina")));
    form->addRow(QStringLiteral("Servidor de Correo :"),
                 valueLabel(p.MailServer + QLatin1Char(':') + QString::number(p.MailPuerto),
                            QStringLiteral("Servidor de Correo")));
    form->addRow(QStringLiteral("Directorio de Documentos :"),
                 valueLabel(p.FotoDirectorioLocal +
                                (p.DirectorioDocumentosOk ? QString() : QStringLiteral("  (no accesible)")),
                            QStringLiteral("Directorio de Documentos")));
    form->addRow(QStringLiteral("Dígitos de Proveedor :"),
                 valueLabel(QString::number(p.ProveedorDigitos), QStringLiteral("Dígitos de Proveedor")));
    layout->addLayout(form);

    // The offices and their counters: the numbers the next documents will take.
    auto* offices = new QTableWidget(central);
    offices->setObjectName(QStringLiteral("grOficinas"));
    offices->setAccessibleName(QStringLiteral("Oficinas"));
    // One list serves as both the SELECT list and the header labels, so q.value(c) always belongs
    // under header c; to add a column, add it here only.
    const QStringList columns = {QStringLiteral("Clave"),          QStringLiteral("Nombre"),
                                 QStringLiteral("FolioProveedor"), QStringLiteral("FolioOrdenCompra"),
                                 QStringLiteral("FolioRecepcion"), QStringLiteral("FolioObra")};
    offices->setColumnCount(int(columns.size()));
    offices->setHorizontalHeaderLabels(columns);
    // Only for reading: cells never open an editor.
    offices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    try {
        // Rows come ordered by office key.
        QSqlQuery q = ctx_.db.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM KRVOficina ORDER BY Clave"));
        while (q.next()) {
            // Rows are appended as they are read, so an error partway keeps the earlier rows.
            const int row = offices->rowCount();
            offices->insertRow(row);
            for (int c = 0; c < columns.size(); ++c)
                offices->setItem(row, c, new QTableWidgetItem(q.value(c).toString()));
        }
    } catch (const DbError& e) {
        // The error is shown and the window still opens, with the table possibly empty.
        ctx_.reportaError(QStringLiteral("Error al Abrir Tabla de Oficinas"), e.text());
    }
    layout->addWidget(offices);
    setCentralWidget(central);
    resize(720, 480);
}

} // namespace krv3
