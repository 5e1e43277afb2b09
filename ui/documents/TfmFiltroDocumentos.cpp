/*
 * Builds the shared parts of a list's free filter window: a grid of check boxes, each beside a
 * group row that holds that condition's boxes, and a row of buttons. construyeGrupos must run
 * before agrega, combo, linea, fecha or construyeRango, because those index grupos_ by group
 * number and add to that group's horizontal layout. iniciaBotones must run before boton and
 * terminaBotones, which all add to the same botones_ row, and terminaBotones then places that row
 * in the window's layout. conectaGrupos ties each check box to its group's visibility and to
 * actualiza. Closing the window calls quitaFiltro.
 */
#include "ui/documents/TfmFiltroDocumentos.h"

#include "core/data/DbError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {
// Reads UTF-8 literals, so accented captions show correctly.
QString L(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TfmFiltroDocumentos::TfmFiltroDocumentos(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(ctx) {}

// quitaFiltro runs before the base close handling, so the list loses its filter however the window
// is closed.
void TfmFiltroDocumentos::closeEvent(QCloseEvent* event) {
    quitaFiltro();
    QWidget::closeEvent(event);
}

// Group g sits on grid row g, with its check box in column 0 and its row of boxes in column 1. The
// vectors are resized to the caption count, so every later group index must be below that count.
void TfmFiltroDocumentos::construyeGrupos(QGridLayout* grid, QWidget* page, const std::vector<const char*>& captions) {
    const int n = int(captions.size());
    checks_.resize(n);
    grupos_.resize(n);
    for (int g = 0; g < n; ++g) {
        checks_[g] = new QCheckBox(L(captions[g]), page);
        grupos_[g] = new QWidget(page);
        auto* h = new QHBoxLayout(grupos_[g]);
        // Zero margins keep the boxes lined up with their check box.
        h->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(checks_[g], g, 0);
        grid->addWidget(grupos_[g], g, 1);
    }
}

void TfmFiltroDocumentos::agrega(int g, QWidget* w, const char* caption) {
    // The static_cast holds because construyeGrupos gives every group a QHBoxLayout.
    auto* h = static_cast<QHBoxLayout*>(grupos_[g]->layout());
    if (caption) h->addWidget(new QLabel(L(caption), grupos_[g]));
    // Stretch 1 lets the box take the spare width while the caption label keeps its own size.
    h->addWidget(w, 1);
}

QComboBox* TfmFiltroDocumentos::combo(int g, const char* name, const QStringList& items, bool editable) {
    auto* c = new QComboBox(grupos_[g]);
    if (name) c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

// A database error yields an empty list, so a combo filled from it just shows no items.
QStringList TfmFiltroDocumentos::columna(const QString& sql) {
    try {
        return ctx_.db.column(sql);
    } catch (const DbError&) {
        return {};
    }
}

QLineEdit* TfmFiltroDocumentos::linea(int g, const QString& name, int max) {
    auto* e = new QLineEdit(grupos_[g]);
    e->setObjectName(name);
    e->setMaxLength(max);
    return e;
}

QDateEdit* TfmFiltroDocumentos::fecha(int g, const char* name) {
    auto* d = new QDateEdit(ctx_.reloj.FechaServidor(), grupos_[g]);
    if (name) d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Both boxes are created before either is placed. For example, nombre "Folio" gives edFolioDesde
// after "Desde" and edFolioHasta after "Hasta".
void TfmFiltroDocumentos::construyeRango(int g, const QString& nombre, int max, QLineEdit** desde, QLineEdit** hasta,
                                         const char* de, const char* a) {
    *desde = linea(g, QStringLiteral("ed%1Desde").arg(nombre), max);
    *hasta = linea(g, QStringLiteral("ed%1Hasta").arg(nombre), max);
    agrega(g, *desde, de);
    agrega(g, *hasta, a);
}

void TfmFiltroDocumentos::iniciaBotones(const char* nombreFiltra) {
    botones_ = new QHBoxLayout;
    filtra_ = new QCheckBox(QStringLiteral("Filtra"), this);
    if (nombreFiltra) filtra_->setObjectName(QLatin1String(nombreFiltra));
    botones_->addWidget(filtra_);
    // Aplicar comes right after Filtra, and buttons added later through boton() land to its right.
    connect(boton("Aplicar", "bbAplicar", "Aplica Filtro con Condiciones Seleccionadas"), &QPushButton::clicked,
            this, [this] { aplica(); });
}

QPushButton* TfmFiltroDocumentos::boton(const char* caption, const char* name, const char* hint) {
    auto* b = new QPushButton(L(caption), this);
    b->setObjectName(QLatin1String(name));
    if (hint) b->setToolTip(L(hint));
    botones_->addWidget(b);
    return b;
}

// Limpiar, Minimiza and Terminar always come after the list's own buttons. The stretch keeps the
// row left-aligned, and addLayout hands botones_ over to layout.
void TfmFiltroDocumentos::terminaBotones(QVBoxLayout* layout) {
    connect(boton("Limpiar", "bbLimpiar"), &QPushButton::clicked, this, [this] { limpia(); });
    connect(boton("Minimiza", "bbMinimiza"), &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(boton("Terminar", "bbTerminar"), &QPushButton::clicked, this, &QWidget::close);
    botones_->addStretch(1);
    layout->addLayout(botones_);
}

void TfmFiltroDocumentos::conectaGrupos() {
    for (int g = 0; g < int(checks_.size()); ++g) {
        // g is captured by value, so each lambda keeps its own group index.
        connect(checks_[g], &QCheckBox::toggled, this, [this, g](bool on) {
            grupos_[g]->setVisible(on);
            actualiza();
        });
    }
}

bool TfmFiltroDocumentos::filtrando() const {
    return filtra_->isChecked();
}

void TfmFiltroDocumentos::muestraGrupos() {
    // Matches every group's visibility to its check box without calling actualiza, unlike the
    // toggled handler.
    for (int g = 0; g < int(checks_.size()); ++g)
        grupos_[g]->setVisible(checks_[g]->isChecked());
}

} // namespace krv3
