#pragma once

#include "core/data/AppContext.h"
#include "core/data/ListQuery.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace krv3 {

// The free filter window of a list (orders, receptions, payments): a check box a condition group
// reveals the group's boxes; every change shows the filter again; "Aplicar" narrows the list with
// the conditions while "Filtra" is checked and lifts the filter otherwise; "Limpiar" unchecks
// everything; closing the window lifts the filter. It stays open beside its list.
class TfmFiltroDocumentos : public QWidget {
    Q_OBJECT
  public:
    QCheckBox* filtra() const { return filtra_; }
    QPlainTextEdit* memoFiltro() const { return memoFiltro_; }

    virtual void actualiza() = 0; // shows the filter again
    virtual void aplica() = 0;    // "Aplicar"
    virtual void limpia() = 0;    // "Limpiar"

  protected:
    TfmFiltroDocumentos(AppContext& ctx, QWidget* parent);

    // The list's filter lifted (closing the window, "Limpiar").
    virtual void quitaFiltro() = 0;
    void closeEvent(QCloseEvent* event) override;

    // A check box and a row of boxes a group, one under the other.
    void construyeGrupos(QGridLayout* grid, QWidget* page, const std::vector<const char*>& captions);
    // A box in the group's row, after its caption if any.
    void agrega(int g, QWidget* w, const char* caption = nullptr);
    QComboBox* combo(int g, const char* name, const QStringList& items, bool editable = true);
    QStringList columna(const QString& sql); // a look-up list; empty when it cannot be read
    QLineEdit* linea(int g, const QString& name, int max);
    QDateEdit* fecha(int g, const char* name = nullptr); // today, dd/MM/yyyy, with its calendar
    // The "from" and "to" boxes of a range group, named "ed<nombre>Desde" / "ed<nombre>Hasta".
    void construyeRango(int g, const QString& nombre, int max, QLineEdit** desde, QLineEdit** hasta,
                        const char* de = "Desde", const char* a = "Hasta");
    // The button row: "Filtra" (named when nombreFiltra is given) and "Aplicar"; then the list's
    // own buttons (boton()); terminaBotones() adds "Limpiar", "Minimiza" and "Terminar".
    void iniciaBotones(const char* nombreFiltra);
    QPushButton* boton(const char* caption, const char* name, const char* hint = nullptr);
    void terminaBotones(QVBoxLayout* layout);
    // The groups show and hide with their check boxes, and the filter follows.
    void conectaGrupos();
    void muestraGrupos();
    bool filtrando() const; // "Filtra" is checked
    // "Aplicar": the filter when "Filtra" is checked and it is valid; otherwise none, after
    // telling why it is not valid.
    template <typename F, typename Pon> void aplicaFiltro(const F& f, Pon&& pon) {
        ListQuery prueba;
        QString error;
        if (!filtrando() || f.vacio() || !f.aplica(prueba, &error)) {
            if (!error.isEmpty()) ctx_.ui.error(error);
            pon(std::optional<F>());
            return;
        }
        pon(std::optional<F>(f));
    }

    AppContext& ctx_;
    std::vector<QCheckBox*> checks_;
    std::vector<QWidget*> grupos_;
    QCheckBox* filtra_ = nullptr;
    QPlainTextEdit* memoFiltro_ = nullptr;

  private:
    QHBoxLayout* botones_ = nullptr;
};

} // namespace krv3
