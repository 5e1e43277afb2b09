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

namespace krv3 {

class AppContext;
class DesignCanvas;
class ReportShell;
class TfmVistaPreliminar;

// The run-time report designer: one definition file of the data folder on a page canvas, a
// property editor for the selected element, its band and the page, live preview over the
// calling window's data, save and save-as. A file that does not exist yet starts from the
// "Nuevo.QR2" template. Placeholders are filled only for the preview: the file keeps them.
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

    // What the preview command opens, replaceable so tests see it without waiting on it.
    std::function<void(TfmVistaPreliminar&)> muestraPreliminar;

    void reject() override; // asks to save pending changes

  private:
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
