#pragma once

#include "core/session/Modulos.h"

#include <functional>

class QWidget;

namespace krv3 {

class AppContext;
class LiberaLocks;

// The windows the main window opens, registered by each module's small ui file: the module
// number of its command (see the module's manifest) and how to create its window.
class VentanasModulo {
  public:
    using Fabrica = std::function<QWidget*(AppContext&, LiberaLocks*, QWidget* parent)>;

    static VentanasModulo& global();
    // A later registration of the same module replaces the earlier one.
    void registra(Modulo m, Fabrica fabrica);
    bool existe(Modulo m) const;
    // nullptr when no module registered a window for m.
    QWidget* crea(Modulo m, AppContext& ctx, LiberaLocks* locks, QWidget* parent) const;

  private:
    std::array<Fabrica, ModuloCount> fabricas_;
};

} // namespace krv3
