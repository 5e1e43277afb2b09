#pragma once

#include <QString>

class QDateTime;

namespace krv3 {

class Database;
class Dialect;

// The rows the work, contract and order refreshes sum, as derived tables (alias them H), shared
// by the refreshes and by the check that recomputes what they wrote.
namespace acumulados {

inline const QString Construccion = QStringLiteral("CONSTRUCCION");

// A processed reception that counts for an order's exercised amount: not cancelled (over its
// header, alias C).
inline const QString RecepcionVigente = QStringLiteral("COALESCE(C.Estatus, '') <> 'Cancelada'");

// The distribution rows of one level (1 to 3) of the processed, not cancelled orders, with the
// order header's Cia, Oficina, Obra and Contrato, the codes of the level, the open balance
// (Saldo: Monto - Ejercido - MontoCancelado - MontoAhorrado) and the saved amount (Ahorrado).
QString ordenesVivas(const Dialect& d, int nivel);

// The distribution rows of one level (1 to 3) of the processed receptions whose header (alias C)
// meets `condicion`: Cia, Oficina, NumRec, NumOC, Obra of the row, the header's Contrato, the
// codes (and Num at level 3) and Monto.
QString recepciones(int nivel, const QString& condicion);

// The sub-sub-account rows of such receptions with what each gives to its work's withholdings:
// its share of the reception's withheld income tax and VAT (RetISR, RetIVA, in pesos as the
// row's Monto, 0 for a reception of total 0) and its amount when the reception is not bound to
// a contract (SinContrato).
QString retenciones(const QString& condicion);

// The headers of such receptions in dollars: Cia, Oficina, Contrato, Total.
QString recepcionesDolares(const QString& condicion);

} // namespace acumulados

// The parts of the refreshes, for the checks that repair through them (each throws DbError).
void RecalculaComprometidoObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp);
void RecalculaComprometidoContrato(Database& db, const QString& cia, const QString& oficina, const QString& contrato,
                                   const QString& obra);
void RecalculaEjercidoObra(Database& db, const QString& oficina, const QString& obra, const QDateTime& stamp);
void RecalculaEjercidoContrato(Database& db, const QString& cia, const QString& oficina, const QString& contrato,
                               const QString& obra);

} // namespace krv3
