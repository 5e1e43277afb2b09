/*
 * Edits one line of a purchasing document in a stay-on-top dialog. A FieldBinder ties the boxes to
 * the lines dataset, labels show header columns and computed amounts, and a Navigator moves,
 * inserts, deletes, posts and cancels. Typing a product code looks it up and fills the line from
 * KRVProducto. Enter on an empty code opens the product picker, Enter on the quantity posts, and a
 * double click on the cost asks for a cost with tax. Posting from the dialog's own actions goes
 * through graba, which blanks an unknown code, validates through the binder, writes with
 * grabaRegistro and emits lineaGrabada; closing or rejecting first asks about pending edits.
 */
#include "ui/orders/DialogoLinea.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "core/data/GrabaRegistro.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/Controles.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/Navigator.h"
#include "ui/common/dialogs/TfmVLMValor.h"
#include "ui/catalogs/TfmSelecProd.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}

// Quantities use the same number rule as amounts.
ReglaNumero cantidadRegla() {
    return ReglaNumero::importe();
}

} // namespace

DialogoLinea::DialogoLinea(AppContext& ctx, Dataset& documento, Dataset& lineas, const FormaLinea& forma,
                           QWidget* parent)
    : QDialog(parent), ctx_(ctx), documento_(documento), lineas_(lineas), nombreDocumento_(forma.documento) {
    setObjectName(forma.objeto);
    setWindowTitle(forma.titulo);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    binder_ = new FieldBinder(lineas_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QVBoxLayout(this);
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Delete | Navigator::Post |
                                   Navigator::Cancel,
                               this);
    navigator_->setObjectName(QStringLiteral("nvLinea"));
    outer->addWidget(navigator_);
    datos_ = new QWidget(this);
    auto* grid = new QGridLayout(datos_);
    int row = 0, colPos = 0;
    // Lays out caption/box pairs three to a row: colPos goes 0, 2, 4 and then wraps to 0 on the
    // next row. For example, the fourth pair lands on row 1, columns 0 and 1.
    const auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, datos_), row, colPos);
        grid->addWidget(w, row, colPos + 1);
        colPos += 2;
        if (colPos >= 6) {
            colPos = 0;
            ++row;
        }
    };
    // A read-only label whose text comes from f through bindCalculado.
    const auto etiqueta = [&](const char* name, const char* caption, std::function<QString()> f) {
        auto* l = named(new QLabel(datos_), QLatin1String(name), L(caption));
        binder_->bindCalculado(l, std::move(f));
        add(L(caption), l);
        return l;
    };
    // A calculated value wins over the stored column when it is valid. The text is blank when
    // there is no current record and no edit in progress.
    const auto monto = [this](const char* campo) {
        return [this, campo] {
            const QVariant c = lineas_.calc(L(campo));
            const QVariant v = c.isValid() ? c : lineas_.value(L(campo));
            return lineas_.recNo() >= 0 || lineas_.isEditing() ? Formato::importe(Money::fromVariant(v), 4)
                                                                : QString();
        };
    };
    // Percent fields get the percent rule and bindPorcentaje; all others get the amount rule and a
    // plain bind.
    const auto numero = [&](const char* name, const char* caption, const char* campo, bool porcentaje) {
        auto* e = named(new CampoNumero(porcentaje ? ReglaNumero::porcentaje() : cantidadRegla(), datos_),
                        QLatin1String(name), L(caption));
        if (porcentaje)
            binder_->bindPorcentaje(e, QLatin1String(campo));
        else
            binder_->bind(e, QLatin1String(campo));
        add(L(caption), e);
        return e;
    };
    const auto texto = [&](const char* name, const char* caption, const char* campo) {
        auto* e = named(new QLineEdit(datos_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(campo));
        add(L(caption), e);
        return e;
    };
    for (const CampoLinea& c : forma.cabecera)
        etiqueta(c.nombre, c.caption, [this, columna = c.columna] { return documento_.text(L(columna)); });
    auto* edOrden = named(new QLineEdit(datos_), QStringLiteral("edOrden"), QStringLiteral("Orden"));
    binder_->bind(edOrden, QStringLiteral("Orden"));
    add(QStringLiteral("Orden"), edOrden);
    edProducto_ = texto("edProducto", "Producto", "Producto");
    lbValido_ = named(new QLabel(datos_), QStringLiteral("lbValido"), QStringLiteral("Producto válido"));
    // lbValido_ takes a slot with an empty caption, right after the product box.
    add(QString(), lbValido_);
    texto("edNombre", "Nombre", "Nombre");
    edCantidad_ = numero("edCantidad", "Cantidad", "Cantidad", false);
    numero("edPorcDesc", "% Desc.1", "PorcDesc", true);
    numero("edPorcDesc2", "% Desc.2", "PorcDesc2", true);
    edCosto_ = named(new CampoNumero(ReglaNumero::importe(), datos_), QStringLiteral("edCosto"),
                     QStringLiteral("Costo/U"));
    binder_->bind(edCosto_, QStringLiteral("Costo"));
    edCosto_->setToolTip(QStringLiteral("Doble Click para Capturar Costo C/Iva"));
    add(QStringLiteral("Costo/U"), edCosto_);
    etiqueta("lbCostoUCDesc", "Costo/U Neto", monto("CostoUCDesc"));
    etiqueta("lbMoneda", "Moneda", [this] { return documento_.text(L("Moneda")); });
    etiqueta("lbSubTotal", "SubTotal", monto("SubTotal1"));
    etiqueta("lbTotal", "Total C/Imp.", monto("Total"));
    // Each extra amount is an input box when captura is set, and a calculated label otherwise.
    for (const CampoLinea& c : forma.importes) {
        if (c.captura)
            numero(c.nombre, c.caption, c.columna, false);
        else
            etiqueta(c.nombre, c.caption, monto(c.columna));
    }
    texto("edUnidad", "Unidad", "Unidad");
    numero("edPorcIva", "% IVA", "PorcIva", true);
    numero("edRetISR", "% Ret.ISR", "RetencionISRPorc", true);
    numero("edRetIVA", "% Ret.IVA", "RetencionIvaPorc", true);
    texto("edCodProv", "Cód.Proveedor", "CodProv");
    texto("edModelo", "Modelo", "Modelo");
    auto* comentario = named(new QPlainTextEdit(datos_), QStringLiteral("mmComentario"),
                             QStringLiteral("Comentario y/o Observaciones"));
    comentario->setMaximumHeight(60);
    binder_->bind(comentario, QStringLiteral("Comentario"));
    // The comment starts a new grid row and spans five columns after its caption.
    grid->addWidget(new QLabel(QStringLiteral("Comentario y/o Observaciones"), datos_), ++row, 0);
    grid->addWidget(comentario, row, 1, 1, 5);
    outer->addWidget(datos_);

    // textEdited fires only when the user types, not on setText, so values set in code never loop
    // back here.
    connect(edProducto_, &QLineEdit::textEdited, this, [this] {
        lbValido_->clear();
        aplicaProducto();
    });
    // Enter on these boxes and a double click on the cost are handled in eventFilter.
    edProducto_->installEventFilter(this);
    edCantidad_->installEventFilter(this);
    edCosto_->installEventFilter(this);
    connect(navigator_, &Navigator::clicked, this, [this](Navigator::Button b) {
        // An unchecked product code is cleared, so the line rule stops the post.
        if (lineas_.isEditing() && !productoValido()) lineas_.setValue(L("Producto"), QString());
        // Insert posts first and starts a new line only when the post succeeded. Movement buttons
        // also post before moving, so a failed post keeps the user on the current line.
        switch (b) {
        case Navigator::Insert:
            if (graba()) nueva();
            break;
        case Navigator::Delete:
            if (!lineas_.isEmpty() && ctx_.ui.confirm(L("¿ Desea Borrar el Producto ?"), nombreDocumento_)) {
                // An Abort from remove is silent; database errors are reported against lineas_.
                try {
                    lineas_.remove();
                    emit lineaGrabada();
                } catch (const Abort&) {
                } catch (const DbError& e) {
                    reportaErrorBD(ctx_, L("No es Posible Registrar Producto..."), e, &lineas_);
                }
            }
            break;
        case Navigator::Post:
            graba();
            break;
        case Navigator::Cancel:
            lineas_.cancel();
            break;
        default:
            if (graba()) Navigator::mueve(lineas_, b);
            break;
        }
        // refresh runs after every button, including ones whose action failed.
        refresh();
    });
    resize(720, 360);
}

