/*
 * Pairs a twelve-row month list with a year spin box for each end of a range. Months travel as
 * numbers 1..12, mapped to list rows 0..11, and 0 means nothing is selected. accept first requires
 * a month in each list, then asks RangoMesesFactible about the two month and year pairs; it closes
 * the dialog only when both checks pass.
 */
#include "ui/common/dialogs/TfmVLMSeleccMesAge2.h"

#include "core/common/Captura.h"
#include "core/common/Fechas.h"
#include "core/data/UiPort.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

namespace krv3 {

namespace {

// The twelve month names, all shown at once: the list never scrolls.
QListWidget* newMonthList(const QString& objectName, const QString& accessibleName) {
    auto* list = new QListWidget;
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int m = 1; m <= 12; ++m)
        list->addItem(NombreMes(m, true));
    // The height is twelve rows plus the top and bottom frame: with a row hint of 18 and a frame
    // of 1, that gives 12*18+2 = 218, so the list never scrolls. The width adds 16 pixels to the
    // widest name.
    const int frame = 2 * list->frameWidth();
    list->setFixedHeight(12 * list->sizeHintForRow(0) + frame);
    list->setFixedWidth(list->sizeHintForColumn(0) + frame + 16);
    return list;
}

QSpinBox* newYearBox(const QString& objectName, const QString& accessibleName) {
    auto* box = new QSpinBox;
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    // Values outside 2000..2100, including those given to the setters, are clamped by the spin
    // box.
    box->setRange(2000, 2100);
    // Without a group separator, a year such as 2024 is shown with no thousands mark.
    box->setGroupSeparatorShown(false);
    box->setWrapping(false);
    box->setValue(QDate::currentDate().year());
    return box;
}

void selectMonth(QListWidget* list, int month) {
    if (month >= 1 && month <= 12) {
        // Month 3 selects row 2; ClearAndSelect replaces any earlier selection.
        list->setCurrentRow(month - 1, QItemSelectionModel::ClearAndSelect);
    } else {
        // Clearing both the selection and the current row makes selectedMonth return 0 afterwards.
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

int selectedMonth(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Reads the selection, not the current row: the selected row 2 gives 3, and no selection gives
    // 0.
    return selected.isEmpty() ? 0 : list->row(selected.first()) + 1;
}

QLabel* newLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfmVLMSeleccMesAge2::TfmVLMSeleccMesAge2(UiPort& ui, QWidget* parent)
    : GenericDialog(ui, QStringLiteral("Selecciona Rango de Meses"), parent),
      lbMesDesde_(newMonthList(QStringLiteral("lbMesDesde"), QStringLiteral("Desde"))),
      lbMesHasta_(newMonthList(QStringLiteral("lbMesHasta"), QStringLiteral("Hasta"))),
      seAnioDesde_(newYearBox(QStringLiteral("seAnioDesde"), QStringLiteral("Año Desde"))),
      seAnioHasta_(newYearBox(QStringLiteral("seAnioHasta"), QStringLiteral("Año Hasta"))) {
    setObjectName(QStringLiteral("TfmVLMSeleccMesAge2"));
    // Both lists start on the current month, and the year boxes on the current year.
    const int month = QDate::currentDate().month();
    selectMonth(lbMesDesde_, month);
    selectMonth(lbMesHasta_, month);

    // Row 0 holds the labels and row 1 the widgets; the columns are, in order, the Desde list, the
    // Desde year, the Hasta list and the Hasta year.
    auto* content = new QGridLayout;
    content->addWidget(newLabel(QStringLiteral("Desde"), lbMesDesde_), 0, 0);
    content->addWidget(newLabel(QStringLiteral("Año"), seAnioDesde_), 0, 1);
    content->addWidget(lbMesDesde_, 1, 0);
    // AlignTop keeps the short spin box level with the top of the tall list.
    content->addWidget(seAnioDesde_, 1, 1, Qt::AlignTop);
    content->addWidget(newLabel(QStringLiteral("Hasta"), lbMesHasta_), 0, 2);
    content->addWidget(newLabel(QStringLiteral("Año"), seAnioHasta_), 0, 3);
    content->addWidget(lbMesHasta_, 1, 2);
    content->addWidget(seAnioHasta_, 1, 3, Qt::AlignTop);
    setContent(content);
}

void TfmVLMSeleccMesAge2::setMesDesde(int month) {
    selectMonth(lbMesDesde_, month);
}

void TfmVLMSeleccMesAge2::setMesHasta(int month) {
    selectMonth(lbMesHasta_, month);
}

int TfmVLMSeleccMesAge2::mesDesde() const {
    return selectedMonth(lbMesDesde_);
}

int TfmVLMSeleccMesAge2::mesHasta() const {
    return selectedMonth(lbMesHasta_);
}

void TfmVLMSeleccMesAge2::setAnioDesde(int year) {
    seAnioDesde_->setValue(year);
}

void TfmVLMSeleccMesAge2::setAnioHasta(int year) {
    seAnioHasta_->setValue(year);
}

int TfmVLMSeleccMesAge2::anioDesde() const {
    return seAnioDesde_->value();
}

int TfmVLMSeleccMesAge2::anioHasta() const {
    return seAnioHasta_->value();
}

void TfmVLMSeleccMesAge2::accept() {
    // A list without a month only beeps; no message is shown and the dialog stays open.
    if (mesDesde() == 0 || mesHasta() == 0) {
        ui_.beep();
        return;
    }
    // Passes the pairs in the order Desde month, Desde year, Hasta month, Hasta year.
    if (!RangoMesesFactible(mesDesde(), anioDesde(), mesHasta(), anioHasta())) {
        ui_.beep();
        ui_.message(QStringLiteral("Rango No Factible. Verificar..."));
        return;
    }
    GenericDialog::accept();
}

} // namespace krv3
