/*
 * Edits one work (KRVObra) with its tree of accounts, sub-accounts, sub-sub-accounts and budget
 * entries. Each level is a Dataset chained to the level above through master keys, and read-only
 * query tabs show contracts, invoices and control sheets. FieldBinder binds the header, and the
 * loaders_ closures fill the totals labels whenever refresca runs. The frame ed_ treats the header
 * and the four levels as one record. It saves the header before any level, because a level's
 * roll-up rewrites the work's row. evalua derives permissions from the work's authorization,
 * status and type and applies them to widgets and columns.
 */
#include "ui/works/TfmObraD.h"

#include "core/catalogs/Catalogos.h"
#include "core/common/Fechas.h"
#include "core/contracts/ActualizaContratos.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/GridExport.h"
#include "core/data/QueryTableModel.h"
#include "core/reports/ReportModulos.h"
#include "core/orders/RecalculoObra.h"
#include "core/session/Accesos.h"
#include "core/works/ObraReportes.h"
#include "core/works/ConsultasObra.h"
#include "core/works/OperacionesObra.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/ColumnasProxy.h"
#include "ui/common/Controles.h"
#include "ui/common/DatasetGrid.h"
#include "ui/common/EnterAvanza.h"
#include "ui/common/ExportaDatos.h"
#include "ui/common/FieldBinder.h"
#include "ui/common/MarcoEdicion.h"
#include "ui/common/MessageBoxUiPort.h"
#include "ui/common/NivelesCuenta.h"
#include "ui/common/NumberDelegate.h"
#include "ui/reports/AbreReportes.h"
#include "ui/works/TfmObraFicha.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krv3 {

namespace {

QString L(const char* s) {
    return QString::fromUtf8(s);
}
const char* const Pendiente = "Disponible cuando se instale ese módulo";

// Adds a menu entry that stays unavailable, with the common pending-module text as its hint.
QAction* pendiente(QMenu* menu, const QString& caption) {
    return accionPendiente(menu, caption, L(Pendiente));
}

// Formats an amount with the number of decimals it is stored with.
QString montoTexto(const QVariant& v) {
    return Formato::importe(Money::fromVariant(v), Formato::DecimalesGuardados);
}

using Col = DatasetTableModel::Columna;
using Tipo = DatasetTableModel::Tipo;
using Getter = std::function<QVariant(const QString&)>;

// Builds one column description; soloLectura keeps the cell from being typed in.
Col col(const char* campo, const char* titulo = "", Tipo tipo = Tipo::Texto, bool soloLectura = false) {
    Col c;
    c.campo = L(campo);
    c.titulo = L(titulo);
    c.tipo = tipo;
    c.soloLectura = soloLectura;
    return c;
}

// Reads the seven stored amounts of one row through the getter and hands them to CalculaObra.
// Every calculated column is therefore derived from values of the same row.
CalculoObra calculoDe(const Getter& v) {
    ImportesObra i;
    i.presupuesto = Money::fromVariant(v(L("Presupuesto")));
    i.presupuestoAgregado = Money::fromVariant(v(L("PresupuestoAgregado")));
    i.comprometido = Money::fromVariant(v(L("Comprometido")));
    i.porPagar = Money::fromVariant(v(L("PorPagar")));
    i.ejercido = Money::fromVariant(v(L("Ejercido")));
    i.ahorrado = Money::fromVariant(v(L("Ahorrado")));
    i.potencial = Money::fromVariant(v(L("Potencial")));
    return CalculaObra(i);
}

Col calc(const char* nombre, const char* titulo, Tipo tipo, std::function<QVariant(const CalculoObra&)> f) {
    Col c = col(nombre, titulo, tipo, true);
    // Each calculated column recomputes the whole CalculoObra from its row and keeps only its own
    // field. Such columns are always read-only.
    c.calculo = [f](const Getter& v) { return f(calculoDe(v)); };
    return c;
}

std::vector<Col> columnasCuenta(int nivel) {
    // At level 0 the account code is typed. At deeper levels it is read-only, since the master
    // keys fill it from the parent row.
    std::vector<Col> c = {col("Cuenta", "", Tipo::Texto, nivel > 0)};
    if (nivel >= 1)
        c.push_back(col("SubCuenta", nivel == 1 ? "SubCuenta" : "SubCta.", Tipo::Texto, nivel > 1));
    if (nivel >= 2) c.push_back(col("SubSubCuenta"));
    c.push_back(col("Nombre"));
    c.push_back(col("Presupuesto", "", Tipo::Monto, true));
    c.push_back(col("PresupuestoAgregado", "+ Agregado", Tipo::Monto, true));
    c.push_back(calc("PresupuestoTotal", "PresupuestoTotal", Tipo::Monto,
                     [](const CalculoObra& k) { return k.presupuestoTotal.toDouble(); }));
    c.push_back(col("ContratosMonto", "Contratos", Tipo::Monto, true));
    c.push_back(col("Comprometido", "- Comprometido", Tipo::Monto, true));
    c.push_back(col("PorPagar", "- Por Pagar", Tipo::Monto, true));
    c.push_back(col("Ejercido", "", Tipo::Monto, true));
    c.push_back(col("Ahorrado", "", Tipo::Monto, true));
    c.push_back(calc("PresupuestoRestante", "= Disponible", Tipo::Monto,
                     [](const CalculoObra& k) { return k.presupuestoRestante.toDouble(); }));
    c.push_back(col("Potencial", "", Tipo::Monto, true));
    c.push_back(calc("DisponiblePotencial", "Disp.Potencial", Tipo::Monto,
                     [](const CalculoObra& k) { return k.disponiblePotencial.toDouble(); }));
    // The mark is 1 only when both the budget status and the potential status hold.
    c.push_back(calc("EstatusPresupuesto", "Estatus Disp.", Tipo::Marca,
                     [](const CalculoObra& k) { return int(k.estatusPresupuesto && k.estatusPotencial); }));
    c.push_back(col("UltimaActualizacion", "Ult.Actualización", Tipo::Fecha, true));
    c.push_back(col("UltimaActualizacionHora", "HoraU", Tipo::Hora, true));
    c.push_back(col("PresupuestoOriginal", "", Tipo::Monto, true));
    c.push_back(col("PresupuestoOriginalFecha", "Presup.Orig.Fecha", Tipo::Fecha, true));
    c.push_back(col("FechaAlta", "Fecha Alta", Tipo::Fecha, true));
    c.push_back(col("FechaAltaHora", "HoraA", Tipo::Hora, true));
    c.push_back(col("CapturoCambio", "Capturó Cambio", Tipo::Texto, true));
    c.push_back(col("UltimoCambio", "Ult.Cambio", Tipo::Fecha, true));
    c.push_back(col("UltimoCambioHora", "HoraC", Tipo::Hora, true));
    return c;
}

// Entries may be negative (a reduction, a "Deductiva Compras"); an exchange rate never is.
Col signo(Col c) {
    c.regla = ReglaNumero::importeConSigno();
    return c;
}

// The three key columns are read-only here, since the master chain fills them from the
// sub-sub-account above.
std::vector<Col> columnasPresupuesto() {
    return {col("Cuenta", "", Tipo::Texto, true),
            col("SubCuenta", "SubCta.", Tipo::Texto, true),
            col("SubSubCuenta", "SubSubCta.", Tipo::Texto, true),
            col("Fecha", "", Tipo::Fecha),
            signo(col("Presupuesto", "", Tipo::Monto)),
            signo(col("PresupuestoAgregado", "Agregado", Tipo::Monto)),
            signo(col("Dolares", "Dólares", Tipo::Monto)),
            col("TipoCambio", "T.Cambio", Tipo::Numero),
            signo(col("Potencial", "", Tipo::Monto)),
            col("PresupuestoAgregadoC", "Deductiva Compras", Tipo::Marca),
            col("PresupuestoAgregadoF", "Monto a Liberar", Tipo::Marca),
            col("Comentario"),
            col("FechaAlta", "Fecha Alta", Tipo::Fecha, true),
            col("FechaAltaHora", "HoraA", Tipo::Hora, true),
            col("Capturo", "Capturó", Tipo::Texto, true),
            col("UltimoCambio", "Ult.Cambio", Tipo::Fecha, true),
            col("UltimoCambioHora", "HoraC", Tipo::Hora, true),
            col("CapturoCambio", "Capturó Cambio", Tipo::Texto, true)};
}

// Applies one permission to a column found by field name; a name the model lacks is ignored.
void aplica(DatasetTableModel* m, const char* campo, const PermisoColumna& p) {
    if (Col* c = m->columna(L(campo))) {
        c->soloLectura = p.soloLectura;
        c->visible = p.visible;
    }
}

} // namespace

