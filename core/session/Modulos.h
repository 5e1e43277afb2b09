#pragma once

#include "core/data/Manifiesto.h"

#include <QString>

#include <array>
#include <vector>

namespace krv3 {

class UiPort;
struct RegUsuario;

// The module windows the main window opens, each at most once.
enum class Modulo { Proveedores, Obras, Contratos, OrdenesCompra, Recepciones, Pagos, Productos };
inline constexpr int ModuloCount = 7;

// A module window's command: what its module's manifest registered, or, for a launcher button
// whose module is not built yet, the caption the launcher shows disabled.
using ModuloInfo = ComandoModulo;
const ModuloInfo& infoModulo(Modulo m);

// The commands the modules registered, in registration order. A later registration of the same
// window replaces the earlier one.
void registraComando(const ComandoModulo& comando);
bool comandoRegistrado(Modulo m);
std::vector<ComandoModulo> comandosRegistrados();
void quitaComando(Modulo m);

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
