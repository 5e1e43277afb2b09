#pragma once

#include <QDialog>

namespace krv3 {

class AppContext;

// "Usuario Actual KRV3": who is working, on which database and revision.
class TfmUsuarioActual : public QDialog {
    Q_OBJECT
  public:
    explicit TfmUsuarioActual(AppContext& ctx, QWidget* parent = nullptr);
    // The database line: the server + ".." + the database name.
    static QString lineaBaseDatos(const AppContext& ctx);
};

} // namespace krv3
