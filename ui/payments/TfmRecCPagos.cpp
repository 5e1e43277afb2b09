#include "ui/payments/TfmRecCPagos.h"

#include "core/data/AppContext.h"

namespace krv3 {

TfmRecCPagos::TfmRecCPagos(AppContext& ctx, const ClaveRecepcion& rec, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rec_(rec) {
    setWindowTitle(QStringLiteral("Pagos de Facturas de Proveedores"));
    setModal(true);
}

TfmRecCPagos::~TfmRecCPagos() = default;

} // namespace krv3
