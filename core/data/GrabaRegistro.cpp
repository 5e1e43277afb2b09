#include "core/data/GrabaRegistro.h"

#include "core/data/Dataset.h"
#include "core/data/DbError.h"
#include "core/data/UiPort.h"

namespace krv3 {

bool grabaRegistro(Dataset& ds, UiPort& ui) {
    try {
        ds.post();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const DbError& e) {
        ui.beep();
        ui.error(e.text());
        return false;
    }
}

} // namespace krv3