void DialogoLinea::refresh() {
    binder_->refresh();
    lbValido_->setText(productoValido() ? L("Ok") : QString());
}

// A product is valid when the code is not empty and at least one KRVProducto row has it. A
// database error counts as invalid.
bool DialogoLinea::productoValido() const {
    const QString codigo = lineas_.text(L("Producto"));
    if (codigo.isEmpty()) return false;
    try {
        return ctx_.db.scalar(L("SELECT COUNT(*) FROM KRVProducto WHERE Codigo = ?"), {codigo}).toLongLong() > 0;
    } catch (const DbError&) {
        return false;
    }
}

void DialogoLinea::aplicaProducto() {
    // aplicando_ blocks re-entry while the line's values are being set, and nothing happens unless
    // the line is being edited.
    if (aplicando_ || !lineas_.isEditing()) return;
    aplicando_ = true;
    lbValido_->clear();
    QString codigo = edProducto_->text().trimmed();
    // Short codes are left-padded with zeros to six characters, so "42" becomes "000042". Codes of
    // six or more characters stay as typed.
    if (!codigo.isEmpty() && codigo.size() < 6) codigo = codigo.rightJustified(6, QLatin1Char('0'));
    try {
        QSqlQuery q = ctx_.db.exec(L("SELECT Nombre, UltimoCosto, UltimoCostoDolares, Unidad, Servicio, CodProv, "
                                     "Especificaciones, Modelo FROM KRVProducto WHERE Codigo = ?"),
                                   {codigo});
        // An unknown code changes nothing and leaves lbValido_ blank.
        if (q.next()) {
            lineas_.setValue(L("Producto"), codigo);
            lineas_.setValue(L("Nombre"), q.value(0));
            Money costo = Money::fromVariant(q.value(1));
            const Money dolares = Money::fromVariant(q.value(2));
            // For a DOLARES document, the dollar cost replaces UltimoCosto when it is above zero.
            if (documento_.text(L("Moneda")) == QLatin1String("DOLARES") && dolares > Money()) costo = dolares;
            lineas_.setMoney(L("Costo"), costo);
            lineas_.setValue(L("Unidad"), q.value(3));
            lineas_.setValue(L("Servicio"), q.value(4).toInt());
            lineas_.setValue(L("CodProv"), q.value(5));
            lineas_.setValue(L("Comentario"), q.value(6));
            lineas_.setValue(L("Modelo"), q.value(7));
            binder_->refresh();
            lbValido_->setText(L("Ok"));
        }
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, L("Error al Leer la Base de Datos"), e);
    }
    // Reset after the catch, so a reported database error does not leave aplicando_ set.
    aplicando_ = false;
}

