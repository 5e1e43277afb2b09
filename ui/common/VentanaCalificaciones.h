#pragma once

#include "core/data/Dataset.h"
#include "core/data/DatasetCursor.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace krv3 {

class AppContext;
class CampoFecha;
class CampoNumero;
class MarcoEdicion;
class Navigator;

// The window of one record's qualification surveys: a header naming the record, a navigator,
// the grid of its surveys and the fields of the current one (date, rating, remarks). What the
// fields show is written into the survey when it is stored, by the navigator's post as by the
// save the frame asks for before moving or closing. The survey rules keep the record's summary
// (rating, last survey); after every change the window reads it again. Each kind of record gives
// its survey table, its rules, its header and the grid columns it shows after the usual four.
class VentanaCalificaciones : public DialogoDetalle {
    Q_OBJECT
  public:
    enum class Muestra { Texto, Fecha, Hora, Numero };
    struct Columna {
        QString campo;
        QString titulo;
        Muestra muestra = Muestra::Texto;
    };
    struct Descripcion {
        QString tabla;        // the survey table
        QString objectName;
        QString titulo;       // window title, also the title of the save question
        QString errorGraba;   // message of a failed post
        QString tablaMaestra; // the table whose summary the survey rules keep
        bool permiteBorrar = false;
        std::vector<Columna> columnasExtra; // after Folio, date, rating and remarks
    };

    ~VentanaCalificaciones() override;

    bool nueva(); // navigator's insert
    bool graba(); // navigator's post
    void cancela();
    void exporta(); // "&Exportación de Datos" (position 255)

    Dataset& encuestas() { return ds_; }
    CampoFecha* fecha() const { return edFecha_; }
    CampoNumero* calificacion() const { return edCalificacion_; }
    QLineEdit* observaciones() const { return edObservaciones_; }
    QTableWidget* tabla() const { return table_; }
    Navigator* navigator() const { return navigator_; }

  protected:
    // rules may be null: the table's registered rules are used then.
    VentanaCalificaciones(AppContext& ctx, Descripcion descripcion, std::unique_ptr<Rules> rules, QWidget* parent);

    // The row above the navigator where a window shows its record.
    QHBoxLayout* encabezado() const { return encabezado_; }
    // A caption and the label that shows its value, added to the header.
    QLabel* dato(const QString& caption, const char* name, int separacion);
    // Reads the record's surveys; the window calls it once its header is set up.
    void abreEncuestas(const QString& condition, const Binds& binds, const QStringList& orderBy = {});
    void refresh();

    // What the header shows of the record; called on every refresh.
    virtual void muestraEncabezado() = 0;
    // Reads the record again after a survey changed it.
    virtual void releeMaestro() {}
    // Whether a new survey may be added now.
    virtual bool puedeAgregar() const { return true; }
    // Fills what ties a new survey to its record; false drops the survey.
    virtual bool asignaClave() { return true; }

    AppContext& ctx_;

  private:
    void loadFields();
    // What the fields show, written into the survey and stored; campo names a refused field.
    bool escribeYGraba(QString* campo);

    Descripcion desc_;
    std::vector<Columna> columnas_;
    std::unique_ptr<Rules> rules_;
    Dataset ds_;
    DatasetCursor filas_;
    EdicionRegistro ed_;
    MarcoEdicion* marco_ = nullptr;
    QHBoxLayout* encabezado_;
    QTableWidget* table_;
    Navigator* navigator_;
    CampoFecha* edFecha_;
    CampoNumero* edCalificacion_;
    QLineEdit* edObservaciones_;
};

} // namespace krv3
