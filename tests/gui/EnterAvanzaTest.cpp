#include "ui/common/EnterAvanza.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// A form with each kind of control, one of them hidden and one disabled.
struct Forma {
    QWidget ventana;
    QLineEdit* uno = new QLineEdit(&ventana);
    QComboBox* lista = new QComboBox(&ventana);
    QLineEdit* oculto = new QLineEdit(&ventana);
    QDateEdit* fecha = new QDateEdit(&ventana);
    QLineEdit* apagado = new QLineEdit(&ventana);
    QCheckBox* marca = new QCheckBox(QStringLiteral("Marca"), &ventana);
    QPlainTextEdit* memo = new QPlainTextEdit(&ventana);
    Forma() {
        auto* l = new QVBoxLayout(&ventana);
        for (QWidget* w : std::initializer_list<QWidget*>{uno, lista, oculto, fecha, apagado, marca, memo})
            l->addWidget(w);
        lista->setEditable(true);
        oculto->hide();
        apagado->setEnabled(false);
        fecha->setDate(QDate(2026, 5, 17));
        EnterAvanza::instala(&ventana);
        ventana.show();
    }
    // The control holding the focus, whichever of its parts has it.
    QWidget* enfocado() {
        for (QWidget* w : std::initializer_list<QWidget*>{uno, lista, oculto, fecha, apagado, marca, memo})
            if (ventana.focusWidget() == w || w->isAncestorOf(ventana.focusWidget())) return w;
        return nullptr;
    }
};

} // namespace

TEST(EnterAvanzaTest, EnterGoesToTheNextShownEnabledControlAndStopsAtTheMemo) {
    Forma f;
    f.uno->setFocus();
    QTest::keyClick(f.uno, Qt::Key_Return);
    EXPECT_EQ(f.enfocado(), f.lista);
    // An editable combo holds the focus in its line edit; Enter still leaves the whole combo, and
    // skips the hidden box.
    QTest::keyClick(f.ventana.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.enfocado(), f.fecha);
    // From a date box Enter leaves the box instead of stepping through day, month and year, and
    // leaves the date as it was; the disabled box is passed over.
    QTest::keyClick(f.ventana.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.enfocado(), f.marca);
    EXPECT_EQ(f.fecha->date(), QDate(2026, 5, 17));
    EXPECT_FALSE(f.marca->isChecked());
    QTest::keyClick(f.marca, Qt::Key_Return);
    EXPECT_EQ(f.enfocado(), f.memo);
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.enfocado(), f.memo);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("\n"));
}

TEST(EnterAvanzaTest, EnterWithCtrlOrAltKeepsItsOwnMeaning) {
    Forma f;
    int enviados = 0;
    QObject::connect(f.uno, &QLineEdit::returnPressed, [&] { ++enviados; });
    f.uno->setFocus();
    QTest::keyClick(f.uno, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f.enfocado(), f.uno);
    EXPECT_EQ(enviados, 1);
    QTest::keyClick(f.uno, Qt::Key_Return);
    EXPECT_EQ(f.enfocado(), f.lista);
    EXPECT_EQ(enviados, 1); // Enter was taken as a move, not handed to the box
}
