/*
 * Builds a small OK/Cancel dialog with two radio buttons in one group, the second checked by
 * default. opcion() reads the choice after the dialog closes.
 */
#include "ui/reports/TfmSeleccMail.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace krv3 {

TfmSeleccMail::TfmSeleccMail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSeleccMail"));
    setWindowTitle(QStringLiteral("Tipo de Envío"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("E-mail Internet"), this);
    group->setObjectName(QStringLiteral("rgTipoEnvio"));
    group->setAccessibleName(group->title());
    auto* g = new QVBoxLayout(group);
    const QString texts[2] = {QStringLiteral("Enviar Mensaje a Registro Seleccionado"),
                              QStringLiteral("Enviar Mensaje a Grupo de Registros")};
    // Index i matches the Opcion value, giving object names rbTipoEnvio0 and rbTipoEnvio1.
    for (int i = 0; i < 2; ++i) {
        items_[i] = new QRadioButton(texts[i], group);
        items_[i]->setObjectName(QStringLiteral("rbTipoEnvio%1").arg(i));
        items_[i]->setAccessibleName(texts[i]);
        g->addWidget(items_[i]);
    }
    items_[1]->setChecked(true);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only the first button is tested: when it is not checked, the result is GrupoDeRegistros, the
// default.
TfmSeleccMail::Opcion TfmSeleccMail::opcion() const {
    return items_[0]->isChecked() ? RegistroSeleccionado : GrupoDeRegistros;
}

} // namespace krv3
