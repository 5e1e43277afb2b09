#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace krv3 {

class AppContext;
class Dataset;
class UiPort;

// The editing flow of one window, without widgets: the record it edits and the detail
// datasets beside it, what is pending among them, the save question, new / save / delete /
// cancel, and every refusal (a rule's, the database's) caught and told in one place. After a
// committed change it announces the tables that changed, so the open lists reload.
class EdicionRegistro {
  public:
    // titulo: the caption of the window's questions ("Productos", "Proveedores").
    EdicionRegistro(AppContext& ctx, Dataset& registro, QString titulo);

    AppContext& contexto() const { return ctx_; }
    Dataset& registro() const { return registro_; }
    const QString& titulo() const { return titulo_; }
    // Another dataset of the window (a detail grid): its pending edits count and are saved too.
    void agregaDataset(Dataset& ds);
    // How one of the datasets is stored when a plain post is not enough (a header stored without
    // reading its detail rows again, a grid that stores its own row). campo receives the field a
    // rule refused. Without one, the dataset is posted through the window's save message.
    void setGrabacion(Dataset& ds, std::function<bool(QString* campo)> graba);
    // A table the rules write besides the datasets' own (a total kept in the master row).
    void agregaTablaAfectada(const QString& tabla) { afectadas_ << tabla; }

    // The operation message of a failed save or delete ("Error al Grabar Producto").
    void setMensajeGrabar(const QString& m) { mensajeGrabar_ = m; }
    void setMensajeBorrar(const QString& m) { mensajeBorrar_ = m; }
    void setMensajeAgregar(const QString& m) { mensajeAgregar_ = m; }
    // The question before deleting ("¿ Desea Borrar el Producto 000042 ?"); none: no delete.
    void setPreguntaBorrar(std::function<QString()> f) { preguntaBorrar_ = std::move(f); }
    // The window's own input checks before a save (fields holding a text that cannot be read):
    // false stops the save after the check has told why.
    void setRevision(std::function<bool()> f) { revision_ = std::move(f); }
    // Called whenever the record shown changed state or values (the window shows it again).
    void setAlCambiar(std::function<void()> f) { alCambiar_ = std::move(f); }

    // True while the record or any dataset of the window holds unsaved changes.
    bool pendiente() const;
    // Saves every dataset in edit, the record first. False when refused: the datasets stay in
    // edit, nothing typed is lost, and campoRechazado() names the field a rule refused.
    bool graba();
    // Before leaving the record (moving, closing, a new one): with pending changes asks
    // "¿ Desea Grabar Cambios ?"; OK saves, Cancel drops them. False when the save failed and
    // the window must stay on the record.
    bool preguntaGraba();
    // A new record after the save question; false when refused.
    bool nuevo();
    // Deletes the record after its question; false when not asked, not confirmed or refused.
    bool borra();
    // Drops every pending change.
    void cancela();
    // Opens the record on a condition (values bound); false when no row matches or the read
    // failed (told to the user).
    bool abre(const QString& condicion, const QVariantList& valores);

    // The field of the last refused save, empty when the refusal named none.
    const QString& campoRechazado() const { return campo_; }
    // The dataset whose save was refused last (nullptr when the last save went through).
    Dataset* datasetRechazado() const { return rechazado_; }

  private:
    std::vector<Dataset*> datasets() const;
    void anuncia(const QStringList& tablas);
    void cambio();

    AppContext& ctx_;
    Dataset& registro_;
    QString titulo_;
    std::vector<Dataset*> detalles_;
    QStringList afectadas_;
    QHash<const Dataset*, std::function<bool(QString*)>> grabaciones_;
    QString mensajeGrabar_;
    QString mensajeBorrar_;
    QString mensajeAgregar_;
    std::function<QString()> preguntaBorrar_;
    std::function<bool()> revision_;
    std::function<void()> alCambiar_;
    QString campo_;
    Dataset* rechazado_ = nullptr;
};

// The save question every editing window asks.
inline const char* PreguntaGrabarCambios = "¿ Desea Grabar Cambios ?";

// The save question for what is not a dataset (a report definition being drawn): OK saves
// through graba, Cancel drops through descarta. False when the save failed.
bool preguntaGrabarCambios(UiPort& ui, const QString& titulo, const std::function<bool()>& graba,
                           const std::function<void()>& descarta = {});

} // namespace krv3
