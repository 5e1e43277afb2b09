#include "tests/gui/GuiFixture.h"

#include "core/orders/ClaveOrden.h"
#include "core/receptions/ClaveRecepcion.h"
#include "ui/orders/TfmOCDet.h"
#include "ui/receptions/TfmRecCDet.h"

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

struct Encabezado {
    const char* grupo;   // the header's group title
    const char* lineas;  // the lines grid's view
    QString nombre, concepto; // the long texts typed into the document
    int combos;               // lists with a value in the document
};

QString textoLargo(const char* base, int largo) {
    QString t;
    while (t.size() < largo)
        t += S(base);
    return t.left(largo);
}

// On the usual screen every caption of the header reads whole, every other value shows whole,
// the long texts show their start, and the lines still have room below.
void revisaEncabezado(QWidget& d, const Encabezado& e) {
    EXPECT_LE(d.width(), Pantalla.width());
    EXPECT_LE(d.height(), Pantalla.height());

    QGroupBox* header = nullptr;
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
        if (g->title() == S(e.grupo)) header = g;
    ASSERT_NE(header, nullptr);

    int etiquetas = 0;
    for (QLabel* l : header->findChildren<QLabel*>()) {
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        ++etiquetas;
    }
    EXPECT_GE(etiquetas, 23);

    int largos = 0, completos = 0;
    for (QLineEdit* c : header->findChildren<QLineEdit*>()) {
        if (c->parentWidget() != header) continue;
        const std::string n = c->objectName().toStdString();
        const bool largo = c->text() == e.nombre || c->text() == e.concepto;
        if (!largo && !c->text().isEmpty()) {
            EXPECT_TRUE(muestraCompleto(c)) << n << " \"" << c->text().toStdString() << "\" in " << c->width();
            ++completos;
        }
        if (!muestraCompleto(c)) {
            EXPECT_EQ(c->cursorPosition(), 0) << n;
            ++largos;
        }
    }
    EXPECT_GE(completos, 8);
    EXPECT_GE(largos, 1); // the concept at least is longer than any box
    EXPECT_EQ(header->findChild<QLineEdit*>(S("edConcepto"))->text(), e.concepto);

    int combos = 0;
    for (QComboBox* c : header->findChildren<QComboBox*>()) {
        if (c->currentText().isEmpty()) continue;
        EXPECT_TRUE(muestraCompleto(c)) << c->objectName().toStdString() << " \"" << c->currentText().toStdString()
                                        << "\" in " << c->width();
        ++combos;
    }
    EXPECT_GE(combos, e.combos);

    auto* lineas = d.findChild<QTableView*>(S(e.lineas));
    ASSERT_NE(lineas, nullptr);
    EXPECT_TRUE(lineas->isVisible());
    const QRect enVentana(lineas->mapTo(&d, QPoint(0, 0)), lineas->size());
    EXPECT_TRUE(d.rect().contains(enVentana));
    EXPECT_GE(lineas->viewport()->height(), 5 * lineas->verticalHeader()->defaultSectionSize());
}

// The first demo order, with its supplier's name and its concept as long as their columns take.
TEST_F(OrdenEncabezadoTest, TheHeaderReadsWholeOnTheUsualScreen) {
    const auto primera = [this](const char* campo) {
        return db().scalar(S("SELECT %1 FROM KRVOCC ORDER BY Oficina, NumOC, Cia").arg(S(campo)));
    };
    const ClaveOrden k{primera("Cia").toString(), primera("Oficina").toString(), primera("NumOC").toInt()};
    ASSERT_GT(k.NumOC, 0);
    const Encabezado e{"Ord.Compra", "grProductosView",
                       S("COMERCIALIZADORA DE ACEROS Y VARILLAS DEL NORTE SA DE CV 01").left(60),
                       textoLargo("VARILLA CORRUGADA 3/8 GRADO 42 ", 120), 6};
    db().execute(S("UPDATE KRVOCC SET ProveedorNombre = ?, Concepto = ? WHERE Cia = ? AND Oficina = ? AND NumOC = ?"),
                 {e.nombre, e.concepto, k.Cia, k.Oficina, k.NumOC});

    TfmOCDet d(*ctx, nullptr);
    d.resize(Pantalla);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.muestra(k));
    QApplication::processEvents();
    revisaEncabezado(d, e);
}

// The reception editor, on the first demo reception, the same way.
TEST_F(OrdenEncabezadoTest, TheReceptionHeaderReadsWholeOnTheUsualScreen) {
    const auto primera = [this](const char* campo) {
        return db().scalar(S("SELECT %1 FROM KRVRecC ORDER BY Oficina, NumRec, Cia").arg(S(campo)));
    };
    const ClaveRecepcion k{primera("Cia").toString(), primera("Oficina").toString(), primera("NumRec").toInt()};
    ASSERT_GT(k.NumRec, 0);
    const Encabezado e{"Recepción de Factura de Proveedor", "grRecDView",
                       S("COMERCIALIZADORA DE ACEROS Y VARILLAS DEL NORTE SA DE CV 01").left(60),
                       textoLargo("VARILLA CORRUGADA 3/8 GRADO 42 ", 120), 6};
    db().execute(S("UPDATE KRVRecC SET ProveedorNombre = ?, Concepto = ? WHERE Cia = ? AND Oficina = ? AND NumRec = ?"),
                 {e.nombre, e.concepto, k.Cia, k.Oficina, k.NumRec});

    TfmRecCDet d(*ctx, nullptr);
    d.resize(Pantalla);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.muestra(k));
    QApplication::processEvents();
    revisaEncabezado(d, e);
}

} // namespace
