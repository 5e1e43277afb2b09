#pragma once

#include <QString>

#include <array>

namespace krv3 {

class UiPort;
struct RegUsuario;

// The module windows the main window opens, each at most once.
enum class Modulo { Proveedores, Obras, Contratos, OrdenesCompra, Recepciones, Pagos, Productos };
inline constexpr int ModuloCount = 7;

struct ModuloInfo {
    Modulo modulo;
    const char* comando; // caption of the main window's command
    const char* titulo;  // caption of the module window
    int posicion;        // access position that guards it
};
const ModuloInfo& infoModulo(Modulo m);

// Which module windows exist, and whether one may be opened now: its access position, then
// the exclusions (orders and receptions never at once; payments wait while receptions are
// open). A refused exclusion only beeps.
class RegistroModulos {
  public:
    bool existe(Modulo m) const { return exists_[size_t(m)]; }
    void setExiste(Modulo m, bool on) { exists_[size_t(m)] = on; }
    bool puedeAbrir(Modulo m, const RegUsuario& usuario, UiPort& ui) const;

  private:
    std::array<bool, ModuloCount> exists_{};
};

} // namespace krv3