TfmObraD::TfmObraD(AppContext& ctx, ListCursor* lista, QWidget* parent)
    : TfmBase(parent), ctx_(ctx), obras_(ctx, L("KRVObra")), cuentas_(ctx, L("KRVObraCuenta")),
      subCuentas_(ctx, L("KRVObraSubCuenta")), subSubCuentas_(ctx, L("KRVObraSubSubCuenta")),
      presupuestos_(ctx, L("KRVObraPresupuesto")), fichasObra_(ctx, L("KRVObraFicha")),
      ed_(ctx, obras_, QStringLiteral("Obras")) {
    setObjectName(QStringLiteral("TfmObraD"));
    setWindowTitle(QStringLiteral("Detalle de Obra"));
    const QStringList obra = {L("Oficina"), L("Obra")};
    // Each level filters on all the keys of the levels above it. A budget entry, for example, is
    // bound by Oficina, Obra, Cuenta, SubCuenta and SubSubCuenta.
    cuentas_.setMaster(&obras_, obra);
    subCuentas_.setMaster(&cuentas_, obra + QStringList{L("Cuenta")});
    subSubCuentas_.setMaster(&subCuentas_, obra + QStringList{L("Cuenta"), L("SubCuenta")});
    presupuestos_.setMaster(&subSubCuentas_,
                            obra + QStringList{L("Cuenta"), L("SubCuenta"), L("SubSubCuenta")});
    // Sheets hang from the work directly, not from the account tree.
    fichasObra_.setMaster(&obras_, obra);

    auto* layout = new QVBoxLayout(clientPanel());
    auto* bar = new QHBoxLayout;
    navigator_ = new Navigator(Navigator::Movement | Navigator::Insert | Navigator::Post | Navigator::Cancel,
                               clientPanel());
    navigator_->setObjectName(QStringLiteral("nvObra"));
    navigator_->setButtonEnabled(Navigator::Insert, ctx_.usuario.tieneAcceso(Acceso::EditarObra));
    btAutorizar_ = named(new QPushButton(QStringLiteral("Autorizar"), clientPanel()),
                         QStringLiteral("bbAutorizar"), QStringLiteral("Autorizar"));
    bar->addWidget(navigator_);
    bar->addWidget(btAutorizar_);
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, clientPanel());
    auto* scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    scroll->setMaximumHeight(360);
    auto* info = new QGroupBox(QStringLiteral("Información de Obra"), scroll);
    construyeEncabezado(info);
    scroll->setWidget(info);
    splitter->addWidget(scroll);

    auto* lower = new QWidget(splitter);
    auto* ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    tabs_ = named(new QTabWidget(lower), QStringLiteral("pcObra"), QStringLiteral("Obra"));
    // alCambiarTab compares tab indices with level numbers, so the four level tabs must stay
    // first, at indices 0 to 3.
    tabs_->addTab(construyeNivel(0), QStringLiteral("Cuenta"));
    tabs_->addTab(construyeNivel(1), QStringLiteral("Sub-Cuenta"));
    tabs_->addTab(construyeNivel(2), QStringLiteral("SubSub-Cuenta"));
    tabs_->addTab(construyeNivel(3), QStringLiteral("Presupuesto"));
    QWidget* pc = construyeConsulta(TabContratos, QStringLiteral("Contratos Asignados de Obra"));
    lbTotContratos_ =
        named(new QLabel(pc), QStringLiteral("lbTotContratos"), QStringLiteral("Tot.Contratos"));
    pc->layout()->addWidget(lbTotContratos_);
    tabs_->addTab(pc, QStringLiteral("Contratos"));
    tabs_->addTab(construyeConsulta(TabFacturas, QStringLiteral("Recepciones de Facturas Asociadas a Obra")),
                  QStringLiteral("Facturas"));
    tabs_->addTab(construyeConsulta(TabFichas, QStringLiteral("Fichas de Control Presupuestal (Contratos)")),
                  QStringLiteral("Fichas"));
    // These two tabs show only the pending-module text, disabled.
    for (const char* t : {"Proyección", "Proyección Ejercido"}) {
        auto* p = new QLabel(L(Pendiente), tabs_);
        p->setAlignment(Qt::AlignCenter);
        p->setEnabled(false);
        tabs_->addTab(p, L(t));
    }
    ll->addWidget(tabs_, 1);

    acumulados_ = named(new QGroupBox(QStringLiteral("Acumulados"), lower), QStringLiteral("gbAcumulados"),
                        QStringLiteral("Acumulados"));
    // Caption over amount, in two lines of six, so that every amount shows whole, with the
    // work's currency first, on a screen 1024 pixels wide.
    auto* ag = new QGridLayout(acumulados_);
    ag->setVerticalSpacing(2);
    int at = 0;
    const auto coloca = [&](QWidget* caption, QWidget* value) {
        // Item k goes to caption row k/6*2 with its value on the row below, in column k%6. The
        // eighth item (k=7) therefore sits in rows 2 and 3, column 1.
        ag->addWidget(caption, at / 6 * 2, at % 6);
        ag->addWidget(value, at / 6 * 2 + 1, at % 6);
        ++at;
    };
    auto* moneda = named(new QLabel(acumulados_), QStringLiteral("lbAMoneda"), QStringLiteral("Moneda"));
    moneda->setAlignment(Qt::AlignRight);
    coloca(new QLabel(QStringLiteral("Moneda"), acumulados_), moneda);
    loaders_.push_back([this, moneda] {
        // The currency shows only while a work is current or being inserted; otherwise the label
        // is blank.
        moneda->setText(obras_.recNo() >= 0 || obras_.isEditing() ? obras_.text(L("Moneda")) : QString());
    });
    const struct {
        const char* caption;
        const char* field;
    } sumas[] = {{"Presupuesto", "Presupuesto"},
                 {"+ Agregado", "PresupuestoAgregado"},
                 {"- Comprometido", "ComprometidoSRet"},
                 {"- Por Pagar", "PorPagar"},
                 {"- Ejercido", "EjercidoSRet"},
                 {"- Ahorrado", "Ahorrado"},
                 {"= Disponible", "PresupuestoRestante"},
                 {"- Potencial", "Potencial"},
                 {"= Disp.Potencial", "DisponiblePotencial"}};
    for (const auto& s : sumas) {
        auto* caption = new QLabel(L(s.caption), acumulados_);
        auto* value =
            named(new QLabel(acumulados_), QStringLiteral("lbA") + QLatin1String(s.field), L(s.caption));
        value->setAlignment(Qt::AlignRight);
        coloca(caption, value);
        // The labels whose field name contains "Potencial" are gathered so that evalua can show
        // them for construction works only.
        if (QLatin1String(s.field).contains(QLatin1String("Potencial")))
            acumuladosPotencial_ << caption << value;
        const QString field = QLatin1String(s.field);
        loaders_.push_back([this, value, field] {
            // A calculated value from the dataset wins. Otherwise the stored field is shown, and
            // with no current work the label is blank.
            const QVariant calcValue = obras_.calc(field);
            const QVariant v2 =
                calcValue.isValid()
                    ? calcValue
                    : (obras_.recNo() >= 0 || obras_.isEditing() ? obras_.value(field) : QVariant());
            value->setText(v2.isValid() ? montoTexto(v2) : QString());
            // Room for the usual amounts, so the columns keep still, and more for a larger one.
            const QFontMetrics fm = value->fontMetrics();
            value->setMinimumWidth(std::max(fm.horizontalAdvance(QStringLiteral("-999,999,999.99")),
                                            fm.horizontalAdvance(value->text())));
        });
    }
    // The two status boxes start on the caption row after the last amount and stack down one
    // column further. Ten items give at=10, so the boxes go in rows 2 and 3, column 4.
    int row = at / 6 * 2;
    for (const char* flag : {"EstatusPresupuesto", "EstatusPotencial"}) {
        auto* check =
            named(new QCheckBox(L(flag), acumulados_), QStringLiteral("ck") + QLatin1String(flag), L(flag));
        check->setEnabled(false);
        ag->addWidget(check, row++, at % 6);
        if (QLatin1String(flag) == QLatin1String("EstatusPotencial")) acumuladosPotencial_ << check;
        const QString field = QLatin1String(flag);
        loaders_.push_back([this, check, field] { check->setChecked(obras_.calc(field).toBool()); });
    }
    // Column 6 takes the spare width, which keeps the six amount columns packed to the left.
    ag->setColumnStretch(6, 1);
    ll->addWidget(acumulados_);
    splitter->addWidget(lower);
    layout->addWidget(splitter, 1);

    construyeMenus();

    // The header and every level of the tree are one record to the frame: saved header first,
    // asked about together, dropped together.
    for (int n = 0; n < 4; ++n) {
        // Every level joins the frame, and each level's save is routed through grabaNivel, which
        // stores a pending header change first.
        ed_.agregaDataset(nivel(n));
        ed_.setGrabacion(nivel(n), [this, n](QString*) { return grabaNivel(n); });
    }
    // The header's save goes through grabaEncabezado, which leaves the tree's rows in edit.
    ed_.setGrabacion(obras_, [this](QString* campo) { return grabaEncabezado(campo); });
    // Any change the frame reports repaints the labels and re-evaluates the permissions.
    ed_.setAlCambiar([this] { refresca(); });
    marco_ = new MarcoEdicion(ed_, this, binder_);
    // When the list cursor moves, the editor loads the work under it. If that work is gone, the
    // window closes without the save question.
    marco_->setCursor(lista, {L("Oficina"), L("Obra")}, [this] {
        ListCursor* l = marco_->cursor();
        const QString oficina = l->value(L("Oficina")).toString();
        const QString obra = l->value(L("Obra")).toString();
        if (!muestra(oficina, obra)) {
            ctx_.ui.beep();
            ctx_.ui.message(QStringLiteral("No Existe Obra: ") + oficina + QStringLiteral("-") + obra);
            marco_->cierraSinPreguntar();
        }
    });
    // A new work takes the office the list handed over; the header's save stores the header
    // alone (a row typed in the tree stays in edit).
    marco_->setAccion(Navigator::Insert, [this] { nueva(oficinaNueva_); });
    marco_->setAccion(Navigator::Post, [this] { graba(); });
    marco_->conecta(navigator_, true);
    connect(btAutorizar_, &QPushButton::clicked, this, &TfmObraD::autoriza);
    connect(tabs_, &QTabWidget::currentChanged, this, &TfmObraD::alCambiarTab);

    // Who has neither position 41 nor 42 only looks at the work.
    const bool visor =
        !ctx_.usuario.tieneAcceso(Acceso::EditarObra) && !ctx_.usuario.tieneAcceso(Acceso::BorrarObra);
    // Viewers also lose the sheets and projection tabs and the processes and import menus. The
    // tabs are hidden, not removed, so the tab indices stay the same.
    if (visor) {
        btAutorizar_->hide();
        for (int t : {TabFichas, TabProyeccion, TabProyeccionEjercido})
            tabs_->setTabVisible(t, false);
        procesos_->menuAction()->setVisible(false);
        importacion_->menuAction()->setVisible(false);
    }
    tabs_->setCurrentIndex(TabCuenta);
    resize(1100, 760);
}

