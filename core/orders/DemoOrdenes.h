#pragma once

class QString;

namespace krv3 {

class Database;

// Demo purchase orders in every status, in pesos, dollars and euros: on the office tower (its
// committed amounts show), one on a contract of the industrial building, one cancelled, one
// partly received and one received with its last balance saved, through the processing
// services; then the refreshes bring the orders and works up to date.
void seedDemoOrdenes(Database& db, const QString& dataFolder);

} // namespace krv3
