#pragma once

#include "ui/common/DatasetTableModel.h"
#include "ui/common/Navigator.h"

#include <QWidget>

#include <functional>

class QTableView;

namespace krv3 {

class AppContext;
class Dataset;
class NumberDelegate;

// An editable grid with its navigator over one dataset. Moving in the grid moves the
// dataset (posting a pending edit first, like leaving a row does); the movement buttons move
// it too. Insert, delete, post and cancel are left to the window, which knows the rules.
// A row not stored yet (being inserted or edited) is marked in the row indicator and shaded;
// a post the database refuses is reported through the error pattern and leaves it so.
class DatasetGrid : public QWidget {
    Q_OBJECT
  public:
    DatasetGrid(Dataset& ds, AppContext& ctx, Navigator::Buttons buttons, QWidget* parent = nullptr);

    Dataset& dataset() { return ds_; }
    DatasetTableModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    Navigator* navigator() const { return navigator_; }
    // Shows only the visible columns of the model, widens each to its title and to the values
    // of the rows on screen, and selects the dataset's current row.
    void aplicaColumnas();
    // Posts a pending edit; false after showing why it failed (the row stays in edit).
    bool graba();
    // Runs before every post of the grid's row, however it is reached (the post button, leaving
    // the row, the movement buttons): a window whose detail rules rewrite the master's row stores
    // the master's pending changes first. False stops the post; the row stays in edit.
    void setAntesDeGrabar(std::function<bool()> antes) { antesDeGrabar_ = std::move(antes); }
    // The operation's message when the database refuses a post ("Error al Grabar ...").
    void setMensajeError(const QString& mensaje) { mensajeError_ = mensaje; }

  signals:
    void boton(krv3::Navigator::Button button); // insert, delete, post, cancel
    void activated(int row);                    // Enter or double click on a row
    void grabado();                             // a pending edit was stored

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sincroniza();
    void ajustaColumnas();
    void alCambiarFila(int row);

    void rechazo(const QString& error); // a typed value the cell refused

    Dataset& ds_;
    AppContext& ctx_;
    QString mensajeError_;
    DatasetTableModel* model_;
    QTableView* view_;
    Navigator* navigator_;
    bool moviendo_ = false;
    bool ajustada_ = false; // widened to rows already (only once, so typing never moves columns)
    std::function<bool()> antesDeGrabar_;
};

} // namespace krv3
