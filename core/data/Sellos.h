#pragma once

namespace krv3 {

class AppContext;
class Dataset;

// The record stamps every table carries: who created the row and when (Capturo, FechaAlta,
// FechaAltaHora), and who changed it last and when (CapturoCambio, UltimoCambio,
// UltimoCambioHora), from the session's user and the session's clock.
void SellaAlta(AppContext& ctx, Dataset& ds);
void SellaCambio(AppContext& ctx, Dataset& ds);

} // namespace krv3
