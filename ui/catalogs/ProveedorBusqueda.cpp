/*
 * Builds the supplier search strip as a grid of captions over line edits: Clave and Empresa
 * always, and RFC only when conRfc is true. Each edit forwards its text changes as changed and its
 * Return key as enterPressed, so the owning window rebuilds on every keystroke. filtro reads the
 * boxes back into a FiltroProveedor and leaves rfc untouched when there is no RFC box. limpia
 * empties all boxes under signal blockers and then emits changed once.
 */
#include "ui/catalogs/ProveedorBusqueda.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace krv3 {

namespace {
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

ProveedorBusqueda::ProveedorBusqueda(bool conRfc, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProveedorBusqueda"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    edClave_ = searchEdit(this, "edClave", QStringLiteral("Clave"), 6);
    edEmpresa_ = searchEdit(this, "edEmpresa", QStringLiteral("Empresa"), 80);
    grid->addWidget(new QLabel(QStringLiteral("Clave"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 1);
    grid->addWidget(edClave_, 1, 0);
    grid->addWidget(edEmpresa_, 1, 1);
    // Empresa takes three shares of any spare width and RFC one. Clave has no stretch, so it stays
    // near its minimum width.
    grid->setColumnStretch(1, 3);
    if (conRfc) {
        edRfc_ = searchEdit(this, "edRFC", QStringLiteral("RFC"), 20);
        grid->addWidget(new QLabel(QStringLiteral("RFC"), this), 0, 2);
        grid->addWidget(edRfc_, 1, 2);
        grid->setColumnStretch(2, 1);
    }
    // edRfc_ is null when there is no RFC box, hence the skip.
    for (QLineEdit* e : {edClave_, edEmpresa_, edRfc_}) {
        if (!e) continue;
        connect(e, &QLineEdit::textChanged, this, &ProveedorBusqueda::changed);
        connect(e, &QLineEdit::returnPressed, this, &ProveedorBusqueda::enterPressed);
    }
}

FiltroProveedor ProveedorBusqueda::filtro() const {
    FiltroProveedor f;
    f.clave = edClave_->text();
    f.empresa = edEmpresa_->text();
    if (edRfc_) f.rfc = edRfc_->text();
    return f;
}

void ProveedorBusqueda::limpia() {
    {
        // The blockers end at the closing brace, before the single changed below. Without them
        // each clear would emit its own changed and rebuild the list up to three times.
        const QSignalBlocker b1(edClave_), b2(edEmpresa_), b3(edRfc_);
        edClave_->clear();
        edEmpresa_->clear();
        if (edRfc_) edRfc_->clear();
    }
    emit changed();
}

} // namespace krv3
