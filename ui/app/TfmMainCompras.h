#pragma once

#include "core/data/LiberaLocks.h"
#include "core/session/Modulos.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace krv3 {

class AppContext;

// "KRV3 Compras": the launcher with one command per module. Each module window exists at
// most once and is shown again rather than duplicated.
class TfmMainCompras : public QMainWindow {
    Q_OBJECT
  public:
    TfmMainCompras(AppContext& ctx, QWidget* parent = nullptr);
    ~TfmMainCompras() override;

    // Opens (or shows again) a module window; false when refused or not available.
    bool abreModulo(Modulo m);
    // The same by module number, for a module window that opens another's (by name, from below).
    Q_INVOKABLE bool abreModuloNumero(int m) { return abreModulo(Modulo(m)); }
    QWidget* ventana(Modulo m) const { return windows_[size_t(m)]; }
    QPushButton* boton(Modulo m) const { return buttons_[size_t(m)]; }
    const RegistroModulos& registro() const { return registro_; }
    LiberaLocks& liberaLocks() { return locks_; }

    // After a successful login: status line, the session start, the periodic refresh.
    bool iniciaSesion();
    void muestraUsuario();
    void muestraAcercaDe();

    // Where the window position is kept ("KRV3COMPRAS.INI", section "MainCompras").
    static QString profilePath();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* creaVentana(Modulo m);

    AppContext& ctx_;
    LiberaLocks locks_;
    RegistroModulos registro_;
    std::array<QPointer<QWidget>, ModuloCount> windows_;
    std::array<QPushButton*, ModuloCount> buttons_{};
    QLabel* lbVersion_;
    QLabel* lbAbout_;
    bool ended_ = false;
};

} // namespace krv3
