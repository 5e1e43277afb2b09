#pragma once

#include "core/works/ListaObras.h"
#include "ui/common/TfmBase.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace krv3 {

class AppContext;
class LiberaLocks;
class ListGrid;
class TfmObraD;

// "Obras Registradas": the list of works with its status tabs, search boxes, office and
// work-type filters and orders; opens the work editor and creates new works.
class TfmObra : public TfmBase {
    Q_OBJECT
  public:
    TfmObra(AppContext& ctx, LiberaLocks* locks, QWidget* parent = nullptr);
    ~TfmObra() override;

    ListGrid* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }
    QLineEdit* caja(int i) const { return cajas_[i]; } // Obra, Nombre, Centro Costos, Núm.Proyecto
    QLabel* lbOficina() const { return lbOficina_; }
    QLabel* lbTipo() const { return lbTipo_; }
    QPushButton* agregar() const { return btAgregar_; }
    TfmObraD* editor() const;
    const FiltroListaObras& filtro() const { return filtro_; }

    bool buildList();
    void setOficina(const QString& oficina); // empty: every office
    void setTipoObra(const QString& tipo);   // empty: every work type
    void seleccionaOficina();
    void seleccionaTipoObra();
    void openDetail();
    void addWork();        // "Agregar Obra Nueva"
    void searchByNumber(); // "Búsqueda de Obra por Número"
    // The search by office and number itself; false when the work is not in the list.
    bool buscaObra(const QString& oficina, const QString& numeroTecleado);
    void muestraSql(); // "Análisis de SQL Usado"

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TfmObraD* editorVisible();
    void leeCajas();
    void irAlFinal();

    AppContext& ctx_;
    LiberaLocks* locks_;
    FiltroListaObras filtro_;
    ListGrid* grid_;
    QTabBar* tabs_;
    QLineEdit* cajas_[4];
    QLabel* lbOficina_;
    QLabel* lbTipo_;
    QPushButton* btAgregar_;
    QPointer<TfmObraD> editor_;
};

} // namespace krv3
