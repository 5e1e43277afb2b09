#pragma once

#include "ui/orders/DialogoLinea.h"

namespace krv3 {

// "Detalle de Producto en Ord.Compra": the current line of the order, over the editor, with what
// of the line was received, is pending and was cancelled.
class TfmOCProd : public DialogoLinea {
  public:
    TfmOCProd(AppContext& ctx, Dataset& orden, Dataset& lineas, QWidget* parent = nullptr)
        : DialogoLinea(ctx, orden, lineas,
                       {QStringLiteral("TfmOCProd"),
                        QStringLiteral("Detalle de Producto en Ord.Compra"),
                        QStringLiteral("Ord.Compra"),
                        {{"lbNumOC", "# O.C.", "NumOC"}, {"lbCia", "Cía.", "Cia"}, {"lbOficina", "Oficina", "Oficina"}},
                        {{"lbFacturado", "Recibido", "Facturado"},
                         {"lbPendiente", "Pendiente", "Pendiente"},
                         {"lbCancelado", "Cancelado", "Cancelado"}}},
                       parent) {}
};

} // namespace krv3
