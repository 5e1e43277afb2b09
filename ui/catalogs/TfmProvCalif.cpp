/*
 * Builds the survey window for one supplier on VentanaCalificaciones. It passes the survey table,
 * window texts and the supplier table's name, plus ProveedorCalificacionRules over the same
 * supplier dataset. The header is filled from that dataset, and the survey list is opened for the
 * supplier's office and key.
 */
#include "ui/catalogs/TfmProvCalif.h"

#include "core/catalogs/ProveedorRules.h"
#include "core/common/Formatos.h"

#include <QHBoxLayout>
#include <QLabel>

namespace krv3 {

TfmProvCalif::TfmProvCalif(AppContext& ctx, Dataset& proveedor, QWidget* parent)
    : VentanaCalificaciones(ctx,
                            {QStringLiteral("KRVProveedorCalificacion"), QStringLiteral("TfmProvCalif"),
                             QStringLiteral("Calificaciones de Encuestas a Proveedores"),
                             QStringLiteral("Error al Grabar Encuesta de Proveedor"), proveedor.table().name,
                             false, {}},
                            std::make_unique<ProveedorCalificacionRules>(ctx, proveedor), parent),
      prov_(proveedor) {
    dato(QStringLiteral("Prov."), "lbProveedor", 16)
        ->setText(prov_.text(QStringLiteral("Clave")) + QStringLiteral("  ") + prov_.text(QStringLiteral("Empresa")));
    dato(QStringLiteral("Oficina"), "lbOficina", 16)->setText(prov_.text(QStringLiteral("Oficina")));
    // Stays empty until muestraEncabezado fills it.
    lbCalif_ = dato(QStringLiteral("Calif.Prom."), "lbCalificacionPromedio", 16);
    encabezado()->addStretch();
    abreEncuestas(QStringLiteral("Oficina = ? AND Proveedor = ?"),
                  {prov_.value(QStringLiteral("Oficina")), prov_.value(QStringLiteral("Clave"))});
    resize(720, 460);
}

TfmProvCalif::~TfmProvCalif() = default;

void TfmProvCalif::muestraEncabezado() {
    // Read again from prov_ on each call, so the label follows rating changes the rules write to
    // the supplier.
    lbCalif_->setText(Formato::numero(prov_.real(QStringLiteral("CalificacionPromedio")), 2));
}

} // namespace krv3
