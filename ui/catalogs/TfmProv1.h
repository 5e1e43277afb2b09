#pragma once

#include "core/data/Dataset.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace krv3 {

class CampoNumero;

class AppContext;
class FieldBinder;
class ListCursor;
class MarcoEdicion;
class Navigator;

// "Detalle de Proveedores": one supplier of the catalog's list, edited under the supplier
// rules. Its navigator walks the catalog list; the record is read fresh at each stop.
class TfmProv1 : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmProv1(AppContext& ctx, ListCursor* list, QWidget* parent = nullptr);
    ~TfmProv1() override;

    // Shows the supplier with that key; false when it does not exist.
    bool muestra(const QString& oficina, const QString& clave);
    bool nuevo();          // false when refused (position 31)
    bool graba();          // post; false after telling the user why it failed
    void borra();          // delete after confirmation; the rules refuse while a balance is positive
    Dataset& proveedor() { return ds_; }
    Navigator* navigator() const { return navigator_; }
    void documentos(); // "Documentos Asociados a Proveedor" (position 34)
    // "&Reportes Especiales": waits disabled for the reports module; once enabled it checks
    // position 33 and asks for the report window of module 10 over this supplier.
    QAction* reportesAction() const { return acReportes_; }

  signals:
    void reportesSolicitados(QWidget* origen, int modulo, const QString& tabla);

  private:
    void refresh();
    CampoNumero* real(QWidget* parent, const char* field, const QString& caption);

    AppContext& ctx_;
    ListCursor* list_;
    Dataset ds_;
    EdicionRegistro ed_;
    FieldBinder* binder_;
    MarcoEdicion* marco_;
    Navigator* navigator_;
    QLineEdit* edClave_;
    QLineEdit* edEmpresa_;
    QComboBox* cbOficina_;
    std::vector<std::pair<QComboBox*, QString>> lists_; // lists read from catalog tables
    std::vector<QWidget*> encuesta_;                    // shown only with position 35
    QAction* acReportes_;
};

} // namespace krv3