// If append aborts, nothing else happens. Otherwise the line starts with code 000001, is filled
// from the product table, and focus goes to the cost with its text selected for overtyping.
void DialogoLinea::nueva() {
    try {
        lineas_.append();
    } catch (const Abort&) {
        return;
    }
    lineas_.setValue(L("Producto"), L("000001"));
    binder_->refresh();
    aplicaProducto();
    refresh();
    edCosto_->setFocus();
    edCosto_->selectAll();
}

// Returns true with nothing to do when the line is not being edited. When a write fails,
// grabaRegistro names the failing field in campo, and focus moves to its bound control when the
// binder has one.
bool DialogoLinea::graba() {
    if (!lineas_.isEditing()) return true;
    if (!productoValido()) lineas_.setValue(L("Producto"), QString());
    if (!binder_->valida(ctx_.ui)) return false;
    QString campo;
    if (!grabaRegistro(lineas_, ctx_, L("No es Posible Registrar Producto..."), &campo)) {
        refresh();
        if (QWidget* c = binder_->control(campo)) c->setFocus();
        return false;
    }
    refresh();
    emit lineaGrabada();
    return true;
}

bool DialogoLinea::capturaCantidad() {
    if (!lineas_.isEditing()) return true;
    // Taken before graba, which changes the state. After a new line is posted, a fresh one follows
    // with focus on the product; posting an existing line closes the dialog instead.
    const bool nuevaLinea = lineas_.state() == Dataset::State::Insert;
    if (!graba()) return false;
    if (nuevaLinea) {
        nueva();
        edProducto_->setFocus();
    } else {
        close();
    }
    return true;
}

