#pragma once

class QString;

namespace krv3 {

class Database;

// Demo receptions of the supplier invoices for the demo orders and the demo contract, each
// processed through the processing service: to cash and to credit, in pesos and in dollars,
// paid in full, paid in part, with a supplier's credit note, and one cancelled. Nothing is
// loaded when the demo orders were not processed (their works are missing).
void seedDemoRecepciones(Database& db, const QString& dataFolder);

} // namespace krv3