TfmObraD::~TfmObraD() = default;

// Levels 0 to 3 map to the four tree datasets; any other number gives the budget entries.
Dataset& TfmObraD::nivel(int n) {
    switch (n) {
    case 0:
        return cuentas_;
    case 1:
        return subCuentas_;
    case 2:
        return subSubCuentas_;
    default:
        return presupuestos_;
    }
}

// The parent of level 0 is the work itself.
Dataset* TfmObraD::padre(int n) {
    return n == 0 ? &obras_ : &nivel(n - 1);
}

void TfmObraD::construyeEncabezado(QWidget* parent) {
    binder_ = new FieldBinder(obras_, this);
    binder_->setUi(&ctx_.ui);
    auto* outer = new QHBoxLayout(parent);
    header_ = new QWidget(parent);
    auto* grid = new QGridLayout(header_);
    int row = 0, colPos = 0;
    // Each field takes a caption cell plus span cells, and a new row starts once six columns are
    // used. Three span-1 fields fill one row (2+2+2); a span-2 field uses three columns.
    const auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        grid->addWidget(new QLabel(caption, header_), row, colPos);
        grid->addWidget(w, row, colPos + 1, 1, span);
        colPos += 1 + span;
        if (colPos >= 6) {
            colPos = 0;
            ++row;
        }
    };
    const auto edit = [&](const char* name, const char* caption, const char* field) {
        auto* e = named(new QLineEdit(header_), QLatin1String(name), L(caption));
        binder_->bind(e, QLatin1String(field));
        add(L(caption), e);
        return e;
    };
    const auto combo = [&](const char* name, const char* caption, const char* field,
                           const QStringList& items) {
        auto* c = named(new QComboBox(header_), QLatin1String(name), L(caption));
        c->addItems(items);
        binder_->bind(c, QLatin1String(field));
        add(L(caption), c);
        return c;
    };
    // A read error is reported and leaves the list empty. "NA" is put first unless the catalog
    // already holds it, in which case it keeps its place.
    const auto lookup = [&](QStringList (*catalogo)(Database&)) {
        QStringList items;
        try {
            items = catalogo(ctx_.db);
        } catch (const DbError& e) {
            reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        }
        if (!items.contains(L("NA"))) items.prepend(L("NA"));
        return items;
    };
    // The box holds the code; its list shows code and name side by side, 400 pixels wide,
    // and the name of the chosen code shows as the box's tip.
    const auto claveNombre = [&](QComboBox* c, std::vector<ClaveNombre> (*catalogo)(Database&)) {
        // Row 0 always holds "NA". A catalog row whose code is NA only supplies that row's name,
        // so NA never appears twice.
        auto* model = new QStandardItemModel(0, 2, c);
        model->appendRow({new QStandardItem(L("NA")), new QStandardItem(QString())});
        try {
            for (const ClaveNombre& r : catalogo(ctx_.db)) {
                if (r.clave == QLatin1String("NA")) {
                    model->item(0, 1)->setText(r.nombre);
                    continue;
                }
                model->appendRow({new QStandardItem(r.clave), new QStandardItem(r.nombre)});
            }
        } catch (const DbError& e) {
            // On a read error the model keeps the rows appended before the failure.
            ctx_.ui.error(e.text());
        }
        auto* list = new QTableView(c);
        list->horizontalHeader()->hide();
        list->verticalHeader()->hide();
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setShowGrid(false);
        c->setModel(model);
        c->setView(list);
        c->setModelColumn(0);
        list->resizeColumnsToContents();
        list->horizontalHeader()->setStretchLastSection(true);
        list->setMinimumWidth(400);
        const auto tip = [c, model] {
            // The tip looks the code up by its text; a code not in the list clears the tip.
            const int i = c->findText(c->currentText());
            c->setToolTip(i >= 0 ? model->item(i, 1)->text() : QString());
        };
        connect(c, &QComboBox::currentTextChanged, c, tip);
        tip();
    };
    const auto fecha = [&](const char* name, const char* caption, const char* field) {
        auto* d = named(new CampoFecha(header_), QLatin1String(name), L(caption));
        binder_->bind(d, QLatin1String(field));
        add(L(caption), d);
        return d;
    };

    auto* lbObra = named(new QLineEdit(header_), QStringLiteral("edObra"), QStringLiteral("Obra"));
    lbObra->setReadOnly(true);
    loaders_.push_back([this, lbObra] { lbObra->setText(obras_.text(L("Obra"))); });
    add(QStringLiteral("Obra"), lbObra);
    cbOficina_ = combo("cbOficina", "Oficina", "Oficina", lookup(oficinas));
    // The office box offers only the catalog's offices, since the NA entry that lookup adds is
    // removed again.
    cbOficina_->removeItem(cbOficina_->findText(L("NA")));
    edit("edNombre", "Nombre de Obra/Proyecto", "Nombre");
    edit("edNumeroProyecto", "Núm.Proyecto", "NumeroProyecto");
    combo("cbEstatus", "Estatus", "Estatus", {L("ACTIVA"), L("TERMINADA")});
    fecha("deFechaInicio", "Fecha Inicio", "FechaInicio");
    fecha("deFechaFin", "Fecha Fin", "FechaFin");
    fecha("deFechaCierreProyectada", "Fecha Cierre Proy.", "FechaCierreProyectada");
    combo("cbMoneda", "Moneda", "Moneda", {L("PESOS"), L("DOLARES"), L("EUROS")});
    cbTipoObra_ = combo("cbTipoObra", "Tipo de Obra", "TipoObra", lookup(tiposObra));
    auto* resp = combo("cbResponsable", "Responsable", "Responsable", lookup(personas));
    resp->setMaxVisibleItems(15);
    claveNombre(combo("cbVicerrectoria", "Vicerrectoría", "Vicerrectoria", {}), vicerrectorias);
    claveNombre(combo("cbDireccion", "Dirección", "Direccion", {}), direcciones);
    // The company box starts with an empty entry in place of NA, so a work can be left without a
    // company.
    QStringList cias = lookup(companias);
    cias.removeAll(L("NA"));
    cias.prepend(QString());
    combo("cbCia", "Cía.", "Cia", cias);
    edit("edCentroCostos", "Centro Costos", "CentroCostos");
    auto* matriz = named(new QCheckBox(QStringLiteral("Matriz"), header_), QStringLiteral("ckMatriz"),
                         QStringLiteral("Matriz"));
    binder_->bind(matriz, QStringLiteral("Matriz"));
    add(QString(), matriz);
    auto* age = named(new QSpinBox(header_), QStringLiteral("seMatrizAge"), QStringLiteral("Matriz.Año"));
    // Any year from 0 to 2100 is accepted; 0 is allowed.
    age->setRange(0, 2100);
    binder_->bind(age, QStringLiteral("MatrizAge"));
    add(QStringLiteral("Matriz.Año"), age);
    edit("edMatrizEstatusPrevio", "Matriz. Estatus Previo", "MatrizEstatusPrevio");
    edit("edMatrizEstatusProyecto", "Matriz. Estatus Proyecto", "MatrizEstatusProyecto");
    auto* orden =
        named(new QSpinBox(header_), QStringLiteral("seMatrizOrden"), QStringLiteral("Matriz.Orden"));
    orden->setRange(0, 100000);
    binder_->bind(orden, QStringLiteral("MatrizOrden"));
    add(QStringLiteral("Matriz.Orden"), orden);
    // The box is disabled explicitly, so evalua enabling the header does not enable it again; only
    // administrators change the work type.
    cbTipoObra_->setEnabled(ctx_.usuario.EsAdministrador());
    // Enter (or Tab) goes on to the next header field; the memo keeps Enter for its lines.
    EnterAvanza::instala(header_);

    auto* right = new QVBoxLayout;
    const auto group = [&](const char* title,
                           std::initializer_list<std::pair<const char*, const char*>> fields,
                           std::function<QString(const QVariant&)> fmt) {
        auto* g = new QGroupBox(L(title), parent);
        auto* f = new QFormLayout(g);
        for (const auto& [caption, field] : fields) {
            auto* l = named(new QLabel(g), QStringLiteral("lb") + QLatin1String(field), L(caption));
            f->addRow(L(caption), l);
            const QString name = QLatin1String(field);
            // Uses the same choice as the totals: the calculated value first, then the stored
            // field, and nothing when no work is current.
            loaders_.push_back([this, l, name, fmt] {
                const QVariant c = obras_.calc(name);
                const QVariant v = c.isValid()                                   ? c
                                   : (obras_.recNo() >= 0 || obras_.isEditing()) ? obras_.value(name)
                                                                                 : QVariant();
                l->setText(fmt ? fmt(v) : v.toString());
            });
        }
        return g;
    };
    auto* autorizacion =
        group("Autorización",
              {{"Autorizado", "Autorizado"}, {"Fecha", "AutorizadoFecha"}, {"Capturó", "AutorizadoCapturo"}},
              [](const QVariant& v) {
                  // Dates, and texts containing a dash, are shown as a date stamp. "1" and "0"
                  // become Sí and No, and anything else is shown as it is.
                  if (v.typeId() == QMetaType::QDate || v.toString().contains(QLatin1Char('-')))
                      return Formato::fechaSello(v);
                  return v.toString() == QLatin1String("1")   ? L("Sí")
                         : v.toString() == QLatin1String("0") ? L("No")
                                                              : v.toString();
              });
    auto* montosAut = group("",
                            {{"Presupuesto Original", "PresupuestoOriginal"},
                             {"Presupuesto Agregado", "PresupuestoAgregado"},
                             {"Presupuesto Total", "PresupuestoTotal"}},
                            montoTexto);
    auto* registro = group("Registro",
                           {{"Capturó", "Capturo"},
                            {"Fecha Alta", "FechaAlta"},
                            {"Capturó Cambio", "CapturoCambio"},
                            {"Ultimo Cambio", "UltimoCambio"}},
                           [](const QVariant& v) {
                               // A value that yields no date stamp, such as a user name, is shown
                               // as plain text.
                               const QString f = Formato::fechaSello(v);
                               return f.isEmpty() ? v.toString() : f;
                           });
    auto* montos = group("",
                         {{"Ejercido S/Contrato", "EjercidoSinContrato"},
                          {"Deductiva Compras", "PresupuestoAgregadoC"},
                          {"Monto a Liberar", "PresupuestoAgregadoF"},
                          {"Retención ISR", "RetencionISR"},
                          {"Retención IVA", "RetencionIVA"}},
                         montoTexto);
    auto* disponible = group("", {{"Disponible", "PresupuestoRestante2"}},
                             [](const QVariant& v) { return L("$") + Money::fromVariant(v).toString(4); });
    auto* memo =
        named(new QPlainTextEdit(parent), QStringLiteral("mmObservaciones"), QStringLiteral("Observaciones"));
    memo->setMaximumHeight(80);
    binder_->bind(memo, QStringLiteral("Observaciones"));
    // Kept so that evalua can enable or disable the memo together with the header.
    observaciones_ = memo;
    auto* obsBox = new QGroupBox(QStringLiteral("Observaciones"), parent);
    auto* ol = new QVBoxLayout(obsBox);
    ol->addWidget(memo);
    right->addWidget(autorizacion);
    right->addWidget(montosAut);
    outer->addWidget(header_, 3);
    outer->addLayout(right, 1);
    auto* right2 = new QVBoxLayout;
    right2->addWidget(obsBox);
    right2->addWidget(registro);
    right2->addWidget(montos);
    right2->addWidget(disponible);
    outer->addLayout(right2, 1);
}

