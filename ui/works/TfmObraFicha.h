#pragma once

#include "core/data/DatasetCursor.h"
#include "core/data/EdicionRegistro.h"
#include "ui/common/DialogoDetalle.h"

#include <functional>
#include <vector>

class QDateEdit;
class QLabel;

namespace krv3 {

class AppContext;
class Dataset;
class FieldBinder;
class MarcoEdicion;
class Navigator;

// "Detalle de Ficha de Control Presupuestal": one budget control sheet of a work, over the
// editor's dataset of the work's sheets (its rules fill, number and check every sheet). The
// window types the remarks, the date, the amount committed to date, the change order's
// reference and the three signatures; the rest shows what the sheet carries.
class TfmObraFicha : public DialogoDetalle {
    Q_OBJECT
  public:
    TfmObraFicha(AppContext& ctx, Dataset& fichas, QWidget* parent = nullptr);
    ~TfmObraFicha() override;

    bool graba();
    void reportes(); // "Reportes": position 50, then the report window over the stored sheet
    void borra();    // navigator's delete: position 51 and the question; the window closes after it
    Navigator* navigator() const { return navigator_; }

  private:
    void refresh();

    AppContext& ctx_;
    Dataset& ds_;
    DatasetCursor filas_;
    EdicionRegistro ed_;
    FieldBinder* binder_ = nullptr;
    MarcoEdicion* marco_ = nullptr;
    Navigator* navigator_ = nullptr;
    std::vector<std::function<void()>> loaders_;
};

} // namespace krv3
