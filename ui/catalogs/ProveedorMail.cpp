/*
 * Runs the supplier catalog's two mail commands on top of TfmProv. One opens a compose window for
 * the current row. The other is a global send through MailGlobal, whose row callback returns
 * either the current supplier or every listed one, depending on the option the user picked. For
 * the whole list, a scoped GridApartado hides and freezes the grid and restores it when the send
 * returns or unwinds.
 */
#include "ui/catalogs/ProveedorMail.h"

#include "core/common/Texto.h"
#include "ui/catalogs/TfmProv.h"
#include "ui/common/ListGrid.h"
#include "ui/reports/MailGlobal.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmSeleccMail.h"

#include <QTableView>

#include <optional>

namespace krv3 {

namespace {

DestinoMail destino(const DestinatarioProveedor& d) {
    return {d.clave, d.email};
}

// Hides the grid and stops its repainting for the walk over the whole list; puts it back on
// the first row and shows it again whatever way the send ends.
class GridApartado {
  public:
    explicit GridApartado(ListGrid& grid) : grid_(grid) {
        grid_.setVisible(false);
        grid_.view()->setUpdatesEnabled(false);
    }
    ~GridApartado() {
        if (grid_.rowCount() > 0) grid_.setCurrentRow(0);
        grid_.view()->setUpdatesEnabled(true);
        grid_.setVisible(true);
    }
    GridApartado(const GridApartado&) = delete;
    GridApartado& operator=(const GridApartado&) = delete;

  private:
    ListGrid& grid_;
};

} // namespace

void EnviaEmailProveedor(AppContext& ctx, TfmProv& catalogo) {
    const DestinatarioProveedor d = catalogo.destinatarioActual();
    auto* w = new TfmMailForm(ctx, &catalogo);
    w->setPara(QuitaBlancosIzquierda(d.email.toString()));
    w->showModal();
}

ResultadoEnvioGlobal EnviaEmailGlobal(AppContext& ctx, TfmProv& catalogo) {
    if (catalogo.grid()->rowCount() == 0) return {};
    // Declared before g, so it is destroyed after g, once envia has finished. It stays empty when
    // only the current row is sent, so the grid is then left visible and untouched.
    std::optional<GridApartado> apartado;
    MailGlobal g(ctx);
    return g.envia(&catalogo, [&](int opcion) {
        QList<DestinoMail> rows;
        if (opcion == TfmSeleccMail::RegistroSeleccionado) {
            rows << destino(catalogo.destinatarioActual());
            return rows;
        }
        // Hides and freezes the grid before walking every row through destinatarios(). The restore
        // happens when apartado goes out of scope.
        apartado.emplace(*catalogo.grid());
        for (const DestinatarioProveedor& d : catalogo.destinatarios())
            rows << destino(d);
        return rows;
    });
}

} // namespace krv3