QWidget* TfmObraD::construyeNivel(int n) {
    static const char* const names[] = {"grCuenta", "grSubCuenta", "grSubSubCuenta", "grPresupuesto"};
    static const char* const errores[] = {
        "Error al Grabar Cuenta de Obra", "Error al Grabar SubCuenta de Obra",
        "Error al Grabar SubSubCuenta de Obra", "Error al Grabar Presupuesto de Cuenta"};
    DefinicionNivel def;
    def.grid = QLatin1String(names[n]);
    // Level 3 gets the budget columns; levels 0–2 get account columns shaped by the level.
    def.columnas = n == 3 ? columnasPresupuesto() : columnasCuenta(n);
    def.mensajeError = L(errores[n]);
    if (n > 0) def.etiqueta = QStringLiteral("lbNombres%1").arg(n);
    AccionesNivel acciones;
    // However a row of the tree is stored (its post button, leaving the row, the movement
    // buttons), a pending change of the work is stored first: an entry's roll-up rewrites the
    // work's row, and the header would then be refused as changed by another user.
    acciones.antesDeGrabar = [this] { return graba(); };
    // Insert, delete and save all come back to this editor, so the header-first rule and the
    // access checks apply to every level.
    acciones.inserta = [this, n] { insertaNivel(n); };
    acciones.borra = [this, n] { borraNivel(n); };
    acciones.graba = [this, n] { grabaNivel(n); };
    acciones.refresca = [this] { refresca(); };
    // Activating a row at levels 0–2 opens the next level's tab; the budget level has no deeper
    // tab.
    if (n < 3) acciones.activa = [this, n] { tabs_->setCurrentIndex(n + 1); };
    // A budget entry stored by leaving its row has rolled up: the totals are read again.
    if (n == 3) acciones.grabado = [this] { QTimer::singleShot(0, this, [this] { refrescaTotales(); }); };
    // For budget entries, the grabado callback defers refrescaTotales through a zero-delay timer.
    // The totals are therefore read after the grid's own save has returned.
    const PaginaNivel pagina = construyeNivelCuenta(ctx_, nivel(n), this, std::move(def), std::move(acciones));
    // Levels 1 to 3 each have a label for the path above them. nombres_[0..2] are filled by
    // muestraRuta in refresca.
    if (n > 0) nombres_[n - 1] = pagina.nombres;
    DatasetGrid* g = pagina.grid;
    // Budget entries need the budget position, and all three account levels need the accounts
    // position, both for inserting and for deleting.
    const int puede = n == 3 ? Acceso::PresupuestoObra : Acceso::CuentasObra;
    g->navigator()->setButtonEnabled(Navigator::Insert, ctx_.usuario.tieneAcceso(puede));
    g->navigator()->setButtonEnabled(Navigator::Delete, ctx_.usuario.tieneAcceso(puede));
    grids_[n] = g;
    // The contracts follow the current account.
    if (n == 0)
        nivel(n).addListener([this] {
            if (tabs_ && tabs_->currentIndex() == TabContratos) abreContratos();
        });
    auto* menu = new QMenu(g->view());
    if (n < 3) {
        QAction* oc = pendiente(menu, QStringLiteral("Analizar Detalle de Monto Comprometido (Ord.Compra)"));
        oc->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        // The order-analysis entries are gathered so that evalua can hide them for construction
        // works.
        analisisOC_.push_back(oc);
        pendiente(menu, QStringLiteral("Analizar Detalle de Monto Ejercido (Recepciones de Facturas)"))
            ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
        pendiente(menu, QStringLiteral("Analizar Acumulado de Proyección Ejercido"))
            ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
        if (n == 2) {
            pendiente(menu, QStringLiteral("Analizar Detalle de SubSubCuentas Similares"))
                ->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
            pendiente(menu, QStringLiteral("Analizar Contratos de SubSubCuenta"))
                ->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
        }
    }
    QAction* exporta = menu->addAction(QStringLiteral("&Exportación de Datos"), this,
                                       [this, g] { exportaDatos(this, ctx_, *g->model(), windowTitle()); });
    if (n == 3) exporta->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->view(), &QWidget::customContextMenuRequested, this,
            [g, menu](const QPoint& p) { menu->popup(g->view()->viewport()->mapToGlobal(p)); });
    return pagina.widget;
}


