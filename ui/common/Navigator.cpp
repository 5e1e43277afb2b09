/*
 * Builds a row of tool buttons for the requested flags, each re-emitting its click as
 * clicked(Button). It also offers static helpers that turn a movement button into a dataset move,
 * a ListCursor step or a target row number. Buttons are created in the table's order, whatever the
 * order of the flags. buttons_ maps each flag to its button so setButtonEnabled can reach it.
 */
#include "ui/common/Navigator.h"

#include "core/data/Dataset.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QToolButton>

namespace krv3 {

namespace {
// The buttons' standard icons, looked up and decoded once for the whole program: each window
// with a navigator shares them instead of looking each one up and decoding its images again.
// Kept per style, so a window with another style still gets that style's icons.
QIcon iconoEstandar(const QStyle* style, QStyle::StandardPixmap which) {
    static QHash<QString, QIcon> iconos;
    // The key joins the style name and the pixmap number, so the same pixmap under two styles is
    // cached twice.
    const QString clave = style->name() + QLatin1Char('/') + QString::number(int(which));
    auto it = iconos.constFind(clave);
    if (it == iconos.constEnd()) it = iconos.insert(clave, style->standardIcon(which));
    return it.value();
}
} // namespace

Navigator::Navigator(Buttons buttons, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Def {
        Button b;
        const char* name;
        const char* text;
        QStyle::StandardPixmap icon;
    };
    static const Def defs[] = {
        {First, "Primero", "|<", QStyle::SP_MediaSkipBackward},
        {Prior, "Anterior", "<", QStyle::SP_MediaSeekBackward},
        {Next, "Siguiente", ">", QStyle::SP_MediaSeekForward},
        {Last, "Último", ">|", QStyle::SP_MediaSkipForward},
        {Insert, "Insertar", "+", QStyle::SP_FileDialogNewFolder},
        {Delete, "Borrar", "-", QStyle::SP_TrashIcon},
        {Post, "Grabar", "Grabar", QStyle::SP_DialogApplyButton},
        {Cancel, "Cancelar", "Cancelar", QStyle::SP_DialogCancelButton},
        {Refresh, "Refrescar", "Refrescar", QStyle::SP_BrowserReload},
        {Filter, "Filtro Especial", "Filtro Especial", QStyle::SP_FileDialogContentsView},
        {Search, "Búsqueda Especial", "Búsqueda Especial", QStyle::SP_FileDialogDetailedView},
    };
    for (const Def& d : defs) {
        if (!(buttons & d.b)) continue;
        auto* tb = new QToolButton(this);
        const QString name = QString::fromUtf8(d.name);
        // Spaces are dropped from the object name: "Filtro Especial" becomes "navFiltroEspecial".
        tb->setObjectName(QStringLiteral("nav") + QString(name).remove(QLatin1Char(' ')));
        tb->setText(QString::fromUtf8(d.text));
        tb->setToolTip(name);
        tb->setAccessibleName(name);
        tb->setIcon(iconoEstandar(style(), d.icon));
        // Flags whose value is at least Post's show their text beside the icon; the rest show the
        // icon alone.
        tb->setToolButtonStyle(d.b >= Post ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // NoFocus keeps keyboard focus in the edited field when a button is clicked.
        tb->setFocusPolicy(Qt::NoFocus);
        connect(tb, &QToolButton::clicked, this, [this, b = d.b] { emit clicked(b); });
        layout->addWidget(tb);
        buttons_.insert(d.b, tb);
    }
    layout->addStretch();
}

void Navigator::setButtonEnabled(Button b, bool on) {
    // value() yields nullptr for a button that was never created, so the call then does nothing.
    if (QToolButton* tb = buttons_.value(b)) tb->setEnabled(on);
}

void Navigator::mueve(Dataset& ds, Button b) {
    switch (b) {
    case First:
        return ds.first();
    case Prior:
        return ds.prior();
    case Next:
        return ds.next();
    case Last:
        return ds.last();
    default:
        return;
    }
}

// Every button other than First, Prior and Last maps to Next, including non-movement ones.
ListCursor::Step Navigator::paso(Button b) {
    switch (b) {
    case First:
        return ListCursor::Step::First;
    case Prior:
        return ListCursor::Step::Prior;
    case Last:
        return ListCursor::Step::Last;
    default:
        return ListCursor::Step::Next;
    }
}

// Clamped to the list: with count 5, Next from row 4 gives min(4, 5) = 4, and Prior from row 0
// gives 0; with count 0 every button gives -1, and a non-movement button returns current
// unchanged.
int Navigator::targetRow(Button b, int current, int count) {
    const int last = count - 1;
    if (last < 0) return -1;
    switch (b) {
    case First:
        return 0;
    case Prior:
        return std::max(0, current - 1);
    case Next:
        return std::min(last, current + 1);
    case Last:
        return last;
    default:
        return current;
    }
}

} // namespace krv3
