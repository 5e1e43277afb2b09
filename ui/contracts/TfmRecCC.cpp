/*
 * Shows one contract's amounts, dollar figures, percentages and two status marks, read only, in a
 * modal dialog. The constructor opens the contract's record by its key. It then builds each group
 * from a table giving, for each field, the column, the caption, the kind, and whether the value
 * comes from the dataset's computed fields or its stored columns. Boxes and check boxes are kept
 * by caption in campos_ and marcas_ for look-up after construction. muestra() runs the dialog only
 * when the record was found.
 */
#include "ui/contracts/TfmRecCC.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Decides how a value is formatted and aligned: Importe with two decimals, Porcentaje with one
// decimal and a trailing " %", and Texto as stored. Both numeric kinds are right-aligned.
enum class Clase { Texto, Importe, Porcentaje };

struct Campo {
    const char* columna;
    const char* titulo;
    Clase clase;
    // When true, the value is read through the dataset's calc() instead of value().
    bool calculado;
};

} // namespace

TfmRecCC::TfmRecCC(AppContext& ctx, const ClaveContrato& clave, QWidget* parent)
    : QDialog(parent), ctx_(ctx), clave_(clave), contrato_(ctx, L("KRVContrato")) {
    setObjectName(L("TfmRecCC"));
    setWindowTitle(L("Análisis de Contrato"));
    setModal(true);
    // A read error is reported and construction goes on with whatever the dataset holds.
    try {
        contrato_.open(L("Cia = ? AND Oficina = ? AND Contrato = ?"), {clave_.Cia, clave_.Oficina, clave_.Contrato});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }
    const bool hay = encontrado();
    // Gives empty text when the contract was not found or the value is null or invalid, so such
    // values never reach the formatters.
    const auto texto = [&](const Campo& c) -> QString {
        if (!hay) return QString();
        const QString col = L(c.columna);
        const QVariant v = c.calculado ? contrato_.calc(col) : contrato_.value(col);
        if (v.isNull() || !v.isValid()) return QString();
        switch (c.clase) {
        case Clase::Importe:
            return Formato::importe(Money::fromVariant(v), 2);
        case Clase::Porcentaje:
            return Formato::numero(v.toDouble(), 1) + L(" %");
        default:
            return v.toString();
        }
    };

    auto* layout = new QVBoxLayout(this);
    // Lays the fields out row by row, columnas per row, each field taking a caption cell and a box
    // cell. With columnas 2, the fifth field (i = 4) lands in row 2, grid columns 0 and 1, and the
    // sixth in row 2, columns 2 and 3. Each box is named "ed" plus its column, for example
    // edMonto.
    const auto grupo = [&](const QString& titulo, std::initializer_list<Campo> campos, int columnas) {
        auto* box = new QGroupBox(titulo, this);
        auto* g = new QGridLayout(box);
        int i = 0;
        for (const Campo& c : campos) {
            const int fila = i / columnas, col = (i % columnas) * 2;
            auto* label = new QLabel(L(c.titulo), box);
            auto* edit = new QLineEdit(texto(c), box);
            edit->setObjectName(L("ed") + L(c.columna));
            edit->setAccessibleName(L(c.titulo));
            edit->setReadOnly(true);
            if (c.clase != Clase::Texto) edit->setAlignment(Qt::AlignRight);
            label->setBuddy(edit);
            g->addWidget(label, fila, col);
            g->addWidget(edit, fila, col + 1);
            campos_.insert(L(c.titulo), edit);
            ++i;
        }
        layout->addWidget(box);
    };
    grupo(L("Contrato"),
          {{"Cia", "Cía.", Clase::Texto, false},
           {"Contrato", "Contrato", Clase::Texto, false},
           {"Nombre", "Descripción / Alcance del Contrato", Clase::Texto, false},
           {"Moneda", "Moneda", Clase::Texto, false}},
          2);
    // With two fields per row, the left column reads down as the running balance (Monto, + -
    // Ord.Cambio, = Monto Revisado, - Ejercido, - Comprometido, = Disponible). The right column
    // holds the withholdings and the S/Ret figures.
    grupo(L("Importes"),
          {{"Monto", "Monto Contrato", Clase::Importe, false},
           {"RetencionFG", "Retención F.G.", Clase::Importe, false},
           {"MontoAgregado", "+ - Ord.Cambio", Clase::Importe, false},
           {"AmortizadoFG", "Amortizado F.G.", Clase::Importe, false},
           {"MontoRevisado", "= Monto Revisado", Clase::Importe, false},
           {"RetencionISR", "Retención I.S.R.", Clase::Importe, false},
           {"Pagado", "- Ejercido", Clase::Importe, false},
           {"RetencionIVA", "Retención I.V.A.", Clase::Importe, false},
           {"ComprometidoSRet", "- Comprometido", Clase::Importe, true},
           {"EjercidoSRet", "- Ejercido S/Ret", Clase::Importe, true},
           {"Disponible", "= Disponible", Clase::Importe, true},
           {"DisponibleSRet", "= Disponible S/Ret", Clase::Importe, true}},
          2);
    grupo(L("Dólares"),
          {{"MontoDolares", "Monto Dólares", Clase::Importe, false},
           {"MontoDolaresAgregado", "+ - Ord.Cambio Dólares", Clase::Importe, false},
           {"MontoDolaresRevisado", "= Monto Dólares Revisado", Clase::Importe, true},
           {"MontoDolaresEjercido", "- Ejercido Dólares", Clase::Importe, false},
           {"MontoDolaresRestante", "= Restante Dólares", Clase::Importe, true}},
          2);
    grupo(L("Porcentajes"),
          {{"PorcEjercido", "% Ejercido", Clase::Porcentaje, true},
           {"PorcDisponible", "% Disponible", Clase::Porcentaje, true},
           {"PorcEjercidoSRet", "% Ejercido S/Ret", Clase::Porcentaje, true},
           {"PorcDisponibleSRet", "% Disponible S/Ret", Clase::Porcentaje, true},
           {"PorcDolaresEjercido", "% Dólares Ejercido", Clase::Porcentaje, true},
           {"PorcDolaresRestante", "% Dólares Restante", Clase::Porcentaje, true}},
          2);

    auto* estatus = new QHBoxLayout;
    // These check boxes are display-only: mouse events pass through them and they never take
    // focus, so the user cannot toggle them.
    const auto marca = [&](const char* titulo, bool valor) {
        auto* c = new QCheckBox(L(titulo), this);
        c->setChecked(valor);
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        estatus->addWidget(c);
        marcas_.insert(L(titulo), c);
    };
    // When the contract was not found, the mark is unchecked and the dataset is not read at all.
    marca("Estatus vs Presupuesto", hay && contrato_.flag(L("EstatusPresupuesto")));
    marca("Estatus Disponible", hay && contrato_.calc(L("EstatusDisponible")).toBool());
    estatus->addStretch(1);
    layout->addLayout(estatus);

    auto* cerrar = new QPushButton(L("Cerrar"), this);
    cerrar->setObjectName(L("btCerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(cerrar, 0, Qt::AlignRight);
}

TfmRecCC::~TfmRecCC() = default;

void TfmRecCC::muestra(AppContext& ctx, const ClaveContrato& clave, QWidget* parent) {
    // The constructor reads the contract. When none was found, the dialog is discarded without
    // ever being shown.
    TfmRecCC d(ctx, clave, parent);
    if (d.encontrado()) d.exec();
}

} // namespace krv3
