#pragma once

#include "core/common/Money.h"
#include "core/receptions/ClaveRecepcion.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace krv3 {

class AppContext;
class ListCursor;
class ListGrid;
class Navigator;
class TfmRecCPagos1;
class TfmRecCPagos2;

// The access positions of the payment operations.
namespace AccesoPago {
inline constexpr int Cancela = 123;
inline constexpr int Reportes = 124;
inline constexpr int Procesa = 131; // processing, modifying, post-dating and re-scheduling
inline constexpr int Solicitud = 132;
} // namespace AccesoPago

// "Pagos de Facturas de Proveedores": one reception with its payments and the operations on
// them (process, modify, post-date, cancel, re-schedule, payment request). Every change goes
// through the reception's payment operations; the window only asks, shows and refreshes.
class TfmRecCPagos : public QDialog {
    Q_OBJECT
  public:
    TfmRecCPagos(AppContext& ctx, const ClaveRecepcion& rec, QWidget* parent = nullptr);
    ~TfmRecCPagos() override;

    const ClaveRecepcion& clave() const { return rec_; }
    // A navigator over the list of receptions (Cia, Oficina, NumRec), shown only when set.
    void setListaRecepciones(ListCursor* lista);
    // Reads the reception and its payments again; false when the reception is not there.
    bool carga();
    bool encontrada() const { return encontrada_; }

    ListGrid* grid() const { return grid_; }
    Navigator* navegador() const { return navigator_; }
    // The header's value shown for a caption ("Saldo", "Estatus", "# Rec.", ...).
    QLabel* etiqueta(const QString& caption) const { return etiquetas_.value(caption); }
    QPushButton* boton(const QString& objectName) const;
    QCheckBox* procesada() const { return ckProcesada_; }
    Money saldo() const { return saldo_; }

    // The operations on the payment of the grid's current row.
    void procesa();
    void modifica();
    void postfecha();
    void programa();
    void cancela();
    void solicitud();
    void reportes();

    // Tests look at the dialogs of the operations before they run: called once each is filled.
    static void setAlAbrirDialogo(std::function<void(QDialog&)> f);

  private:
    struct PagoActual {
        int pago = 0;
        QString estatus;
        QDate fecha;
        QString referencia;
        double paridad = 0;
    };
    bool pagoActual(PagoActual* p) const;
    void habilita();
    int ejecuta(QDialog& d);
    void edita(bool postfechar);
    void navega(int button);

    AppContext& ctx_;
    ClaveRecepcion rec_;
    bool encontrada_ = false;
    QString estatus_;
    bool esProcesada_ = false;
    QString moneda_;
    QString proveedor_;
    Money saldo_;
    ListCursor* lista_ = nullptr;
    QHash<QString, QLabel*> etiquetas_;
    QCheckBox* ckProcesada_;
    ListGrid* grid_;
    Navigator* navigator_;
    QHash<QString, QPushButton*> botones_;
};

} // namespace krv3
