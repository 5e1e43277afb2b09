#pragma once

#include "ui/orders/DialogoLinea.h"

namespace krv3 {

// "Detalle de Producto en Recepción O.C.": the current line of the reception, over the editor, with
// its VAT and the guarantee fund withheld and amortized on it.
class TfmRecCProd : public DialogoLinea {
  public:
    TfmRecCProd(AppContext& ctx, Dataset& recepcion, Dataset& lineas, QWidget* parent = nullptr)
        : DialogoLinea(ctx, recepcion, lineas,
                       {QStringLiteral("TfmRecCProd"),
                        QStringLiteral("Detalle de Producto en Recepción O.C."),
                        QStringLiteral("Recepción"),
                        {{"lbNumRec", "# Recep.", "NumRec"},
                         {"lbNumOC", "# O.C.", "NumOC"},
                         {"lbCia", "Cía.", "Cia"},
                         {"lbOficina", "Oficina", "Oficina"}},
                        {{"lbIva", "I.V.A.", "TotalIva"},
                         {"edRetencionFG", "Retención F.G.", "RetencionFG", true},
                         {"edAmortizadoFG", "Amortizado F.G.", "AmortizadoFG", true}}},
                       parent) {}
};

} // namespace krv3
