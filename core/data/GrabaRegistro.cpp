#include "core/data/GrabaRegistro.h"

#include "core/data/Dataset.h"
#include "core/data/DbError.h"
#include "core/data/UiPort.h"

namespace krv3 {

bool grabaRegistro(Dataset& ds, UiPort& ui, QString* campo) {
    if (campo) campo->clear();
    try {
        ds.post();
        return true;
    } catch (const Abort& a) {
        if (campo) *campo = a.campo();
        return false;
    } catch (const DbError& e) {
        ui.beep();
        ui.error(e.text());
        return false;
    }
}

} // namespace krv3
