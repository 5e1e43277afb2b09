#pragma once

#include "core/data/GridExport.h"
#include "core/reports/ReportDefinition.h"
#include "core/reports/ReportDocument.h"
#include "core/data/ReportSource.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace krv3 {

class AppContext;
class ReportPageView;
class ReportShell;

// The print preview of a report: page by page with zoom, printing and export. Its PDF is the
// engine's (searchable text); CSV, HTML and spreadsheets carry the report's detail rows through
// the grid export every list uses.
class TfmVistaPreliminar : public QDialog {
    Q_OBJECT
  public:
    enum class Ajuste { Libre, AnchoPagina, PaginaCompleta };

    TfmVistaPreliminar(AppContext& ctx, ReportDocument document, ReportDefinition definition,
                       ReportSources sources, const QString& jobTitle, QWidget* parent = nullptr);

    void setShell(ReportShell* shell) { shell_ = shell; }

    int page() const; // 0-based
    int pageCount() const { return doc_.pageCount(); }
    void irA(int page); // clamped
    void primera() { irA(0); }
    void anterior() { irA(page() - 1); }
    void siguiente() { irA(page() + 1); }
    void ultima() { irA(pageCount() - 1); }

    double zoom() const;
    void setZoom(double zoom); // clamped to 10%..400%, stops fitting to the window
    void setAjuste(Ajuste ajuste);
    Ajuste ajuste() const { return ajuste_; }
    void acerca(); // next zoom step up
    void aleja();  // next zoom step down

    // Prints through the print dialog; with a printer given, on that one without asking.
    bool imprime(QPrinter* printer = nullptr);
    // Writes the report to path in the format its extension names (.pdf, .csv, .htm(l), .xlsx).
    bool exporta(const QString& path);
    void exportaConDialogo();

    QLabel* paginaLabel() const { return lbPagina_; }
    QComboBox* zoomCombo() const { return cbZoom_; }
    ReportPageView* pageView() const { return view_; }
    const ReportDocument& document() const { return doc_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void actualiza();
    void aplicaAjuste();
    QToolButton* boton(const QString& name, const QString& text, const QString& hint);

    AppContext& ctx_;
    ReportDocument doc_;
    ReportDefinition def_;
    ReportSources sources_;
    QString jobTitle_;
    ReportShell* shell_;
    ReportPageView* view_;
    QScrollArea* scroll_;
    QLabel* lbPagina_;
    QComboBox* cbZoom_;
    Ajuste ajuste_ = Ajuste::AnchoPagina;
    bool updating_ = false;
};

} // namespace krv3