QWidget* TfmObraD::construyeConsulta(int tab, const QString& titulo) {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(titulo, page));
    if (tab == TabFichas) {
        // Sheets are added here and edited in their own window.
        navFichas_ = new Navigator(Navigator::Insert, page);
        navFichas_->setObjectName(QStringLiteral("nvFichas"));
        connect(navFichas_, &Navigator::clicked, this, [this](Navigator::Button b) {
            if (b == Navigator::Insert) agregaFicha();
        });
        l->addWidget(navFichas_);
    }
    auto* model = new QueryTableModel(ctx_.db, page);
    auto* proxy = new ColumnasProxy(tab == TabContratos  ? ConsultasObra::columnasContratos()
                                    : tab == TabFacturas ? ConsultasObra::columnasRecepciones()
                                                         : ConsultasObra::columnasFichas(),
                                    page);
    proxy->setSourceModel(model);
    auto* v = new QTableView(page);
    static const char* const names[] = {"grContratos", "grFacturas", "grFichas"};
    // The query tabs are indexed from TabContratos. Contracts, invoices and sheets must stay
    // consecutive in that order to match names, consultas_ and vistas_.
    const int i = tab - TabContratos;
    v->setObjectName(QLatin1String(names[i]));
    v->setAccessibleName(titulo);
    v->setModel(proxy);
    v->setItemDelegate(new NumberDelegate(v));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->hide();
    l->addWidget(v, 1);
    consultas_[i] = proxy;
    vistas_[i] = v;
    if (tab == TabContratos) contratos_ = model;
    if (tab == TabFacturas) recepciones_ = model;
    if (tab == TabFichas) {
        fichas_ = model;
        // A double click goes through abreFicha, which checks the sheet position before opening
        // anything.
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid()) abreFicha(index.row());
        });
    }

    auto* menu = new QMenu(v);
    menu->setObjectName(QLatin1String(names[i]) + QStringLiteral("Menu"));
    if (tab == TabContratos) {
        // The analysis windows of a contract come with their module.
        QAction* oc = pendiente(menu, QStringLiteral("Analizar Detalle de Monto Comprometido (Ord.Compra)"));
        oc->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        analisisOC_.push_back(oc);
        pendiente(menu, QStringLiteral("Analizar Detalle de Monto Ejercido (Recepciones de Facturas)"))
            ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
        pendiente(menu, QStringLiteral("Analizar Acumulado de Proyección Ejercido"))
            ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    }
    menu->addAction(QStringLiteral("&Exportación de Datos"), this,
                    [this, proxy] { exportaDatos(this, ctx_, *proxy, windowTitle()); });
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this,
            [v, menu](const QPoint& p) { menu->popup(v->viewport()->mapToGlobal(p)); });
    return page;
}

