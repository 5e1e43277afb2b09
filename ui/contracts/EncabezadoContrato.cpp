/*
 * Builds the read-only key row of a contract: a label and a box for each of the contract, office
 * and company, left to right, with a stretch after them. The caller owns the returned widget
 * through parent.
 */
#include "ui/contracts/EncabezadoContrato.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace krv3 {

QWidget* encabezadoContrato(const ClaveContrato& clave, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // Each label is the box's buddy and its accessible name, and ancho sets only the minimum
    // width: the contract box gets 140 and the other two get 50 each.
    const auto caja = [&](const QString& titulo, const char* nombre, const QString& valor, int ancho) {
        auto* label = new QLabel(titulo, w);
        auto* edit = new QLineEdit(valor, w);
        edit->setObjectName(QLatin1String(nombre));
        edit->setAccessibleName(titulo);
        edit->setReadOnly(true);
        edit->setMinimumWidth(ancho);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
    };
    caja(QStringLiteral("Contrato"), "edContrato", clave.Contrato, 140);
    caja(QStringLiteral("Oficina"), "edOficina", clave.Oficina, 50);
    caja(QStringLiteral("Cía."), "edCia", clave.Cia, 50);
    row->addStretch(1);
    return w;
}

} // namespace krv3
