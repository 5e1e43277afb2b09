#pragma once

#include "core/reports/ReportDesignDocument.h"
#include "core/reports/ReportPlaceholders.h"
#include "core/data/ReportSource.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QAction;

namespace krv3 {

class AppContext;
class DesignCanvas;
class ListaCampos;
class ReportShell;
class TfmVistaPreliminar;

// The run-time report designer: one definition file of the data folder on a page canvas, a
// property editor for the selected element, its band and the page, live preview over the
// calling window's data, save and save-as. A file that does not exist yet starts from the
// "Nuevo.QR2" template. Placeholders are filled only for the preview: the file keeps them.
// Beside the page, the field list shows the sources the report receives (types from the
// schema, else from the rows at hand) and the report variables, to be dragged onto a band.
// Every change can be undone (Ctrl+Z) and redone (Ctrl+Y, Ctrl+Shift+Z).
class TfmVLMQrDesign : public QDialog {
    Q_OBJECT
  public:
    TfmVLMQrDesign(AppContext& ctx, const QString& path, ReportSources sources, ReportFill fill,
                   QWidget* parent = nullptr);

    void setShell(ReportShell* shell) { shell_ = shell; }
    QString path() const { return path_; }
    ReportDesignDocument& document() { return doc_; }
    DesignCanvas* canvas() const { return canvas_; }

    bool graba();                          // save; false after showing why
    bool grabaComo();                      // asks a name in the data folder
    bool grabaEn(const QString& fileName); // save-as to a file name of the data folder
    void preliminar();                     // live preview
    void agrega(ReportElementKind kind);   // the next click on a band places it
    void agregaBanda(ReportBandKind kind);
    ListaCampos* listaCampos() const { return campos_; }

    void deshacer();
    void rehacer();
    void copiar();
    void pegar();
    void duplicar();
    void eliminar();
    void alinea(ReportDesignDocument::Align how);
    void igualaTamano(bool ancho, bool alto);
    void acercar();
    void alejar();
    void zoomNormal();
    // Groups from the outermost: add one on a column, remove, move outward (up) or inward.
    int agregaGrupo(const QString& column);
    void quitaGrupo(int group);
    void mueveGrupo(int group, bool outward);
    // The selected image element takes that file; refused (with a message) unless the file is
    // in the data folder, where the report finds it by name.
    bool asignaImagen(const QString& path);
    void eligeImagen(); // the shared file dialog on the data folder

    // What the preview command opens, replaceable so tests see it without waiting on it.
    std::function<void(TfmVistaPreliminar&)> muestraPreliminar;

    void reject() override; // asks to save pending changes

  private:
    void refresca(); // everything shown follows the document (after undo, groups...)
    void cargaGrupos();
    void aplicaSubDetalle();
    void cargaPropiedades();
    void aplicaPropiedades();
    void cargaPagina();
    void aplicaPagina();
    void actualizaTitulo();
    QLineEdit* linea(const QString& name, const QString& caption);
    QDoubleSpinBox* medida(const QString& name, const QString& caption, double max);

    AppContext& ctx_;
    QString path_;
    ReportSources sources_;
    ReportFill fill_;
    ReportShell* shell_;
    ReportDesignDocument doc_;
    DesignCanvas* canvas_;
    bool loading_ = false;
    std::vector<ReportElement> portapapeles_;
    ListaCampos* campos_;
    QAction* acDeshacer_;
    QAction* acRehacer_;
    QCheckBox* ckCrece_;
    QCheckBox* ckEncoge_;
    QLineEdit* edVisibleSi_;
    QLineEdit* edBandaVisibleSi_;
    QListWidget* lwGrupos_;
    QComboBox* cbColumnaGrupo_;
    QLineEdit* edSubFuente_;
    QLineEdit* edSubMaestro_;
    QLineEdit* edSubDetalle_;

    QGroupBox* gbElemento_;
    QLineEdit* edNombre_;
    QLineEdit* edTexto_;
    QLineEdit* edFuente_;
    QLineEdit* edCampo_;
    QLineEdit* edMascara_;
    QLineEdit* edArchivo_;
    QFontComboBox* cbLetra_;
    QDoubleSpinBox* seTamano_;
    QCheckBox* ckNegrita_;
    QCheckBox* ckCursiva_;
    QComboBox* cbAlineacion_;
    QCheckBox* ckMarco_[4];
    QDoubleSpinBox* seX_;
    QDoubleSpinBox* seY_;
    QDoubleSpinBox* seAncho_;
    QDoubleSpinBox* seAlto_;
    QDoubleSpinBox* seAltoBanda_;
    QLineEdit* edTitulo_;
    QLineEdit* edOrigen_;
    QLineEdit* edGrupo_;
    QComboBox* cbPapel_;
    QComboBox* cbOrientacion_;
    QDoubleSpinBox* seMargen_[4];
};

} // namespace krv3
