#include "ui/session/TfmVLMAbout.h"

#include "core/session/Sesion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace krv3 {

TfmVLMAbout::TfmVLMAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmVLMAbout"));
    setWindowTitle(QStringLiteral("Acerca del Sistema"));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("lbAcercaDe"));
    text->setTextFormat(Qt::RichText);
    text->setOpenExternalLinks(true);
    text->setText(
        QStringLiteral("<h3>KRV3 Compras</h3><p>%1</p><p>Sistema de compras para empresas constructoras:<br>"
                       "proveedores, productos, presupuestos de obra, órdenes de compra,<br>recepciones, "
                       "pagos y contratos.</p>"
                       "<p>Versión para Linux, con base de datos SQLite o PostgreSQL.</p>")
            .arg(Version::lineaVersion(Version::fechaExe()).toHtmlEscaped()));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace krv3