// Puts the dataset into edit, or append when it is empty, before writing the cost.
void DialogoLinea::asignaCostoConIva(double valor) {
    try {
        if (!lineas_.isEditing()) {
            if (lineas_.isEmpty())
                lineas_.append();
            else
                lineas_.edit();
        }
    } catch (const Abort&) {
        return;
    }
    const double iva = lineas_.real(L("PorcIva"));
    const Money conIva = Money::fromDouble(valor);
    // The tax is taken out of the given cost: 116 with PorcIva 16 gives 116 / 1.16 = 100. A zero
    // or negative tax stores the value as given.
    lineas_.setMoney(L("Costo"), iva > 0 ? Money::fromDouble(conIva.toDouble() / (1 + iva / 100.0)) : conIva);
    refresh();
}

void DialogoLinea::pideCostoConIva() {
    // Does nothing while the data panel is disabled by setSoloLectura.
    if (!datos_->isEnabled()) return;
    TfmVLMValor d(ctx_.ui, this);
    d.setWindowTitle(L("Costo C/Iva"));
    d.setValor(Money::fromVariant(lineas_.calc(L("CostoCIva"))).toDouble(), 2);
    // ejecuta_, when set, runs the dialog in place of exec and decides whether it was accepted.
    const bool ok = ejecuta_ ? ejecuta_(d) : d.exec() == QDialog::Accepted;
    if (ok) asignaCostoConIva(d.valor());
}

// Read-only hides the navigator and disables every box, which also stops the cost-with-tax prompt.
void DialogoLinea::setSoloLectura(bool on) {
    navigator_->setVisible(!on);
    datos_->setEnabled(!on);
}

// Enter never reaches the boxes. On the quantity it posts, on an empty product code it opens the
// picker, and anywhere else it moves focus to the next control. Returning true swallows the
// handled events.
bool DialogoLinea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == edCantidad_) {
                capturaCantidad();
                return true;
            }
            if (watched == edProducto_ && edProducto_->text().trimmed().isEmpty()) {
                // setText does not emit textEdited, so aplicaProducto is called directly after the
                // picked code is set.
                TfmSelecProd p(ctx_, nullptr, this);
                const bool ok = ejecuta_ ? ejecuta_(p) : p.exec() == QDialog::Accepted;
                if (ok) {
                    const QString codigo = p.seleccion().value(L("Codigo")).toString();
                    if (!lineas_.isEditing()) lineas_.edit();
                    edProducto_->setText(codigo);
                    aplicaProducto();
                    edCosto_->setFocus();
                }
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == edCosto_) {
        pideCostoConIva();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// With no pending edit the dialog closes at once. Otherwise preguntaGrabarCambios offers to save
// through graba or to discard through cancel and refresh, and its result decides.
bool DialogoLinea::puedeCerrar() {
    if (!lineas_.isEditing()) return true;
    return preguntaGrabarCambios(
        ctx_.ui, nombreDocumento_, [this] { return graba(); }, [this] {
            lineas_.cancel();
            refresh();
        });
}

// Esc goes through reject, so it gets the same save question as closing the window.
void DialogoLinea::reject() {
    if (!puedeCerrar()) return;
    QDialog::reject();
}

void DialogoLinea::closeEvent(QCloseEvent* event) {
    if (!puedeCerrar()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace krv3
