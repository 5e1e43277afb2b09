/*
 * Builds two dialogs over a list's columns. FiltroEspecial edits a working copy of the given
 * conditions: the Agregar row appends a column, an operator and a value, Quitar and Limpiar remove
 * entries, and every change redraws the list from conditions_, which the caller reads back after
 * the dialog is accepted. BusquedaEspecial only collects a column and a text and records which of
 * its two accepting buttons was pressed, so desdeInicio tells the caller where to start. Both
 * dialogs show captions from the header map while keeping field names as the item data.
 */
#include "ui/common/FiltroEspecial.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Looks the caption up ignoring case, so a column "clave" finds a header stored as "CLAVE"; with
// no match the field name itself is shown.
QString captionFor(const QHash<QString, QString>& headers, const QString& column) {
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return column;
}
} // namespace

FiltroEspecial::FiltroEspecial(const QStringList& columns, const QHash<QString, QString>& headers,
                               const std::vector<CondicionEspecial>& current, QWidget* parent)
    : QDialog(parent), columns_(columns), headers_(headers), conditions_(current) {
    setObjectName(QStringLiteral("FiltroEspecial"));
    setWindowTitle(QStringLiteral("Filtro Especial"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    cbColumna_ = new QComboBox(this);
    cbColumna_->setObjectName(QStringLiteral("cbColumna"));
    cbColumna_->setAccessibleName(QStringLiteral("Columna"));
    for (const QString& c : columns_)
        cbColumna_->addItem(caption(c), c);
    cbOperador_ = new QComboBox(this);
    cbOperador_->setObjectName(QStringLiteral("cbOperador"));
    cbOperador_->setAccessibleName(QStringLiteral("Condición"));
    // The item order must follow the Operador enum, because the chosen index is cast straight to
    // it when a condition is added.
    for (const QString& op : CondicionEspecial::operadores())
        cbOperador_->addItem(op);
    edValor_ = new QLineEdit(this);
    edValor_->setObjectName(QStringLiteral("edValor"));
    edValor_->setAccessibleName(QStringLiteral("Valor"));
    auto* add = new QPushButton(QStringLiteral("&Agregar"), this);
    add->setObjectName(QStringLiteral("bbAgregar"));
    add->setAccessibleName(QStringLiteral("Agregar"));
    row->addWidget(cbColumna_);
    row->addWidget(cbOperador_);
    row->addWidget(edValor_, 1);
    row->addWidget(add);
    layout->addLayout(row);

    lbCondiciones_ = new QListWidget(this);
    lbCondiciones_->setObjectName(QStringLiteral("lbCondiciones"));
    lbCondiciones_->setAccessibleName(QStringLiteral("Condiciones"));
    layout->addWidget(lbCondiciones_);
    auto* buttons = new QDialogButtonBox(this);
    auto* remove = buttons->addButton(QStringLiteral("&Quitar"), QDialogButtonBox::ActionRole);
    auto* clear = buttons->addButton(QStringLiteral("&Limpiar"), QDialogButtonBox::ResetRole);
    auto* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    // Accessible and object names come from the button text without the mnemonic, so "&Quitar"
    // gives "Quitar" and "bbQuitar".
    for (QPushButton* b : {remove, clear, ok, cancel}) {
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
        b->setObjectName(QStringLiteral("bb") + b->accessibleName());
    }
    // Agregar is the default button, so Enter in the value field adds a condition instead of
    // accepting the dialog.
    ok->setDefault(false);
    add->setDefault(true);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        // An empty value adds nothing.
        if (edValor_->text().isEmpty()) return;
        conditions_.push_back({cbColumna_->currentData().toString(),
                               CondicionEspecial::Operador(cbOperador_->currentIndex()), edValor_->text()});
        edValor_->clear();
        refreshList();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int r = lbCondiciones_->currentRow();
        // The list rows match conditions_ one for one, so the current row indexes it directly;
        // with no selection the row is -1 and nothing is removed.
        if (r >= 0 && r < int(conditions_.size())) {
            conditions_.erase(conditions_.begin() + r);
            refreshList();
        }
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        conditions_.clear();
        refreshList();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the conditions that were passed in before the dialog opens.
    refreshList();
    resize(560, 320);
}

QString FiltroEspecial::caption(const QString& column) const {
    return captionFor(headers_, column);
}

void FiltroEspecial::refreshList() {
    lbCondiciones_->clear();
    for (const CondicionEspecial& c : conditions_)
        lbCondiciones_->addItem(c.descripcion(caption(c.columna)));
}

BusquedaEspecial::BusquedaEspecial(const QStringList& columns, const QHash<QString, QString>& headers,
                                   QWidget* parent)
    : QDialog(parent), columns_(columns) {
    setObjectName(QStringLiteral("BusquedaEspecial"));
    setWindowTitle(QStringLiteral("Búsqueda Especial"));
    auto* form = new QFormLayout(this);
    cbColumna_ = new QComboBox(this);
    cbColumna_->setObjectName(QStringLiteral("cbColumna"));
    cbColumna_->setAccessibleName(QStringLiteral("Columna"));
    for (const QString& c : columns_)
        cbColumna_->addItem(captionFor(headers, c), c);
    edTexto_ = new QLineEdit(this);
    edTexto_->setObjectName(QStringLiteral("edTexto"));
    edTexto_->setAccessibleName(QStringLiteral("Buscar"));
    form->addRow(QStringLiteral("Columna :"), cbColumna_);
    form->addRow(QStringLiteral("Buscar :"), edTexto_);
    auto* buttons = new QDialogButtonBox(this);
    auto* next = buttons->addButton(QStringLiteral("&Siguiente"), QDialogButtonBox::AcceptRole);
    auto* first = buttons->addButton(QStringLiteral("Desde el &Inicio"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    for (QPushButton* b : {next, first, cancel}) {
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
        // Spaces are dropped here as well, so "Desde el &Inicio" becomes "bbDesdeelInicio".
        b->setObjectName(QStringLiteral("bb") + b->accessibleName().remove(QLatin1Char(' ')));
    }
    next->setDefault(true);
    // Both buttons accept the dialog; fromStart_ records which one did.
    connect(next, &QPushButton::clicked, this, [this] {
        fromStart_ = false;
        accept();
    });
    connect(first, &QPushButton::clicked, this, [this] {
        fromStart_ = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    form->addRow(buttons);
}

QString BusquedaEspecial::columna() const {
    return cbColumna_->currentData().toString();
}

QString BusquedaEspecial::texto() const {
    return edTexto_->text();
}

} // namespace krv3
