/*
 * Builds one page of an account-tree level and offers small helpers the level windows share.
 * construyeNivelCuenta stacks an optional name label over a DatasetGrid on the given dataset and
 * routes the grid's insert, delete, post and cancel buttons, row activation and leave-row stores
 * to the caller's AccionesNivel. The other functions join a row's code and name, write the
 * cumulative path into each level's label, show or hide the insert and delete buttons, refuse a
 * new row whose parent row is missing, and copy a picker's choice into a new row.
 */
#include "ui/common/NivelesCuenta.h"

#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/UiPort.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv3 {

// def comes by value so its columns can be moved into the grid's model instead of copied.
PaginaNivel construyeNivelCuenta(AppContext& ctx, Dataset& ds, QWidget* ventana, DefinicionNivel def,
                                 AccionesNivel acciones) {
    PaginaNivel r;
    r.widget = new QWidget(ventana);
    r.layout = new QVBoxLayout(r.widget);
    // Any negative margin, not only -1, keeps the style's margins.
    if (def.margen >= 0) r.layout->setContentsMargins(def.margen, def.margen, def.margen, def.margen);
    if (!def.etiqueta.isEmpty()) {
        // Without an etiqueta no label is made and r.nombres stays null.
        r.nombres = named(new QLabel(r.widget), def.etiqueta, def.etiquetaAccesible);
        r.layout->addWidget(r.nombres);
    }
    auto* g = new DatasetGrid(ds, ctx, def.botones, r.widget);
    g->setObjectName(def.grid);
    g->view()->setObjectName(def.grid + QStringLiteral("View"));
    // def.columnas is empty after this move; def is not read for columns again.
    g->model()->setColumnas(std::move(def.columnas));
    if (def.soloLectura) g->model()->setSoloLectura(true);
    g->setMensajeError(def.mensajeError);
    if (acciones.antesDeGrabar) g->setAntesDeGrabar(acciones.antesDeGrabar);
    r.grid = g;
    // Stretch 1 gives the grid all the height the label leaves.
    r.layout->addWidget(g, 1);
    // An empty std::function is skipped, so a level leaves unset actions alone.
    const auto llama = [](const std::function<void()>& f) {
        if (f) f();
    };
    // acciones is copied into the lambda but ds is captured by reference, so the dataset must
    // outlive the connection; using ventana as context drops the connection when the window is
    // destroyed.
    QObject::connect(g, &DatasetGrid::boton, ventana, [acciones, llama, &ds](Navigator::Button b) {
        switch (b) {
        case Navigator::Insert:
            llama(acciones.inserta);
            break;
        case Navigator::Delete:
            llama(acciones.borra);
            break;
        case Navigator::Post:
            llama(acciones.graba);
            break;
        // The dataset's edit is cancelled before refresca runs, so the refresh already sees the
        // restored row.
        case Navigator::Cancel:
            ds.cancel();
            llama(acciones.refresca);
            break;
        default: // the movement buttons move the grid's dataset by themselves
            break;
        }
    });
    // activa fires only when the dataset has rows; Enter on an empty level does nothing.
    if (acciones.activa)
        QObject::connect(g, &DatasetGrid::activated, ventana, [activa = acciones.activa, &ds] {
            if (!ds.isEmpty()) activa();
        });
    if (acciones.grabado) QObject::connect(g, &DatasetGrid::grabado, ventana, acciones.grabado);
    return r;
}

QString codigoNombre(const Dataset& ds, const QString& campo, const QString& nombre) {
    // With code "1000" and name "Obra Negra" this yields "1000 Obra Negra".
    return ds.text(campo) + QLatin1Char(' ') + ds.text(nombre);
}

// Labels past the last part keep their text; parts past the last label only lengthen the text
// nobody shows.
void muestraRuta(const std::vector<QLabel*>& etiquetas, const std::vector<std::pair<QString, QString>>& partes) {
    QString ruta;
    for (size_t i = 0; i < partes.size(); ++i) {
        if (i > 0) ruta += QStringLiteral("   ");
        // With parts (Obra, 1) and (Cuenta, 1000), label 0 reads "Obra: 1" and label 1 "Obra: 1
        // Cuenta: 1000".
        ruta += partes[i].first + QStringLiteral(": ") + partes[i].second;
        if (i < etiquetas.size() && etiquetas[i]) etiquetas[i]->setText(ruta);
    }
}

void muestraAltas(DatasetGrid* grid, bool altas, bool bajas) {
    // The grid's navigator must have been built with Insert and Delete for both lookups to find a
    // button.
    Navigator* nav = grid->navigator();
    nav->button(Navigator::Insert)->setVisible(altas);
    nav->button(Navigator::Delete)->setVisible(bajas);
}

bool faltaCuentaSuperior(UiPort& ui, int nivelCuenta, const Dataset& cuentas, const Dataset& subCuentas) {
    // recNo below zero means the parent dataset has no current row; level 0 is never refused.
    if (nivelCuenta == 1 && cuentas.recNo() < 0) {
        ui.beep();
        ui.message(QStringLiteral("No Factible Agregar SubCuenta. Registrar Cuenta primero..."));
        return true;
    }
    if (nivelCuenta == 2 && subCuentas.recNo() < 0) {
        ui.beep();
        ui.message(QStringLiteral("No Factible Agregar SubSubCuenta. Registrar Cuenta y SubCuenta primero..."));
        return true;
    }
    return false;
}

void llenaCuenta(Dataset& ds, int nivelCuenta, const QVariantMap& s, const Dataset& cuentas,
                 const Dataset& subCuentas) {
    const QString cuenta = QStringLiteral("Cuenta"), subCuenta = QStringLiteral("SubCuenta");
    // Level 0 takes Cuenta from the choice; levels 1 and 2 take it from the current account, so a
    // sub-sub-account gets Cuenta and SubCuenta from the rows above and only SubSubCuenta and
    // Nombre from s.
    ds.setValue(cuenta, nivelCuenta == 0 ? s.value(cuenta) : cuentas.value(cuenta));
    if (nivelCuenta >= 1) ds.setValue(subCuenta, nivelCuenta == 1 ? s.value(subCuenta) : subCuentas.value(subCuenta));
    if (nivelCuenta == 2) ds.setValue(QStringLiteral("SubSubCuenta"), s.value(QStringLiteral("SubSubCuenta")));
    ds.setValue(QStringLiteral("Nombre"), s.value(QStringLiteral("Nombre")));
}

} // namespace krv3
