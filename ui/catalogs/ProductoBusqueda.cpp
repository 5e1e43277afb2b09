/*
 * Lays out three search line edits and a check box that reveals a combo of product types. Every
 * edit, toggle or type choice becomes one changed() signal, on which the owner rebuilds its list.
 * llena copies the current values into a FiltroProducto. limpia and setCodigo reset the fields
 * with their signals blocked and then emit changed once. The type list is read from the database
 * the first time the box is checked with an empty combo.
 */
#include "ui/catalogs/ProductoBusqueda.h"

#include "core/catalogs/Catalogos.h"
#include "core/catalogs/ProductoLista.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace krv3 {

namespace {
// The minimum width is the width of '0' times the maximum length clamped to 8..14, plus 12. For
// example, the 80-character Nombre field gets room for 14 digits and the 12-character Código field
// for 12.
QLineEdit* searchEdit(QWidget* parent, const char* name, const QString& caption, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(caption);
    e->setMaxLength(maxLength);
    // Wide enough to read what is typed, however narrow the window.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * qBound(8, maxLength, 14) + 12);
    return e;
}
} // namespace

ProductoBusqueda::ProductoBusqueda(AppContext& ctx, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductoBusqueda"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    edCodigo_ = searchEdit(this, "edCodigo", QStringLiteral("Código"), 12);
    edNombre_ = searchEdit(this, "edNombre", QStringLiteral("Nombre"), 80);
    edModelo_ = searchEdit(this, "edModelo", QStringLiteral("Modelo"), 40);
    ckTipo_ = new QCheckBox(QStringLiteral("Tipo de Producto"), this);
    ckTipo_->setObjectName(QStringLiteral("ckTipoProducto"));
    ckTipo_->setAccessibleName(QStringLiteral("Tipo de Producto"));
    cbTipo_ = new QComboBox(this);
    cbTipo_->setObjectName(QStringLiteral("cbTipoProducto"));
    cbTipo_->setAccessibleName(QStringLiteral("Tipo de Producto (lista)"));
    // The combo stays hidden until the check box is checked.
    cbTipo_->setVisible(false);
    grid->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nombre"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Modelo"), this), 0, 2);
    grid->addWidget(ckTipo_, 0, 3);
    grid->addWidget(edCodigo_, 1, 0);
    grid->addWidget(edNombre_, 1, 1);
    grid->addWidget(edModelo_, 1, 2);
    grid->addWidget(cbTipo_, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    for (QLineEdit* e : {edCodigo_, edNombre_, edModelo_}) {
        connect(e, &QLineEdit::textChanged, this, &ProductoBusqueda::changed);
        connect(e, &QLineEdit::returnPressed, this, &ProductoBusqueda::enterPressed);
    }
    // ctx is captured by reference, so it must outlive this widget. The list is read only while
    // the combo is empty; an empty result is read again the next time the box is checked.
    connect(ckTipo_, &QCheckBox::toggled, this, [this, &ctx](bool on) {
        if (on && cbTipo_->count() == 0) {
            try {
                const QSignalBlocker quiet(cbTipo_); // one reload when the box opens, not one per type
                cbTipo_->addItems(tiposProducto(ctx.db));
            } catch (const DbError& e) {
                // After a database error the error is reported, but the combo is still shown,
                // empty, and changed is still emitted.
                reportaErrorBD(ctx, QStringLiteral("Error al Leer la Base de Datos"), e);
            }
        }
        cbTipo_->setVisible(on);
        emit changed();
    });
    connect(cbTipo_, &QComboBox::currentTextChanged, this, &ProductoBusqueda::changed);
}

void ProductoBusqueda::llena(FiltroProducto& f) const {
    f.codigo = edCodigo_->text();
    f.nombre = edNombre_->text();
    f.modelo = edModelo_->text();
    f.conTipo = ckTipo_->isChecked();
    // The type is copied whatever the check box state; conTipo is filled alongside it.
    f.tipo = cbTipo_->currentText();
}

void ProductoBusqueda::limpia() {
    // With the blockers, clearing three fields and unchecking the box emit nothing on their own,
    // leaving the single changed below. The combo's text is not touched, only its visibility.
    const QSignalBlocker b1(edCodigo_), b2(edNombre_), b3(edModelo_), b4(ckTipo_);
    edCodigo_->clear();
    edNombre_->clear();
    edModelo_->clear();
    ckTipo_->setChecked(false);
    cbTipo_->setVisible(false);
    emit changed();
}

void ProductoBusqueda::setCodigo(const QString& code) {
    {
        // The other fields are cleared before the code is set. The blockers close with this block,
        // so only the one changed that follows is sent.
        const QSignalBlocker b1(edCodigo_), b2(edNombre_), b3(edModelo_), b4(ckTipo_);
        edNombre_->clear();
        edModelo_->clear();
        ckTipo_->setChecked(false);
        cbTipo_->setVisible(false);
        edCodigo_->setText(code);
    }
    emit changed();
}

} // namespace krv3