void TfmObraD::construyeMenus() {
    procesos_ = menuBar()->addMenu(QStringLiteral("&Procesos Especiales"));
    procesos_->addAction(QStringLiteral("Re-Activar Estatus de Obra"), this, &TfmObraD::reactiva)
        ->setObjectName(QStringLiteral("miReactivar"));
    procesos_->addAction(QStringLiteral("Borrar Obra Estatus TERMINADA"), this, &TfmObraD::borraObra)
        ->setObjectName(QStringLiteral("miBorrarObra"));
    QAction* comprometido =
        procesos_->addAction(QStringLiteral("Re-Calcular Monto Comprometido"), this, [this] { recalcula(false); });
    comprometido->setObjectName(QStringLiteral("miReCalcularComprometido"));
    QAction* ejercido =
        procesos_->addAction(QStringLiteral("Re-Calcular Monto Ejercido"), this, [this] { recalcula(true); });
    ejercido->setObjectName(QStringLiteral("miReCalcularEjercido"));
    // Both recompute entries show for administrators only; recalcula still checks the accounts
    // position.
    comprometido->setVisible(ctx_.usuario.EsAdministrador());
    ejercido->setVisible(ctx_.usuario.EsAdministrador());
    QAction* contratos = procesos_->addAction(QStringLiteral("Re-Calcular Estatus Presupuesto  de Contratos Asociados"),
                                              this, [this] { recalculaContratos(); });
    contratos->setObjectName(QStringLiteral("miReCalcularContratos"));
    bool alguna = false;
    // The contracts recompute shows when the user holds any one of these six positions.
    for (int p : {Acceso::EditarObra, Acceso::CuentasObra, Acceso::PresupuestoObra,
                  Acceso::AutorizarPresupuesto, Acceso::PresupuestoAgregado, Acceso::PresupuestoPotencial})
        alguna = alguna || ctx_.usuario.tieneAcceso(p);
    contratos->setVisible(alguna);
    QMenu* documentos = menuBar()->addMenu(QStringLiteral("Documentos"));
    // The documents window comes with its module; the position is checked all the same.
    QAction* docs = documentos->addAction(QStringLiteral("Documentos Asociados de Obra"), this, [this] {
        // The access check runs even though only the pending-module message follows.
        if (VerificaAcceso(ctx_.usuario, Acceso::DocumentosObra, ctx_.ui)) ctx_.ui.message(L(Pendiente));
    });
    docs->setObjectName(QStringLiteral("miDocumentos"));
    docs->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    importacion_ = menuBar()->addMenu(QStringLiteral("Importación"));
    pendiente(importacion_, QStringLiteral("Importación de Presupuesto en Excel"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    QMenu* matriz = menuBar()->addMenu(QStringLiteral("Matriz"));
    pendiente(matriz, QStringLiteral("Presupuestos Iniciales Autorizados por Año"));
    matriz->menuAction()->setVisible(ctx_.usuario.tieneAcceso(Acceso::PresupuestosPorAnio));
    QMenu* reportes = menuBar()->addMenu(QStringLiteral("&Reportes"));
    // The report reads the work with its calculated amounts and its leaves, as the editor shows them.
    reportes
        ->addAction(QStringLiteral("&Reportes Especiales"), this,
                    [this] {
                        // Without access, or with no work loaded, nothing opens.
                        if (!VerificaAcceso(ctx_.usuario, Acceso::ReportesObras, ctx_.ui) ||
                            obras_.recordCount() == 0)
                            return;
                        abreReportes(ctx_, this, ReporteModulo::SistemaCompras, ReporteModulo::DetalleObra,
                                     QStringLiteral("Table taObra"),
                                     fuentesReporteObra(ctx_.db, obras_.text(QStringLiteral("Oficina")),
                                                        obras_.text(QStringLiteral("Obra"))));
                    })
        ->setObjectName(QStringLiteral("miReportesEspeciales"));
}

// ---------------------------------------------------------------- showing a work

bool TfmObraD::muestra(const QString& oficina, const QString& obra) {
    // When the pending-change question does not clear the way, the current work stays loaded and
    // true is returned. Callers then bring the window forward unchanged.
    if (!ed_.preguntaGraba()) return true;
    try {
        // Opens the one work with this office and number; no row means false, "not found".
        obras_.open(QStringLiteral("Oficina = ? AND Obra = ?"), {oficina, obra});
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return false;
    }
    // Detail levels open only once the work exists.
    if (obras_.isEmpty()) return false;
    abreDetalles();
    refresca();
    return true;
}

void TfmObraD::abreDetalles() {
    // The levels open top-down, each following its master's current row. Invoices are read only
    // while their tab shows, and alCambiarTab reads them when the tab is chosen.
    for (int n = 0; n < 4; ++n)
        nivel(n).open();
    fichasObra_.open();
    for (DatasetGrid* g : grids_)
        g->aplicaColumnas();
    abreFichas();
    abreContratos();
    if (tabs_->currentIndex() == TabFacturas) abreRecepciones();
}

bool TfmObraD::nueva(const QString& oficina) {
    if (!ed_.preguntaGraba()) return false;
    oficinaNueva_ = oficina;
    // The office is set only after the new record starts; an empty office leaves whatever the new
    // record holds.
    if (!ed_.nuevo()) return false;
    if (!oficina.isEmpty()) obras_.setValue(L("Oficina"), oficina);
    abreDetalles();
    refresca();
    // The office can be chosen only for a new work; evalua disables it again once the work is
    // stored.
    cbOficina_->setEnabled(true);
    header_->setEnabled(true);
    if (auto* nombre = header_->findChild<QLineEdit*>(QStringLiteral("edNombre"))) nombre->setFocus();
    return true;
}

bool TfmObraD::graba() {
    // With no pending header change, there is nothing to store and true is returned.
    if (!obras_.isEditing()) return true;
    // On failure refresca is skipped, and the false result stops whichever step asked for the
    // save.
    if (!binder_->graba(ctx_.ui, [this](QString* campo) { return grabaEncabezado(campo); })) return false;
    refresca();
    return true;
}

bool TfmObraD::grabaEncabezado(QString* campo) {
    const bool nueva = obras_.state() == Dataset::State::Insert;
    // Storing the header must not read the account tree again: a row typed there stays in edit.
    cuentas_.setMaster(nullptr, {});
    const bool grabada = grabaRegistro(obras_, ctx_, QStringLiteral("Error al Grabar Obra"), campo);
    // The master link is restored with the constructor's keys, whether or not the save succeeded.
    cuentas_.setMaster(&obras_, {L("Oficina"), L("Obra")});
    if (!grabada) return false;
    if (nueva) {
        // The dataset now holds exactly this work, as browsing does.
        obras_.open(QStringLiteral("Oficina = ? AND Obra = ?"),
                    {obras_.text(L("Oficina")), obras_.text(L("Obra"))});
        // The tree, sheets and contracts are opened again for the newly stored work.
        abreDetalles();
    }
    // Other windows hear that the work table changed, and the list cursor then moves to this work.
    ctx_.avisos.anuncia({obras_.table().name});
    marco_->localizaEnLista();
    return true;
}

bool TfmObraD::grabaPendientes() {
    // The frame saves the header and every level in edit together.
    return ed_.graba();
}

void TfmObraD::mueve(Navigator::Button b) {
    // Navigator::paso turns the button into a step for the frame.
    marco_->mueve(Navigator::paso(b));
}

void TfmObraD::refresca() {
    binder_->refresh();
    for (auto& f : loaders_)
        f();
    // Each level's label shows the code and name of the rows above it.
    muestraRuta({nombres_[0], nombres_[1], nombres_[2]},
                {{QStringLiteral("Nombre de Cuenta"), codigoNombre(cuentas_, L("Cuenta"))},
                 {QStringLiteral("SubCuenta"), codigoNombre(subCuentas_, L("SubCuenta"))},
                 {QStringLiteral("SubSubCuenta"), codigoNombre(subSubCuentas_, L("SubSubCuenta"))}});
    lbTotContratos_->setText(QStringLiteral("Tot.Contratos: ") +
                             montoTexto(obras_.value(L("ContratosMonto"))));
    evalua();
}

void TfmObraD::evalua() {
    // With no current work and no insert in progress, the permissions stay as they were.
    if (obras_.recNo() < 0 && obras_.state() != Dataset::State::Insert) return;
    EstadoObra e;
    e.autorizado = obras_.flag(L("Autorizado"));
    e.estatus = obras_.text(L("Estatus"));
    e.tipoObra = obras_.text(L("TipoObra"));
    permisos_ = CalculaPermisosObra(e, ctx_.usuario);
    const bool nueva = obras_.state() == Dataset::State::Insert;
    // A new work's header is editable whatever the permissions say.
    header_->setEnabled(permisos_.encabezadoEditable || nueva);
    observaciones_->setEnabled(permisos_.encabezadoEditable || nueva);
    cbOficina_->setEnabled(nueva);
    navigator_->setEnabled(permisos_.navegadorObra || nueva);
    // Authorizing needs a stored work.
    btAutorizar_->setEnabled(permisos_.autorizar && !nueva);
    for (int n = 0; n < 3; ++n) {
        DatasetTableModel* m = grids_[n]->model();
        m->setSoloLectura(permisos_.cuentasSoloLectura);
        for (const char* c : {"Potencial", "DisponiblePotencial"})
            if (Col* k = m->columna(L(c))) k->visible = permisos_.cuentasPotencial;
        grids_[n]->aplicaColumnas();
    }
    DatasetTableModel* p = grids_[3]->model();
    p->setSoloLectura(permisos_.presupuestoSoloLectura);
    aplica(p, "Presupuesto", permisos_.presupuesto);
    aplica(p, "PresupuestoAgregado", permisos_.agregado);
    aplica(p, "PresupuestoAgregadoC", permisos_.agregadoCF);
    aplica(p, "PresupuestoAgregadoF", permisos_.agregadoCF);
    aplica(p, "Potencial", permisos_.potencial);
    for (const char* c : {"Fecha", "Dolares", "TipoCambio", "Comentario"})
        aplica(p, c, permisos_.datos);
    grids_[3]->aplicaColumnas();
    // The order-analysis entries hide for construction works, while the potential widgets show
    // only for them.
    for (QAction* a : analisisOC_)
        a->setVisible(e.tipoObra != QLatin1String("CONSTRUCCION"));
    // The potential columns belong to construction works.
    for (QWidget* w : acumuladosPotencial_)
        w->setVisible(e.tipoObra == QLatin1String("CONSTRUCCION"));
}

// Records each level's key values. A level with no current row, or one in edit, gets an empty
// list.
TfmObraD::Posiciones TfmObraD::guardaPosiciones() {
    Posiciones claves;
    for (int n = 0; n < 4; ++n) {
        Dataset& d = nivel(n);
        QVariantList values;
        if (d.recNo() >= 0 && !d.isEditing())
            for (const QString& k : d.table().key)
                values << d.value(k);
        claves.push_back(values);
    }
    return claves;
}

// An empty key list, or a level still in edit, leaves that level where the reload put it.
void TfmObraD::restauraPosiciones(const Posiciones& claves) {
    // Each level goes back to its key, top down, as its parent's rows are read again.
    for (int n = 0; n < 4 && n < int(claves.size()); ++n)
        if (!claves[size_t(n)].isEmpty() && !nivel(n).isEditing())
            nivel(n).locate(nivel(n).table().key, claves[size_t(n)]);
}

void TfmObraD::refrescaTotales() {
    const Posiciones claves = guardaPosiciones();
    try {
        // The work row is re-read only when it is not being edited, so typed header changes
        // survive; the tree is then walked back to the saved keys.
        if (!obras_.isEditing()) obras_.refresh();
        restauraPosiciones(claves);
    } catch (const DbError& e) {
        // On a read error the positions are not restored, but the labels are still repainted.
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
    }
    refresca();
}

void TfmObraD::abreContratos() {
    // Follows the current account: a work without accounts shows no contracts.
    if (cuentas_.recNo() < 0) {
        contratos_->setQuery(ConsultasObra::contratos(), {QString(), QString()});
        return;
    }
    // The parameters are the current account row's Oficina and Obra.
    contratos_->setQuery(ConsultasObra::contratos(),
                         {cuentas_.value(L("Oficina")), cuentas_.value(L("Obra"))});
}

void TfmObraD::abreRecepciones() {
    recepciones_->setQuery(ConsultasObra::recepciones(),
                           {obras_.value(L("Oficina")), obras_.value(L("Obra"))});
}

void TfmObraD::alCambiarTab(int index) {
    // A row left in edit on the tab being left is stored (the header first), as leaving the row
    // would: moving in another level would otherwise read it again and lose it.
    if (!cambiandoTab_)
        for (int n = 0; n < 4; ++n)
            if (nivel(n).isEditing() && n != index && !grabaNivel(n)) {
                // cambiandoTab_ makes the currentChanged fired by this call skip the save loop.
                // For example, leaving the budget tab (3) with an entry that fails to save sends
                // the user back to tab 3.
                cambiandoTab_ = true;
                tabs_->setCurrentIndex(n);
                cambiandoTab_ = false;
                return;
            }
    // Invoices need a stored work; contracts are re-read on every visit to their tab.
    if (index == TabFacturas && obras_.recNo() >= 0) abreRecepciones();
    if (index == TabContratos) abreContratos();
    refresca();
}

void TfmObraD::abreFichas() {
    try {
        fichas_->setQuery(ConsultasObra::fichas(), {obras_.value(L("Oficina")), obras_.value(L("Obra"))});
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
    }
}

// ---------------------------------------------------------------- control sheets

bool TfmObraD::agregaFicha() {
    // Position 50, a stored work and its authorized budget: the sheet's rules check all three.
    if (obras_.recNo() < 0 || obras_.state() == Dataset::State::Insert) {
        // For an unsaved work this only shows the access message when the position is missing; no
        // sheet is added.
        VerificaAcceso(ctx_.usuario, Acceso::AgregarFichaObra, ctx_.ui);
        return false;
    }
    // Pending header and tree changes are stored before the sheet starts.
    if (!grabaPendientes()) return false;
    try {
        fichasObra_.append();
    } catch (const Abort&) {
        // An Abort from append means the sheet's rules refused it; false is returned with no
        // further message.
        return false;
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return false;
    }
    muestraFicha();
    return true;
}

void TfmObraD::abreFicha(int row) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::AgregarFichaObra, ctx_.ui)) return;
    // The sheet number comes from the query row. The sheet dataset is then re-read and located by
    // that number, and a sheet that is no longer there opens nothing.
    const QVariant numero = consultas_[TabFichas - TabContratos]->valor(row, L("NumFicha"));
    try {
        fichasObra_.refresh();
    } catch (const DbError& e) {
        ctx_.ui.error(e.text());
        return;
    }
    if (!fichasObra_.locate({L("NumFicha")}, {numero})) return;
    muestraFicha();
}

