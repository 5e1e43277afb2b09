#pragma once

#include "core/data/Dataset.h"
#include "core/data/DatasetCursor.h"
#include "core/data/EdicionRegistro.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportDocument.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportPlaceholders.h"
#include "core/data/ReportSource.h"
#include "core/reports/ReporteRules.h"
#include "ui/common/TfmBase.h"

#include <functional>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace krv3 {

class AppContext;
class FieldBinder;
class MarcoEdicion;
class Navigator;
class ReportShell;
class TfmVistaPreliminar;
class TfmVLMQrDesign;

// "Reportes": the catalogued reports of one module, run over the data the calling window has
// open. Administrators also keep the catalog and edit the definition files.
class TfmReporte : public TfmBase {
    Q_OBJECT
  public:
    TfmReporte(AppContext& ctx, int sistema, int modulo, QWidget* parent = nullptr);
    ~TfmReporte() override;

    int sistema() const { return sistema_; }
    int modulo() const { return modulo_; }
    // The label naming what the reports read ("Table quProdG") and the rows under those names.
    void setDatasetLabel(const QString& label) { label_ = label; }
    QString datasetLabel() const { return label_; }
    void setSources(ReportSources sources) { sources_ = std::move(sources); }
    const ReportSources& sources() const { return sources_; }
    void setFiltro(const QString& text) { fill_.filtro = text; }
    void setFiltro2(const QString& text) { fill_.filtro2 = text; }
    const ReportFill& fill() const { return fill_; }

    // Shows the window modal and returns once it is closed (it is then gone).
    void showModal();

    // The commands.
    void preliminar();
    // With a printer given, prints on it without the print dialog.
    bool imprime(QPrinter* printer = nullptr);
    // The file name written to the data folder, empty when nothing was written.
    QString pdfEmail();
    void seleccionaReporte();
    void edicionReporte();
    // Navigator insert; false after showing why it failed.
    bool agrega();
    bool graba();
    void borra();
    // The close question; false when the window must stay open.
    bool puedeCerrar();

    // What the commands open, replaceable so tests see the windows without waiting on them.
    std::function<void(TfmVistaPreliminar&)> muestraPreliminar;
    std::function<void(const QString& fileName)> enviaCorreo;
    std::function<void(TfmVLMQrDesign&)> muestraDisenador;
    void setShell(ReportShell* shell) { shell_ = shell; }

    Dataset& catalogo() { return ds_; }
    Navigator* navigator() const { return navigator_; }
    QTableWidget* grid() const { return grid_; }
    QGroupBox* especificacion() const { return especificacion_; }
    QMenu* formatos() const { return formatos_; } // nullptr for non-administrators
    QAction* edicionAction() const { return edicion_; }
    QToolButton* seleccionaButton() const { return sbSelecciona_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The data folder and the clock the layout uses.
    ReportLayoutOptions opcionesLayout() const;
    // Asks the command's question (when given), checks the file, writes the audit row and
    // lays the report out (not when doc is null). False when the command stops.
    bool generaReporte(const QString& question, const QString& auditPrefix, ReportDocument* doc,
                       ReportDefinition* def);
    QString textoAuditoria(const QString& prefix) const;
    void refreshGrid();
    void refresh();

    AppContext& ctx_;
    int sistema_;
    int modulo_;
    QString label_;
    ReportSources sources_;
    ReportFill fill_;
    ReporteRules rules_;
    Dataset ds_;
    DatasetCursor filas_;
    EdicionRegistro ed_;
    ReportShell* shell_;
    FieldBinder* binder_;
    MarcoEdicion* marco_;
    Navigator* navigator_;
    QTableWidget* grid_;
    QGroupBox* especificacion_;
    QSpinBox* edReporte_;
    QLineEdit* edArchivo_;
    QMenu* formatos_ = nullptr;
    QAction* edicion_ = nullptr;
    QToolButton* sbSelecciona_;
    bool filling_ = false;
    bool closed_ = false;
};

} // namespace krv3
