#pragma once

#include "core/common/Money.h"
#include "core/data/Verificacion.h"
#include "core/receptions/ClaveRecepcion.h"

#include <vector>

class QDateTime;
class QString;

namespace krv3 {

class AppContext;
class Database;

// What one reception line is worth. The guarantee fund and the amortized advance are per unit and
// come off the discounted cost before VAT and withholdings. Exact to four decimals; the header's
// totals are the sums of these, rounded to cents.
struct DatosLineaRec {
    double cantidad = 0;
    Money costo;
    double porcDesc = 0;
    double porcDesc2 = 0;
    double porcIva = 0;
    double retencionIvaPorc = 0;
    double retencionISRPorc = 0;
    Money retencionFG;  // per unit
    Money amortizadoFG; // per unit
};
struct CalculoLineaRec {
    Money costoUCDesc;    // unit cost after both discounts
    Money costoCIva;      // unit cost with VAT, before discounts
    Money costoCIvaCDesc; // unit cost with VAT after discounts
    Money subTotal1;      // quantity times (discounted cost - guarantee fund - amortized)
    Money totalIva;
    Money retencionIva;
    Money retencionISR;
    Money total; // subTotal1 + totalIva - retencionISR - retencionIva
    Money retencionFG;  // quantity times the guarantee fund per unit
    Money amortizadoFG; // quantity times the amortized advance per unit
};
CalculoLineaRec CalculaLineaRec(const DatosLineaRec& d);

// The reception's totals from its lines: SubTotal (never below zero), Iva and the two
// withholdings rounded to cents, Total, TotalLetra in the reception's currency, RetencionFG and
// AmortizadoFG; then its distribution again, since the withholdings prorated to the works follow
// the total. A cancelled reception is left as it is. Throws DbError.
void RecalculaTotalRecC(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp, const QString& usuario);
void RecalculaTotalRecC(AppContext& ctx, const ClaveRecepcion& rec);
// The same, reporting a failure ("Error al Actualizar Totales de Recepción: " and the key); false
// when it failed and nothing of it is kept.
bool CalculaTotalRecC(AppContext& ctx, const ClaveRecepcion& rec);

// Rolls the reception's sub-sub-accounts up into MontoCuentas, its works (with the header's
// withholdings in the base currency prorated by each work's share of the total, none over a zero
// total), accounts and sub-accounts; a level with nothing below it any more is zero. Throws DbError.
void RecalculaCuentasRecepcion(Database& db, const ClaveRecepcion& rec, const QDateTime& stamp);
// The same, reporting a failure ("Error al Actualizar Totales de Recepción: " and the key); false
// when it failed and nothing of it is kept.
bool ActualizaCuentasRecepcion(AppContext& ctx, const ClaveRecepcion& rec);

// The totals of every reception that is not cancelled against its lines, and MontoCuentas, the
// works (amounts and prorated withholdings), accounts and sub-accounts of every reception against
// its sub-sub-accounts; with repair, each reception that differs is recomputed.
std::vector<Diferencia> verificaRecepciones(Database& db, bool repair);

} // namespace krv3
