#pragma once

#include <QMainWindow>

namespace krv3 {

class AppContext;

// The program's first window until the login and the module windows exist: what the
// program is connected to and the parameter row it loaded.
class ConnectionWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit ConnectionWindow(AppContext& ctx, QWidget* parent = nullptr);

  private:
    AppContext& ctx_;
};

} // namespace krv3
