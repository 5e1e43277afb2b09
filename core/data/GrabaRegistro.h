#pragma once

#include <QString>

namespace krv3 {

class Dataset;
class UiPort;

// Posts the record a window edits. A rule that refused the post has already said why (Abort);
// a database refusal (a duplicate key, "Record changed by another user") beeps and shows its
// text. Either way the record stays in edit so nothing typed is lost; true when it was stored.
// campo, when given, receives the column a rule refused (empty otherwise) for the window to focus.
bool grabaRegistro(Dataset& ds, UiPort& ui, QString* campo = nullptr);

} // namespace krv3
