/*
 * Handles a record dataset and its detail datasets as one editing unit. graba saves every dataset
 * being edited, the record first and then the details in the order they were added, each through
 * the function set by setGrabacion or else grabaRegistro, and announces the saved tables through
 * ctx_.avisos. nuevo, borra, preguntaGraba, cancela and abre wrap dataset calls with the user's
 * confirmation and error reporting, and call cambio to notify alCambiar_. campo_ and rechazado_
 * keep what the last failed save reported.
 */
#include "core/data/EdicionRegistro.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"

#include <algorithm>

namespace krv3 {

EdicionRegistro::EdicionRegistro(AppContext& ctx, Dataset& registro, QString titulo)
    : ctx_(ctx), registro_(registro), titulo_(std::move(titulo)) {}

// The record itself and repeats are ignored, so datasets() lists each dataset once, with the
// record first.
void EdicionRegistro::agregaDataset(Dataset& ds) {
    if (&ds != &registro_ && std::find(detalles_.begin(), detalles_.end(), &ds) == detalles_.end())
        detalles_.push_back(&ds);
}

// A later call for the same dataset replaces its save function.
void EdicionRegistro::setGrabacion(Dataset& ds, std::function<bool(QString*)> graba) {
    grabaciones_.insert(&ds, std::move(graba));
}

std::vector<Dataset*> EdicionRegistro::datasets() const {
    std::vector<Dataset*> todos{&registro_};
    todos.insert(todos.end(), detalles_.begin(), detalles_.end());
    return todos;
}

bool EdicionRegistro::pendiente() const {
    for (const Dataset* ds : datasets())
        if (ds->isEditing()) return true;
    return false;
}

void EdicionRegistro::cambio() {
    if (alCambiar_) alCambiar_();
}

void EdicionRegistro::anuncia(const QStringList& tablas) {
    // afectadas_ is added to every announcement.
    ctx_.avisos.anuncia(tablas + afectadas_);
}

// Clears the last failure first, so campo_ and rechazado_ describe only this call.
bool EdicionRegistro::graba() {
    campo_.clear();
    rechazado_ = nullptr;
    // A field left with a text it cannot read stops the save even when nothing else changed:
    // what it shows was never taken.
    if (revision_ && !revision_()) return false;
    // With nothing pending there is nothing to announce, and cambio is not called.
    if (!pendiente()) return true;
    QStringList grabadas;
    // The record first: a new detail row takes its key from it.
    for (Dataset* ds : datasets()) {
        if (!ds->isEditing()) continue;
        const auto propia = grabaciones_.constFind(ds);
        const bool grabado = propia != grabaciones_.constEnd()
                                 ? (*propia)(&campo_)
                                 : grabaRegistro(*ds, ctx_, mensajeGrabar_, &campo_);
        if (!grabado) {
            rechazado_ = ds;
            // Tables saved before the failing one are still announced; rechazado_ names the
            // dataset that refused.
            if (!grabadas.isEmpty()) anuncia(grabadas);
            return false;
        }
        grabadas << ds->table().name;
    }
    anuncia(grabadas);
    cambio();
    return true;
}

bool preguntaGrabarCambios(UiPort& ui, const QString& titulo, const std::function<bool()>& graba,
                           const std::function<void()>& descarta) {
    // A yes returns what the save gave; a no runs descarta and returns true, so the caller goes on
    // without the changes.
    if (ui.confirmGuardar(QString::fromUtf8(PreguntaGrabarCambios), titulo)) return graba();
    if (descarta) descarta();
    return true;
}

bool EdicionRegistro::preguntaGraba() {
    if (!pendiente()) return true;
    return preguntaGrabarCambios(
        ctx_.ui, titulo_, [this] { return graba(); }, [this] { cancela(); });
}

bool EdicionRegistro::nuevo() {
    if (!preguntaGraba()) return false;
    try {
        // An inactive record is opened with a condition that matches no row, so append starts from
        // an empty set.
        if (registro_.state() == Dataset::State::Inactive) registro_.open(QStringLiteral("1 = 0"));
        registro_.append();
    } catch (const Abort&) {
        // A refused new record leaves nothing half begun.
        if (registro_.isEditing()) registro_.cancel();
        cambio();
        return false;
    } catch (const DbError& e) {
        if (registro_.isEditing()) registro_.cancel();
        reportaErrorBD(
            ctx_, mensajeAgregar_.isEmpty() ? QStringLiteral("Error al Agregar Registro") : mensajeAgregar_,
            e);
        cambio();
        return false;
    }
    cambio();
    return true;
}

bool EdicionRegistro::borra() {
    // Refused with no delete question set, with no rows, or while a new record is being inserted.
    if (!preguntaBorrar_ || registro_.isEmpty() || registro_.state() == Dataset::State::Insert) return false;
    if (!ctx_.ui.confirm(preguntaBorrar_(), titulo_)) return false;
    // Pending edits of the record being deleted are dropped, never half saved.
    if (registro_.isEditing()) registro_.cancel();
    try {
        registro_.remove();
    } catch (const Abort&) {
        cambio();
        return false;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_,
                       mensajeBorrar_.isEmpty() ? QStringLiteral("Error al Borrar Registro") : mensajeBorrar_,
                       e, &registro_);
        cambio();
        return false;
    }
    // The record's table and every detail that follows it are announced.
    QStringList tablas{registro_.table().name};
    for (const Dataset* ds : detalles_)
        if (ds->master() == &registro_) tablas << ds->table().name;
    anuncia(tablas);
    cambio();
    return true;
}

void EdicionRegistro::cancela() {
    // Details first: a detail row of a record being inserted goes with it.
    auto todos = datasets();
    // Walks datasets() backwards, so the details are cancelled before the record.
    for (auto it = todos.rbegin(); it != todos.rend(); ++it)
        if ((*it)->isEditing()) (*it)->cancel();
    campo_.clear();
    rechazado_ = nullptr;
    cambio();
}

bool EdicionRegistro::abre(const QString& condicion, const QVariantList& valores) {
    try {
        registro_.open(condicion, valores);
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        cambio();
        return false;
    }
    cambio();
    // False both after a read error and when no row matches.
    return !registro_.isEmpty();
}

} // namespace krv3
