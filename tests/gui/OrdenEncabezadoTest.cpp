#include "tests/gui/GuiFixture.h"

#include "core/orders/ClaveOrden.h"
#include "ui/orders/TfmOCDet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <cstdlib>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QSize Pantalla(1280, 800);

// Whether the box shows its whole text: with the cursor moved from the start to the end the
// text does not scroll, so the cursor travels exactly the text's width.
bool muestraCompleto(QLineEdit* e) {
    const int antes = e->cursorPosition();
    // The text scrolls as it is painted.
    e->setCursorPosition(0);
    e->grab();
    const double inicio = e->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().x();
    e->setCursorPosition(int(e->text().size()));
    e->grab();
    const double fin = e->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().x();
    e->setCursorPosition(antes);
    e->grab();
    return std::abs(fin - inicio - e->fontMetrics().horizontalAdvance(e->text())) <= 1;
}

bool muestraCompleto(QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.currentText = c->currentText();
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return c->fontMetrics().horizontalAdvance(c->currentText()) <= campo.width();
}

class OrdenEncabezadoTest : public GuiTest {};

// The first demo order, with its supplier's name and its concept as long as their columns take:
// on the usual screen every caption of the header reads whole, every other value shows whole,
// the long texts show their start, and the lines still have room below.
TEST_F(OrdenEncabezadoTest, TheHeaderReadsWholeOnTheUsualScreen) {
    const auto primera = [this](const char* campo) {
        return db().scalar(S("SELECT %1 FROM KRVOCC ORDER BY Oficina, NumOC, Cia").arg(S(campo)));
    };
    const ClaveOrden k{primera("Cia").toString(), primera("Oficina").toString(), primera("NumOC").toInt()};
    ASSERT_GT(k.NumOC, 0);
    const QString nombre = S("COMERCIALIZADORA DE ACEROS Y VARILLAS DEL NORTE SA DE CV 01").left(60);
    QString concepto;
    while (concepto.size() < 120)
        concepto += S("VARILLA CORRUGADA 3/8 GRADO 42 ");
    concepto = concepto.left(120);
    db().execute(S("UPDATE KRVOCC SET ProveedorNombre = ?, Concepto = ? WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                 {nombre, concepto, k.Cia, k.Oficina, k.NumOC});

    TfmOCDet d(*ctx, nullptr);
    d.resize(Pantalla);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.muestra(k));
    QApplication::processEvents();
    EXPECT_LE(d.width(), Pantalla.width());
    EXPECT_LE(d.height(), Pantalla.height());

    QGroupBox* header = nullptr;
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
        if (g->title() == S("Ord.Compra")) header = g;
    ASSERT_NE(header, nullptr);

    int etiquetas = 0;
    for (QLabel* l : header->findChildren<QLabel*>()) {
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        ++etiquetas;
    }
    EXPECT_GE(etiquetas, 23);

    int largos = 0, completos = 0;
    for (QLineEdit* e : header->findChildren<QLineEdit*>()) {
        if (e->parentWidget() != header) continue;
        const std::string n = e->objectName().toStdString();
        const bool largo = e->text() == nombre || e->text() == concepto;
        if (!largo && !e->text().isEmpty()) {
            EXPECT_TRUE(muestraCompleto(e)) << n << " \"" << e->text().toStdString() << "\" in " << e->width();
            ++completos;
        }
        if (!muestraCompleto(e)) {
            EXPECT_EQ(e->cursorPosition(), 0) << n;
            ++largos;
        }
    }
    EXPECT_GE(completos, 8);
    EXPECT_GE(largos, 1); // the concept at least is longer than any box
    EXPECT_EQ(header->findChild<QLineEdit*>(S("edConcepto"))->text(), concepto);

    int combos = 0;
    for (QComboBox* c : header->findChildren<QComboBox*>()) {
        if (c->currentText().isEmpty()) continue;
        EXPECT_TRUE(muestraCompleto(c)) << c->objectName().toStdString() << " \"" << c->currentText().toStdString()
                                        << "\" in " << c->width();
        ++combos;
    }
    EXPECT_GE(combos, 6);

    auto* lineas = d.findChild<QTableView*>(S("grProductosView"));
    ASSERT_NE(lineas, nullptr);
    EXPECT_TRUE(lineas->isVisible());
    const QRect enVentana(lineas->mapTo(&d, QPoint(0, 0)), lineas->size());
    EXPECT_TRUE(d.rect().contains(enVentana));
    EXPECT_GE(lineas->viewport()->height(), 5 * lineas->verticalHeader()->defaultSectionSize());
}

} // namespace
