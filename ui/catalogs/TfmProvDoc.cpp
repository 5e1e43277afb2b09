/*
 * Builds the documents window for one supplier on VentanaDocumentos, with the supplier document
 * type, ProveedorDocRules over the same supplier dataset, and six grid columns given as
 * field/caption pairs. The header shows office, key and company, read once when the window is
 * built. The document list is opened filtered on the supplier's Oficina and Clave, which the
 * document table stores as Oficina and Proveedor.
 */
#include "ui/catalogs/TfmProvDoc.h"

#include "core/catalogs/ProveedorRules.h"

#include <QLabel>
#include <QVBoxLayout>

namespace krv3 {

TfmProvDoc::TfmProvDoc(AppContext& ctx, Dataset& proveedor, QWidget* parent)
    : VentanaDocumentos(ctx, TipoDocumentoProveedor(), std::make_unique<ProveedorDocRules>(ctx, proveedor),
                        QStringLiteral("TfmProvDoc"), QStringLiteral("Documentos Asociados a Proveedor"),
                        {{QStringLiteral("Documento"), QStringLiteral("Documento")},
                         {QStringLiteral("Nombre"), QStringLiteral("Nombre")},
                         {QStringLiteral("Descripcion"), QStringLiteral("Descripción")},
                         {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
                         {QStringLiteral("Capturo"), QStringLiteral("Capturó")},
                         {QStringLiteral("FechaAlta"), QStringLiteral("Fecha Alta")}},
                        parent) {
    auto* header = new QLabel(proveedor.text(QStringLiteral("Oficina")) + QLatin1Char('-') +
                                  proveedor.text(QStringLiteral("Clave")) + QStringLiteral("  ") +
                                  proveedor.text(QStringLiteral("Empresa")),
                              this);
    header->setObjectName(QStringLiteral("lbProveedor"));
    header->setAccessibleName(QStringLiteral("Proveedor"));
    encabezado()->addWidget(header);
    // The supplier's Clave is matched against the document table's Proveedor column.
    abreDocumentos(QStringLiteral("Oficina = ? AND Proveedor = ?"),
                   {proveedor.value(QStringLiteral("Oficina")), proveedor.value(QStringLiteral("Clave"))});
}

TfmProvDoc::~TfmProvDoc() = default;

} // namespace krv3