void TfmObraD::muestraFicha() {
    {
        // The window lives only in this block, so it is destroyed before the dataset's pending
        // change is cancelled. alAbrirFicha_ lets a caller reach the window before it runs
        // modally.
        TfmObraFicha ventana(ctx_, fichasObra_, this);
        if (alAbrirFicha_) alAbrirFicha_(ventana);
        ventana.exec();
    }
    // Whatever the sheet window left unsaved is dropped, and the sheet list is read again.
    fichasObra_.cancel();
    abreFichas();
}

// ---------------------------------------------------------------- the account tree

void TfmObraD::insertaNivel(int n) {
    Dataset* p = padre(n);
    // Levels below the work need a parent row; for level 0 the work itself is checked by the next
    // tests.
    if (n > 0 && p->isEmpty()) return;
    if (p->state() == Dataset::State::Insert) {
        // The message is chosen by level: n=2 says the sub-account is not yet stored.
        static const char* const aun[] = {
            "La Obra Aún no está grabada...", "La Cuenta Aún no está grabada...",
            "La Sub-Cuenta Aún no está grabada...", "La SubSub-Cuenta Aún no está grabada..."};
        ctx_.ui.message(L(aun[n]));
        return;
    }
    // A parent with no current row cannot take children.
    if (p->recNo() < 0) return;
    // A pending change of the work goes first: the roll-up rewrites the work's row.
    if (obras_.isEditing() && !graba()) return;
    // A row already being typed at this level is stored before a new one begins.
    if (nivel(n).isEditing() && !grabaNivel(n)) return;
    try {
        nivel(n).append();
    } catch (const Abort&) {
        return;
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Agregar Registro"), e);
        return;
    }
    // Columns are re-applied so that the permissions also hold for the new row.
    grids_[n]->aplicaColumnas();
    grids_[n]->view()->setFocus();
}

