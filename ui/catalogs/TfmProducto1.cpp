/*
 * Builds the modal product detail dialog over a Dataset on KRVProducto. An EdicionRegistro wraps
 * that Dataset and a MarcoEdicion frame drives it. A FieldBinder ties each edit to its field, and
 * the Registro tab's labels show the creation and last-change stamps with date and time
 * formatting. The frame's cursor follows the catalog's ListCursor: each navigator stop reads the
 * record by code through muestra, and the Buscar box does the same as the user types. nuevo, graba
 * and borra hand on to the frame, and ed_ calls refresh whenever the record changes.
 */
#include "ui/catalogs/TfmProducto1.h"

#include "core/catalogs/Catalogos.h"
#include "core/common/Fechas.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/reports/ReportModulos.h"
#include "core/session/Accesos.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/Navigator.h"
#include "ui/reports/AbreReportes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace krv3 {

namespace {
QString timeText(const QVariant& v) {
    // Formats a stored time with the long hour format taken from FormatosFecha.
    return Formato::horaSello(v, FormatosFecha().horaLarga);
}
} // namespace

TfmProducto1::TfmProducto1(AppContext& ctx, ListCursor* list, QWidget* parent)
    : DialogoDetalle(parent), ctx_(ctx), list_(list), ds_(ctx, QStringLiteral("KRVProducto")),
      ed_(ctx, ds_, QStringLiteral("Productos")) {
    setObjectName(QStringLiteral("TfmProducto1"));
    setWindowTitle(QStringLiteral("Detalle de Producto"));
    setModal(true);
    // Must exist before the stamp lambda and the bind calls below use it.
    binder_ = new FieldBinder(ds_, this);
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QAction* reportes = menu->addMenu(QStringLiteral("Reportes"))
                            ->addAction(QStringLiteral("Reportes Especiales"), this, [this] {
                                // Reports open only if both the rights check and preguntaGraba
                                // pass. The report receives the code of the record on screen.
                                if (VerificaAcceso(ctx_.usuario, Acceso::Productos, ctx_.ui) && ed_.preguntaGraba())
                                    abreReportesRegistrados(ctx_, this, ReporteModulo::SistemaProductos,
                                                            ReporteModulo::DetalleProducto,
                                                            ds_.text(QStringLiteral("Codigo")));
                            });
    reportes->setObjectName(QStringLiteral("mnReportesEspeciales"));
    layout->setMenuBar(menu);

    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel,
                               this);
    layout->addWidget(navigator_);
    auto* form = new QFormLayout;
    edBuscar_ = named(new QLineEdit(this), QStringLiteral("edBuscar"),
                      QStringLiteral("Buscar por Código de Producto"));
    form->addRow(QStringLiteral("Buscar por Código de Producto"), edBuscar_);
    edCodigo_ = named(new QLineEdit(this), QStringLiteral("edCodigo"), QStringLiteral("Código"));
    // Read-only for the user; refresh writes it from the dataset after each record change.
    edCodigo_->setReadOnly(true);
    edNombre_ = named(new QLineEdit(this), QStringLiteral("edNombre"), QStringLiteral("Nombre"));
    auto* cbTipo =
        named(new QComboBox(this), QStringLiteral("cbTipoProducto"), QStringLiteral("Tipo de Producto"));
    auto* edUnidad = named(new QLineEdit(this), QStringLiteral("edUnidad"), QStringLiteral("Unidad"));
    auto* edModelo = named(new QLineEdit(this), QStringLiteral("edModelo"), QStringLiteral("Modelo"));
    auto* seIva = named(new QSpinBox(this), QStringLiteral("sePorcIva"), QStringLiteral("% IVA"));
    // The percentage is limited to 0–100.
    seIva->setRange(0, 100);
    auto* cbMoneda = named(new QComboBox(this), QStringLiteral("cbMoneda"), QStringLiteral("Moneda"));
    cbMoneda->addItems({QStringLiteral("PESOS"), QStringLiteral("DOLARES"), QStringLiteral("EUROS")});
    auto* ckServicio = named(new QCheckBox(QStringLiteral("Servicio"), this), QStringLiteral("ckServicio"),
                             QStringLiteral("Servicio"));
    // A cost is never negative.
    auto* edCosto = named(new CampoNumero(ReglaNumero::importe(), this), QStringLiteral("edUltimoCosto"),
                          QStringLiteral("Ult.Costo/U"));
    form->addRow(QStringLiteral("Código"), edCodigo_);
    form->addRow(QStringLiteral("Nombre"), edNombre_);
    form->addRow(QStringLiteral("Tipo de Producto"), cbTipo);
    form->addRow(QStringLiteral("Unidad"), edUnidad);
    form->addRow(QStringLiteral("Modelo"), edModelo);
    form->addRow(QStringLiteral("% IVA"), seIva);
    form->addRow(QStringLiteral("Moneda"), cbMoneda);
    form->addRow(QString(), ckServicio);
    form->addRow(QStringLiteral("Ult.Costo/U"), edCosto);
    layout->addLayout(form);

    auto* tabs = new QTabWidget(this);
    auto* memo = named(new QPlainTextEdit(tabs), QStringLiteral("mmEspecificaciones"),
                       QStringLiteral("Especificaciones"));
    tabs->addTab(memo, QStringLiteral("Especificaciones"));
    auto* registro = new QWidget(tabs);
    auto* rf = new QFormLayout(registro);
    // Each call makes a label named "lb" plus the field (for example lbFechaAlta), adds it to the
    // Registro tab and binds it with the given formatter. The user-name fields pass an empty
    // formatter ({}).
    const auto stamp = [&](const char* caption, const char* field,
                           std::function<QString(const QVariant&)> f) {
        auto* l = named(new QLabel(registro), QStringLiteral("lb") + QLatin1String(field),
                        QString::fromUtf8(caption));
        rf->addRow(QString::fromUtf8(caption), l);
        binder_->bindLabel(l, QLatin1String(field), f);
    };
    stamp("Fecha Alta", "FechaAlta", Formato::fechaSello);
    stamp("Hora", "FechaAltaHora", timeText);
    stamp("Capturó", "Capturo", {});
    stamp("Ultimo Cambio", "UltimoCambio", Formato::fechaSello);
    stamp("Hora", "UltimoCambioHora", timeText);
    stamp("Capturó Cambio", "CapturoCambio", {});
    tabs->addTab(registro, QStringLiteral("Registro"));
    layout->addWidget(tabs, 1);

    // If reading the types fails, the error is reported and the dialog still opens, with only
    // whatever the combo holds.
    try {
        cbTipo->addItems(tiposProducto(ctx_.db));
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    // NA is put first when the database list lacks it, so the combo offers it even after a read
    // error.
    if (cbTipo->findText(QStringLiteral("NA")) < 0) cbTipo->insertItem(0, QStringLiteral("NA"));

    binder_->bind(edCodigo_, QStringLiteral("Codigo"));
    binder_->bind(edNombre_, QStringLiteral("Nombre"));
    binder_->bind(cbTipo, QStringLiteral("TipoProducto"));
    binder_->bind(edUnidad, QStringLiteral("Unidad"));
    binder_->bind(edModelo, QStringLiteral("Modelo"));
    binder_->bind(seIva, QStringLiteral("PorcIva"));
    binder_->bind(cbMoneda, QStringLiteral("Moneda"));
    binder_->bind(ckServicio, QStringLiteral("Servicio"));
    binder_->bind(edCosto, QStringLiteral("UltimoCosto"));
    binder_->bind(memo, QStringLiteral("Especificaciones"));

    ed_.setMensajeGrabar(QStringLiteral("Error al Grabar Producto"));
    ed_.setMensajeBorrar(QStringLiteral("Error al Borrar Producto"));
    // Built at each delete, so the question names the code on screen at that moment, e.g. "¿ Desea
    // Borrar el Producto A100 ?".
    ed_.setPreguntaBorrar([this] {
        return QStringLiteral("¿ Desea Borrar el Producto ") + ds_.text(QStringLiteral("Codigo")) +
               QStringLiteral(" ?");
    });
    // Keeps the edits and edCodigo_ in step with the record whenever ed_ reports a change.
    ed_.setAlCambiar([this] { refresh(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    // The first field for editing is Nombre, since Código is read-only.
    marco_->setPrimerCampo(edNombre_);
    // Codigo is the key that joins the frame's moves to list_. At each stop the product is
    // reopened by the list's code; a failed read beeps and names that code.
    marco_->setCursor(list_, {QStringLiteral("Codigo")}, [this] {
        const QString code = list_->value(QStringLiteral("Codigo")).toString();
        if (!muestra(code)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Fué Factible Posicionarse en Código: ") + code);
        }
    });
    marco_->conecta(navigator_, true);
    setMarco(marco_);
    // textEdited, not textChanged, so only the user's typing starts a search.
    connect(edBuscar_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Follows the typed code in the list and in the product shown.
        const QString code = text.toUpper();
        // Empty text, no list, or no list row with that code: nothing moves.
        if (code.isEmpty() || !list_ || !list_->locate({QStringLiteral("Codigo")}, {code})) return;
        // The list has already moved at this point. If preguntaGraba returns false, the product
        // shown stays the old one while the list sits on the new code.
        if (ed_.preguntaGraba()) muestra(code);
    });
    resize(520, 560);
}

TfmProducto1::~TfmProducto1() = default;

void TfmProducto1::refresh() {
    binder_->refresh();
    // edCodigo_ is also written directly from the dataset, right after the binder's refresh.
    edCodigo_->setText(ds_.text(QStringLiteral("Codigo")));
}

bool TfmProducto1::muestra(const QString& code) {
    // Opens KRVProducto filtered on the code as a bound parameter; the result is ed_.abre's, false
    // when no product has that code.
    return ed_.abre(QStringLiteral("Codigo = ?"), {code});
}

bool TfmProducto1::nuevo() {
    return marco_->nuevo();
}

bool TfmProducto1::graba() {
    return marco_->graba();
}

void TfmProducto1::borra() {
    marco_->borra();
}

} // namespace krv3
