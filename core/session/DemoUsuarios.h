#pragma once

#include <QString>

namespace krv3 {

class Database;

// The demo users and their passwords, also listed in the README.
struct DemoUser {
    const char* userId;
    const char* password;
    const char* name;
    const char* type;
    const char* access; // positions, as krv3-admin user add takes them
    const char* office;
    const char* workType;
    bool active;
};
const DemoUser* demoUsers(int* count);

// One user of each type, the demo offices granted. Runs inside the demo load's transaction.
void seedDemoUsuarios(Database& db, const QString& passwordKey);

} // namespace krv3
