#pragma once

namespace krv3 {

// Registers the core modules (registraModulos) and then each module's windows, once. The desktop
// program and the widget tests call it before opening the main window.
void registraVentanas();

} // namespace krv3
