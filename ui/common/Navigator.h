#pragma once

#include "core/data/ListCursor.h"

#include <QFlags>
#include <QHash>
#include <QWidget>

class QToolButton;

namespace krv3 {

class Dataset;

// A row of data buttons; each window names the buttons it shows.
class Navigator : public QWidget {
    Q_OBJECT
  public:
    enum Button {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Post = 0x40,
        Cancel = 0x80,
        Refresh = 0x100,
        Filter = 0x200, // "Filtro Especial"
        Search = 0x400, // "Búsqueda Especial"
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons Movement{First | Prior | Next | Last};

    explicit Navigator(Buttons buttons, QWidget* parent = nullptr);
    // Where a movement button takes a cursor at current in count rows; -1 when there are none.
    // Any other button leaves the cursor where it is.
    static int targetRow(Button b, int current, int count);
    // The step of a list a movement button asks for (Next for any other button).
    static ListCursor::Step paso(Button b);
    // Moves a dataset as a movement button asks (first, prior, next, last).
    static void mueve(Dataset& ds, Button b);
    QToolButton* button(Button b) const { return buttons_.value(b); }
    void setButtonEnabled(Button b, bool on);

  signals:
    void clicked(krv3::Navigator::Button button);

  private:
    QHash<int, QToolButton*> buttons_;
};

} // namespace krv3

Q_DECLARE_OPERATORS_FOR_FLAGS(krv3::Navigator::Buttons)