bool TfmObraD::grabaNivel(int n) {
    Dataset& d = nivel(n);
    // A level not in edit has nothing to store, which counts as success.
    if (!d.isEditing()) return true;
    if (obras_.isEditing() && !graba()) return false;
    if (!grids_[n]->graba()) return false;
    // Budget entries roll up into the work, so its totals are re-read; the account levels only
    // need the labels repainted.
    if (n == 3)
        refrescaTotales();
    else
        refresca();
    return true;
}

void TfmObraD::borraNivel(int n) {
    Dataset& d = nivel(n);
    // There is nothing to delete when the level is empty or its row is not yet stored.
    if (d.isEmpty() || d.state() == Dataset::State::Insert) return;
    if (n == 3) {
        // Deleting a budget entry is checked inside BorraPresupuestoObra, given whether the work
        // is authorized; the totals are re-read only when it deletes.
        if (BorraPresupuestoObra(ctx_, obras_.flag(L("Autorizado")), d)) refrescaTotales();
        return;
    }
    if (!VerificaAcceso(ctx_.usuario, Acceso::CuentasObra, ctx_.ui)) return;
    try {
        // An Abort here stops the deletion before any question is asked.
        VerificaObraNoTerminada(ctx_, d.value(L("Oficina")), d.value(L("Obra")));
    } catch (const Abort&) {
        return;
    }
    // The question is chosen by level 0–2.
    static const char* const pregunta[] = {"¿ Desea Borrar Cuenta ?", "¿ Desea Borrar SubCuenta ?",
                                           "¿ Desea Borrar SubSubCuenta ?"};
    if (!ctx_.ui.confirm(L(pregunta[n]), QStringLiteral("Obras"))) return;
    EliminaCuentaObra(ctx_, d);
    refresca();
}

// ---------------------------------------------------------------- work operations

void TfmObraD::autoriza() {
    // Pending changes are stored before authorizing.
    if (!grabaPendientes()) return;
    // The tree positions are kept across the re-read that follows a successful authorization.
    const Posiciones claves = guardaPosiciones();
    if (AutorizaObra(ctx_, obras_)) {
        obras_.refresh();
        restauraPosiciones(claves);
        ctx_.avisos.anuncia({obras_.table().name});
    }
    // The labels and permissions are repainted whether or not the work was authorized.
    refresca();
}

void TfmObraD::reactiva() {
    if (!grabaPendientes()) return;
    // The result of ReactivaObra is not checked: labels, other windows and the list are refreshed
    // in either case.
    ReactivaObra(ctx_, obras_);
    refresca();
    ctx_.avisos.anuncia({obras_.table().name});
    marco_->localizaEnLista();
}

void TfmObraD::recalcula(bool ejercido) {
    if (!VerificaAcceso(ctx_.usuario, Acceso::CuentasObra, ctx_.ui)) return;
    // The order is: access, then a stored work, then pending changes stored, then the
    // confirmation.
    if (obras_.recNo() < 0 || obras_.state() == Dataset::State::Insert || !grabaPendientes()) return;
    if (!ctx_.ui.confirm(ejercido ? QStringLiteral("¿ Desea Re-Calcular Monto Ejercido de Obra ?")
                                  : QStringLiteral("¿ Desea Re-Calcular Monto Comprometido de Obra ?"),
                         QStringLiteral("Obra")))
        return;
    const QString oficina = obras_.text(L("Oficina"));
    const QString obra = obras_.text(L("Obra"));
    // The busy indicator brackets the recompute and is cleared before the totals are read.
    ctx_.ui.busy(true);
    const bool ok = ejercido ? ReCalculaEjercidoObra(ctx_, oficina, obra)
                             : ReCalculaComprometidoObra(ctx_, oficina, obra, obras_.text(L("TipoObra")));
    ctx_.ui.busy(false);
    // The work and its tree are read again either way: a failed run left them as they were.
    refrescaTotales();
    if (ok)
        ctx_.avisos.anuncia({obras_.table().name, L("KRVObraCuenta"), L("KRVObraSubCuenta"),
                             L("KRVObraSubSubCuenta")});
}

int TfmObraD::recalculaContratos() {
    // -1 means nothing ran (no stored work, cancelled, or a read error), which is distinct from 0
    // contracts updated.
    if (obras_.recNo() < 0 || obras_.state() == Dataset::State::Insert) return -1;
    if (!ctx_.ui.confirm(QStringLiteral("¿ Desea Re-Calcular Estatus Presupuesto de Contratos Asociados a Obra ?"),
                         QStringLiteral("Obra")))
        return -1;
    std::vector<ClaveContrato> contratos;
    try {
        contratos = ContratosDeObra(ctx_.db, obras_.text(L("Oficina")), obras_.text(L("Obra")));
    } catch (const DbError& e) {
        reportaErrorBD(ctx_, QStringLiteral("Error al Leer la Base de Datos"), e);
        return -1;
    }
    ctx_.ui.busy(true);
    // n counts the contracts updated; the message is shown even when it is 0.
    const int n = ActualizaContratos(ctx_, contratos);
    ctx_.ui.busy(false);
    refrescaTotales();
    if (n > 0)
        ctx_.avisos.anuncia({obras_.table().name, L("KRVObraCuenta"), L("KRVObraSubCuenta"), L("KRVObraSubSubCuenta"),
                             L("KRVContrato")});
    ctx_.ui.message(MensajeContratosActualizados(n));
    return n;
}

void TfmObraD::borraObra() {
    // A work not yet stored cannot be deleted here; BorraObraTerminada makes the other checks.
    if (obras_.state() == Dataset::State::Insert) return;
    if (!BorraObraTerminada(ctx_, obras_)) return;
    ctx_.avisos.anuncia({obras_.table().name});
    // The window closes without the save question, since the work no longer exists.
    marco_->cierraSinPreguntar();
}

void TfmObraD::closeEvent(QCloseEvent* event) {
    // The save question was asked by the frame; whatever is still pending goes.
    ed_.cancela();
    TfmBase::closeEvent(event);
}

} // namespace krv3
