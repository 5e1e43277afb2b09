/*
 * Drives the generic input dialogs with real mouse and key events through QTest, then checks their
 * layout, their validation and the values they return. A ScriptedUiPort records each message,
 * error and beep the dialogs raise, so tests can count them. Helpers in the anonymous namespace
 * find direct child controls by accessible name, click buttons by caption, type into the focused
 * widget, and tell a dialog that is still open from one that was accepted. Each test sets presets
 * through setters before show() and reads focus and selection only after it. The last test answers
 * a real QMessageBox from MessageBoxUiPort with a zero-delay timer.
 */
#include "tests/support/ScriptedUiPort.h"
#include "ui/common/MessageBoxUiPort.h"
#include "ui/common/dialogs/TfmVLMQueryUsado.h"
#include "ui/common/dialogs/TfmVLMRangoFecha.h"
#include "ui/common/dialogs/TfmVLMSeleccFecha.h"
#include "ui/common/dialogs/TfmVLMSeleccMesAge2.h"
#include "ui/common/dialogs/TfmVLMValor.h"
#include "ui/common/dialogs/TfmVLMValor1.h"
#include "ui/common/dialogs/TfmVLMValor2.h"
#include "ui/common/dialogs/TfmVLMValor3.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace krv3;

namespace {

// A control of the dialog found the way a screen reader finds it: by its accessible name.
template <class T> T* control(QWidget& dialog, const QString& accessibleName) {
    // Only the dialog's direct children are searched, and the first one whose accessible name
    // matches wins. A control inside a child container is not found, and callers assert on the
    // null result.
    for (T* w : dialog.findChildren<T*>(Qt::FindDirectChildrenOnly))
        if (w->accessibleName() == accessibleName) return w;
    return nullptr;
}

// The accessible name is the caption. For example, "Aceptar" finds the accept button.
void click(QDialog& dialog, const QString& caption) {
    QPushButton* button = control<QPushButton>(dialog, caption);
    // An ASSERT inside a void helper ends only this helper, not the test, so the test goes on and
    // a later expectation reports the result. The streamed caption names the button that was
    // missing.
    ASSERT_NE(button, nullptr) << caption.toStdString();
    // The click lands at the button's centre as a press and release, so clicked fires just as it
    // would for a user.
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickOk(QDialog& dialog) {
    click(dialog, QStringLiteral("Aceptar"));
}

// Types over whatever the focused box holds selected, as the user would.
void type(QDialog& dialog, const QString& text) {
    // This is the child that last held focus, so it is only meaningful after show(). Before that
    // it may be null.
    QWidget* focus = dialog.focusWidget();
    ASSERT_NE(focus, nullptr);
    // Keys are sent one character at a time, so a per-key filter sees each character separately.
    // An empty text sends nothing, which leaves a cleared box empty.
    QTest::keyClicks(focus, text);
}

bool stillOpen(const QDialog& dialog) {
    // A refused OK leaves the dialog shown with a result that is not Accepted.
    return dialog.isVisible() && dialog.result() != QDialog::Accepted;
}

bool accepted(const QDialog& dialog) {
    // Both conditions are needed. Cancel also hides the dialog but leaves the result Rejected, so
    // a cancelled dialog counts as neither open nor accepted.
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

void clickMonth(QListWidget* list, int month) {
    // Months run from 1 to 12 and map to rows 0 to 11. For example, month 12 is row 11, DICIEMBRE.
    const QRect rect = list->visualItemRect(list->item(month - 1));
    // The click goes to the viewport at the item's centre, because the item view takes its mouse
    // input there, so the selection changes as it would for a user.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void typeYear(QSpinBox* box, int year) {
    // Ctrl+A selects the whole year first, so the typed digits replace it. Without it, typing 2019
    // over 2024 would append instead, giving a number far above the 2100 maximum.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(year));
}

// These are the expected list texts in row order, where index i holds month i + 1.
const QStringList kMeses = {
    QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
    QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
    QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
    QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};

} // namespace

// Builds each dialog, shows it, and checks its class name, title, modality, fixed size, its
// exactly two buttons and the names on every control.
TEST(GenericDialogs, CaptionsButtonsNamesAndFixedSize) {
    ScriptedUiPort ui;
    struct Case {
        std::function<QDialog*()> make;
        const char* className;
        QString caption;
    };
    // Each lambda captures ui by reference and returns a new dialog, which the unique_ptr below
    // takes ownership of.
    const Case cases[] = {
        {[&] { return new TfmVLMValor(ui); }, "krv3::TfmVLMValor", QStringLiteral("Valor")},
        {[&] { return new TfmVLMValor1(ui); }, "krv3::TfmVLMValor1", QStringLiteral("Valor")},
        {[&] { return new TfmVLMValor2(ui); }, "krv3::TfmVLMValor2", QStringLiteral("Valor")},
        {[&] { return new TfmVLMValor3(ui); }, "krv3::TfmVLMValor3", QStringLiteral("Valor")},
        {[&] { return new TfmVLMSeleccFecha(ui); }, "krv3::TfmVLMSeleccFecha",
         QStringLiteral("Selecciona Fecha")},
        {[&] { return new TfmVLMRangoFecha(ui); }, "krv3::TfmVLMRangoFecha",
         QStringLiteral("Rangos de Fechas")},
        {[&] { return new TfmVLMSeleccMesAge2(ui); }, "krv3::TfmVLMSeleccMesAge2",
         QStringLiteral("Selecciona Rango de Meses")},
        {[&] { return new TfmVLMQueryUsado(ui); }, "krv3::TfmVLMQueryUsado",
         QStringLiteral("Muestra Query Utilizado")},
    };
    for (const auto& c : cases) {
        // Tags every failure in this iteration with the dialog's class name.
        SCOPED_TRACE(c.className);
        std::unique_ptr<QDialog> d(c.make());
        // The dialog is shown first, so its size and modality are checked as the user would see
        // them.
        d->show();
        EXPECT_STREQ(d->metaObject()->className(), c.className);
        EXPECT_EQ(d->windowTitle(), c.caption);
        EXPECT_TRUE(d->isModal());
        // Equal minimum and maximum sizes mean the window cannot be resized, and the next line
        // requires it to open at exactly that size.
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        EXPECT_EQ(d->size(), d->minimumSize());

        QPushButton* ok = control<QPushButton>(*d, QStringLiteral("Aceptar"));
        QPushButton* cancel = control<QPushButton>(*d, QStringLiteral("Cancelar"));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("Aceptar"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
        // The default button is what makes Enter in an edit accept the dialog, as later tests rely
        // on.
        EXPECT_TRUE(ok->isDefault());
        // The count of exactly two rules out any extra buttons beyond Aceptar and Cancelar.
        EXPECT_EQ(d->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 2);

        // Every control the user works with carries a name for tests and screen readers.
        const QList<QWidget*> controls = d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        int named = 0;
        for (QWidget* w : controls) {
            // Labels are skipped because the user does not operate them.
            if (qobject_cast<QLabel*>(w)) continue;
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
            ++named;
        }
        // Three means the two buttons plus at least one input control.
        EXPECT_GE(named, 3);
        // close() hides the dialog, and the unique_ptr deletes it at the end of the iteration.
        d->close();
    }
}

TEST(GenericDialogs, NumberEmptyOrInvalidShowsErrorAndStaysOpen) {
    // The cases are: empty, letters, a comma decimal, a trailing space, and a lone minus. Every
    // one must be refused.
    const QString cases[] = {QString(), QStringLiteral("abc"), QStringLiteral("1,5"), QStringLiteral("12 "),
                             QStringLiteral("-")};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        // A fresh port and dialog per case keeps the recorded messages from earlier cases out of
        // the equality checks.
        ScriptedUiPort ui;
        TfmVLMValor d(ui);
        d.setTexto(QStringLiteral("5"));
        d.show();
        // Backspace works here because the preset "5" is selected when the dialog is shown.
        QTest::keyClick(d.focusWidget(), Qt::Key_Backspace); // removes the selected preset
        type(d, text);
        // Confirms that the typed text arrived exactly before the check is blamed.
        ASSERT_EQ(d.texto(), text);
        clickOk(d);
        EXPECT_TRUE(stillOpen(d));
        // A refusal is recorded both as a message and as an error, with the same text.
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Error en Captura...")});
        EXPECT_EQ(ui.errors, QStringList{QStringLiteral("Error en Captura...")});

        // The user corrects the text; the same dialog now accepts it.
        QLineEdit* edit = control<QLineEdit>(d, QStringLiteral("Valor"));
        ASSERT_NE(edit, nullptr);
        // Selecting all makes the typed text replace the rejected text.
        edit->selectAll();
        // A leading space is accepted here, unlike the trailing space in "12 ". Exponent form also
        // parses: -2.5e1 is -2.5 × 10, which is -25.
        QTest::keyClicks(edit, QStringLiteral(" -2.5e1"));
        clickOk(d);
        EXPECT_TRUE(accepted(d));
        EXPECT_DOUBLE_EQ(d.valor(), -25.0);
        // Still exactly one message, so the successful OK added none.
        EXPECT_EQ(ui.messages.size(), 1);
    }
}

TEST(GenericDialogs, NumberPresetIsReturnedWithoutEditing) {
    ScriptedUiPort ui;
    TfmVLMValor d(ui);
    // This preset is not edited at all: "1234.50" comes back from valor() as 1234.5.
    d.setTexto(QStringLiteral("1234.50"));
    d.show();
    clickOk(d);
    EXPECT_TRUE(accepted(d));
    EXPECT_DOUBLE_EQ(d.valor(), 1234.5);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(GenericDialogs, NumberTypingReplacesThePresetAndEnterAccepts) {
    ScriptedUiPort ui;
    TfmVLMValor d(ui);
    d.setValor(18.5, 4);
    // The second argument is the number of decimals, so 18.5 with 4 becomes "18.5000".
    EXPECT_EQ(d.texto(), QStringLiteral("18.5000"));
    d.show();
    QLineEdit* edit = control<QLineEdit>(d, QStringLiteral("Valor"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(d.focusWidget(), edit);
    // The whole preset is selected on show, so typing replaces it rather than appending.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("18.5000"));
    type(d, QStringLiteral("20.25"));
    EXPECT_EQ(d.texto(), QStringLiteral("20.25"));
    // Return in the edit accepts the dialog through the default Aceptar button.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(accepted(d));
    EXPECT_DOUBLE_EQ(d.valor(), 20.25);
}

TEST(GenericDialogs, CancelClosesWithoutAnyCheck) {
    ScriptedUiPort ui;
    auto number = std::make_unique<TfmVLMValor>(ui);
    auto oneText = std::make_unique<TfmVLMValor1>(ui);
    auto labelled = std::make_unique<TfmVLMValor2>(ui);
    auto twoTexts = std::make_unique<TfmVLMValor3>(ui);
    auto months = std::make_unique<TfmVLMSeleccMesAge2>(ui);
    // This preset makes the number dialog refuse its OK.
    number->setTexto(QStringLiteral("no es numero"));
    months->setMesDesde(3);
    months->setAnioDesde(2021);
    // A month of 0 means no month is chosen, which makes the month dialog refuse. The three text
    // dialogs refuse because they start empty and empty text is not allowed by default.
    months->setMesHasta(0);
    for (QDialog* d : std::initializer_list<QDialog*>{number.get(), oneText.get(), labelled.get(),
                                                      twoTexts.get(), months.get()}) {
        SCOPED_TRACE(d->metaObject()->className());
        d->show();
        clickOk(*d);
        ASSERT_TRUE(stillOpen(*d)); // the check refuses...
        click(*d, QStringLiteral("Cancelar"));
        EXPECT_FALSE(d->isVisible()); // ...but Cancel closes anyway
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    // Only the refusals above spoke; Cancel added nothing.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Error en Captura...")});
    EXPECT_EQ(ui.beeps, 1);
}

TEST(GenericDialogs, OneTextAllowEmptyDecidesWhetherEmptyPasses) {
    struct Case {
        bool allowEmpty;
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {false, QString(), false},
        {true, QString(), true},
        {false, QStringLiteral("C-17"), true},
        {true, QStringLiteral("C-17"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.allowEmpty << ' ' << c.typed.toStdString());
        ScriptedUiPort ui;
        TfmVLMValor1 d(ui);
        // Empty text is disallowed by default.
        EXPECT_FALSE(d.permiteVacio());
        d.setPermiteVacio(c.allowEmpty);
        d.setTexto(QStringLiteral("anterior"));
        d.show();
        // Backspace deletes the selected preset "anterior", leaving the box empty before typing.
        QTest::keyClick(d.focusWidget(), Qt::Key_Backspace);
        type(d, c.typed);
        clickOk(d);
        EXPECT_EQ(accepted(d), c.accepted);
        EXPECT_EQ(d.isVisible(), !c.accepted);
        // texto() returns what was typed whether or not the OK was accepted.
        EXPECT_EQ(d.texto(), c.typed);
        // An empty refusal is silent: there is no message and no beep, and the dialog simply stays
        // open.
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(ui.beeps, 0);
    }
}

TEST(GenericDialogs, LabelledTextShowsItsLabelAndChecksEmpty) {
    ScriptedUiPort ui;
    TfmVLMValor2 d(ui);
    EXPECT_FALSE(d.permiteVacio());
    // Both permiteVacio and soloLetrasYDigitos default to false.
    EXPECT_FALSE(d.soloLetrasYDigitos());
    d.setWindowTitle(QStringLiteral("Busca Producto"));
    // The label text also becomes the edit's accessible name, which is how the edit is found
    // below.
    d.setEtiqueta(QStringLiteral("Código"));
    d.setTexto(QStringLiteral("CEM-50"));
    d.show();
    // findChild searches by object name and recursively, unlike control().
    auto* label = d.findChild<QLabel*>(QStringLiteral("lbEtiqueta"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Código"));
    EXPECT_TRUE(label->font().bold());
    QLineEdit* edit = control<QLineEdit>(d, QStringLiteral("Código"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(d.focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("CEM-50"));

    // This removes the selected preset, so the following OK meets an empty box and is refused.
    QTest::keyClick(edit, Qt::Key_Backspace);
    clickOk(d);
    EXPECT_TRUE(stillOpen(d));
    // Punctuation passes because the letters-and-digits filter is off.
    QTest::keyClicks(edit, QStringLiteral("var-3/8"));
    clickOk(d);
    EXPECT_TRUE(accepted(d));
    EXPECT_EQ(d.texto(), QStringLiteral("var-3/8"));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.beeps, 0);
}

TEST(GenericDialogs, LettersAndDigitsOnlySwallowsOtherKeysWithABeep) {
    struct Case {
        bool only;
        QString typed;
        QString result;
        int beeps;
    };
    const Case cases[] = {
        {true, QStringLiteral("-"), QString(), 1},
        {true, QStringLiteral("ab-1 ._Z9"), QStringLiteral("ab1Z9"), 4},
        {false, QStringLiteral("ab-1 ._Z9"), QStringLiteral("ab-1 ._Z9"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ScriptedUiPort ui;
        TfmVLMValor2 d(ui);
        d.setSoloLetrasYDigitos(c.only);
        d.setPermiteVacio(true);
        d.show();
        type(d, c.typed);
        EXPECT_EQ(d.texto(), c.result);
        EXPECT_EQ(ui.beeps, c.beeps);
        EXPECT_TRUE(ui.messages.isEmpty());
    }

    // Letters outside A-Z, and a paste from the keyboard, are refused too.
    {
        ScriptedUiPort ui;
        TfmVLMValor2 d(ui);
        d.setSoloLetrasYDigitos(true);
        d.show();
        QWidget* edit = d.focusWidget();
        QTest::keyClicks(edit, QStringLiteral("A"));
        // ñ and É are letters but outside A-Z, so each is refused with one beep. Together they
        // give the 2 beeps checked below.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QStringLiteral("É"), Qt::NoModifier);
        QTest::keyClicks(edit, QStringLiteral("o"));
        EXPECT_EQ(d.texto(), QStringLiteral("Ao"));
        EXPECT_EQ(ui.beeps, 2);
        QApplication::clipboard()->setText(QStringLiteral("x-y"));
        // The paste is refused as a whole with a single beep, even though x and y alone would
        // pass, so the text stays "Ao".
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.texto(), QStringLiteral("Ao"));
        EXPECT_EQ(ui.beeps, 3);
    }

    // Backspace and Enter pass the filter.
    ScriptedUiPort ui;
    TfmVLMValor2 d(ui);
    d.setSoloLetrasYDigitos(true);
    d.show();
    type(d, QStringLiteral("F123"));
    // Backspace is not filtered: "F123" becomes "F12" without a beep.
    QTest::keyClick(d.focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(d.texto(), QStringLiteral("F12"));
    // Return is not filtered either, so it reaches the default button and accepts.
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(accepted(d));
    EXPECT_EQ(ui.beeps, 0);
}

TEST(GenericDialogs, TwoTextsFocusOptionChoosesTheStartingBox) {
    for (int field : {1, 2}) {
        SCOPED_TRACE(field);
        ScriptedUiPort ui;
        TfmVLMValor3 d(ui);
        // The first box is the starting box by default.
        EXPECT_EQ(d.campoInicial(), 1);
        d.setWindowTitle(QStringLiteral("Busca O.C."));
        d.setEtiqueta1(QStringLiteral("Oficina"));
        d.setEtiqueta2(QStringLiteral("O.C."));
        d.setTexto1(QStringLiteral("MTY"));
        d.setTexto2(QStringLiteral("120"));
        if (field == 2) d.setCampoInicial(2);
        d.show();
        QLineEdit* first = control<QLineEdit>(d, QStringLiteral("Oficina"));
        QLineEdit* second = control<QLineEdit>(d, QStringLiteral("O.C."));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        QLineEdit* chosen = field == 2 ? second : first;
        EXPECT_EQ(d.focusWidget(), chosen);
        // The starting box's whole text is selected, so the typed "455" replaces only that box.
        // The other box keeps its preset.
        EXPECT_EQ(chosen->selectedText(), chosen->text());
        type(d, QStringLiteral("455"));
        EXPECT_EQ(d.texto1(), field == 1 ? QStringLiteral("455") : QStringLiteral("MTY"));
        EXPECT_EQ(d.texto2(), field == 2 ? QStringLiteral("455") : QStringLiteral("120"));
        clickOk(d);
        EXPECT_TRUE(accepted(d));
    }
}

TEST(GenericDialogs, TwoTextsEmptyBoxTakesTheFocusAndKeepsTheDialogOpen) {
    ScriptedUiPort ui;
    TfmVLMValor3 d(ui);
    d.setEtiqueta1(QStringLiteral("Oficina"));
    d.setEtiqueta2(QStringLiteral("Obra"));
    // The dialog starts in the second box, yet the checks below show that an empty first box still
    // takes the focus.
    d.setCampoInicial(2);
    d.show();
    QLineEdit* first = control<QLineEdit>(d, QStringLiteral("Oficina"));
    QLineEdit* second = control<QLineEdit>(d, QStringLiteral("Obra"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Both empty: the first box is named first.
    clickOk(d);
    EXPECT_TRUE(stillOpen(d));
    EXPECT_EQ(d.focusWidget(), first);
    QTest::keyClicks(first, QStringLiteral("SAL"));
    clickOk(d);
    // Now only the second box is empty, so OK is refused again and the focus moves there.
    EXPECT_TRUE(stillOpen(d));
    EXPECT_EQ(d.focusWidget(), second);
    QTest::keyClicks(second, QStringLiteral("0042"));
    clickOk(d);
    EXPECT_TRUE(accepted(d));
    EXPECT_EQ(d.texto1(), QStringLiteral("SAL"));
    EXPECT_EQ(d.texto2(), QStringLiteral("0042"));
    // Refusals for empty boxes are silent here too.
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.beeps, 0);

    // A separate port keeps this part's records apart from the checks above.
    ScriptedUiPort ui2;
    TfmVLMValor3 allowing(ui2);
    // Allowing empty text lets OK pass with both boxes blank.
    allowing.setPermiteVacio(true);
    allowing.show();
    clickOk(allowing);
    EXPECT_TRUE(accepted(allowing));
}

TEST(GenericDialogs, OneDateOpensOnTodayAndReturnsThePickedDay) {
    ScriptedUiPort ui;
    TfmVLMSeleccFecha d(ui);
    // Before any setter, the date is today.
    EXPECT_EQ(d.fecha(), QDate::currentDate());
    d.setWindowTitle(QStringLiteral("Fecha Recepción"));
    d.setFecha(QDate(2019, 3, 5));
    d.show();
    auto* calendar = control<QCalendarWidget>(d, QStringLiteral("Fecha"));
    ASSERT_NE(calendar, nullptr);
    // Arrow keys are sent to the calendar's internal table view, found recursively, because that
    // is the part that moves the selected day.
    auto* view = calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    // Right moves one day, from 5 March to 6 March. Down moves one week, to 13 March.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    clickOk(d);
    EXPECT_TRUE(accepted(d));
    EXPECT_EQ(d.fecha(), QDate(2019, 3, 13));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(GenericDialogs, DateRangeOpensOnTodayInLongFormatAndAcceptsAnyOrder) {
    ScriptedUiPort ui;
    TfmVLMRangoFecha d(ui);
    EXPECT_EQ(d.desde(), QDate::currentDate());
    EXPECT_EQ(d.hasta(), QDate::currentDate());
    // "Desde" is later than "Hasta" on purpose. The OK below is still accepted, so no order check
    // is made.
    d.setDesde(QDate(2020, 3, 31));
    d.setHasta(QDate(2020, 1, 2));
    d.show();
    auto* desde = control<QDateEdit>(d, QStringLiteral("Desde"));
    auto* hasta = control<QDateEdit>(d, QStringLiteral("Hasta"));
    ASSERT_NE(desde, nullptr);
    ASSERT_NE(hasta, nullptr);
    EXPECT_TRUE(desde->calendarPopup());
    EXPECT_TRUE(hasta->calendarPopup());
    // The long Spanish format includes the weekday. 31 March 2020 shows as "martes".
    EXPECT_TRUE(desde->text().contains(QStringLiteral("31 de marzo de 2020"))) << desde->text().toStdString();
    EXPECT_TRUE(desde->text().contains(QStringLiteral("martes"))) << desde->text().toStdString();
    EXPECT_TRUE(hasta->text().contains(QStringLiteral("2 de enero de 2020"))) << hasta->text().toStdString();
    clickOk(d);
    EXPECT_TRUE(accepted(d));
    EXPECT_EQ(d.desde(), QDate(2020, 3, 31));
    EXPECT_EQ(d.hasta(), QDate(2020, 1, 2));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(ui.beeps, 0);
}

TEST(GenericDialogs, MonthRangeListsAndYearBoxes) {
    ScriptedUiPort ui;
    TfmVLMSeleccMesAge2 d(ui);
    const QDate today = QDate::currentDate();
    // Both months and both years start at today's month and year.
    EXPECT_EQ(d.mesDesde(), today.month());
    EXPECT_EQ(d.mesHasta(), today.month());
    EXPECT_EQ(d.anioDesde(), today.year());
    EXPECT_EQ(d.anioHasta(), today.year());
    d.show();
    for (const QString& name : {QStringLiteral("Desde"), QStringLiteral("Hasta")}) {
        SCOPED_TRACE(name.toStdString());
        auto* list = control<QListWidget>(d, name);
        ASSERT_NE(list, nullptr);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        EXPECT_EQ(items, kMeses);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        // All twelve months are in sight at once.
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(11))));
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());

        auto* year = control<QSpinBox>(d, QStringLiteral("Año ") + name);
        ASSERT_NE(year, nullptr);
        // The year range is 2000 to 2100 with no wrapping. The steps below show that Up at 2100
        // and Down at 2000 stay put.
        EXPECT_EQ(year->minimum(), 2000);
        EXPECT_EQ(year->maximum(), 2100);
        EXPECT_FALSE(year->wrapping());
        year->setValue(2100);
        QTest::keyClick(year, Qt::Key_Up);
        EXPECT_EQ(year->value(), 2100);
        year->setValue(2000);
        QTest::keyClick(year, Qt::Key_Down);
        EXPECT_EQ(year->value(), 2000);
        // Typed digits are accepted because they lie within the range.
        typeYear(year, 2019);
        EXPECT_EQ(year->value(), 2019);
        // No thousands separator, even where the language would write one.
        year->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        year->setValue(2024);
        EXPECT_EQ(year->text(), QStringLiteral("2024"));
    }
}

TEST(GenericDialogs, MonthRangeFeasibility) {
    struct Case {
        int mesDesde, anioDesde, mesHasta, anioHasta;
        bool passes;
    };
    // A range passes when (year, month) of Desde is not after Hasta. 12/2019..1/2020 passes
    // because the year is earlier. 2/2020..1/2020 fails on the month within the same year.
    // 1/2022..11/2021 fails on the year alone.
    const Case cases[] = {
        {12, 2019, 1, 2020, true},  // DICIEMBRE 2019 .. ENERO 2020
        {2, 2020, 1, 2020, false},  // FEBRERO 2020 .. ENERO 2020
        {6, 2021, 6, 2021, true},   // the same month
        {1, 2022, 11, 2021, false}, // an earlier year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mesDesde << '/' << c.anioDesde << ".." << c.mesHasta << '/' << c.anioHasta);
        ScriptedUiPort ui;
        TfmVLMSeleccMesAge2 d(ui);
        d.show();
        auto* desde = control<QListWidget>(d, QStringLiteral("Desde"));
        auto* hasta = control<QListWidget>(d, QStringLiteral("Hasta"));
        auto* anioDesde = control<QSpinBox>(d, QStringLiteral("Año Desde"));
        auto* anioHasta = control<QSpinBox>(d, QStringLiteral("Año Hasta"));
        ASSERT_TRUE(desde && hasta && anioDesde && anioHasta);
        // Months are clicked and years typed through the controls, and the ASSERTs after that
        // confirm the getters saw them. A failure at OK is then due to the range check itself.
        clickMonth(desde, c.mesDesde);
        clickMonth(hasta, c.mesHasta);
        typeYear(anioDesde, c.anioDesde);
        typeYear(anioHasta, c.anioHasta);
        ASSERT_EQ(d.mesDesde(), c.mesDesde);
        ASSERT_EQ(d.mesHasta(), c.mesHasta);
        ASSERT_EQ(d.anioDesde(), c.anioDesde);
        ASSERT_EQ(d.anioHasta(), c.anioHasta);
        clickOk(d);
        if (c.passes) {
            EXPECT_TRUE(accepted(d));
            EXPECT_TRUE(ui.messages.isEmpty());
            EXPECT_EQ(ui.beeps, 0);
        } else {
            EXPECT_TRUE(stillOpen(d));
            // A refused range gives one message and one beep.
            EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Rango No Factible. Verificar...")});
            EXPECT_EQ(ui.beeps, 1);
        }
    }
}

TEST(GenericDialogs, MonthRangeWithoutAMonthBeepsAndStays) {
    for (const QString& emptied : {QStringLiteral("Desde"), QStringLiteral("Hasta")}) {
        SCOPED_TRACE(emptied.toStdString());
        ScriptedUiPort ui;
        TfmVLMSeleccMesAge2 d(ui);
        d.setMesDesde(1);
        // Both months start at January, so row 0 is the selected item in either list.
        d.setMesHasta(1);
        d.show();
        auto* list = control<QListWidget>(d, emptied);
        ASSERT_NE(list, nullptr);
        // Control-click on the selected month takes the selection away.
        const QRect rect = list->visualItemRect(list->item(0));
        // In single-selection mode, Ctrl-click on the selected row clears it, leaving no month
        // chosen.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        ASSERT_TRUE(list->selectedItems().isEmpty());
        // With no selection, the month getter returns 0.
        EXPECT_EQ(emptied == QStringLiteral("Desde") ? d.mesDesde() : d.mesHasta(), 0);
        clickOk(d);
        EXPECT_TRUE(stillOpen(d));
        // A missing month only beeps. Unlike an infeasible range, it shows no message.
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_TRUE(ui.messages.isEmpty());
        // Choosing January again makes the same dialog accept.
        clickMonth(list, 1);
        clickOk(d);
        EXPECT_TRUE(accepted(d));
    }
}

TEST(GenericDialogs, QueryTextIsShownReadOnly) {
    ScriptedUiPort ui;
    TfmVLMQueryUsado d(ui);
    QString sql = QStringLiteral("SELECT * FROM KRVRecC\nWHERE Cia=:Cia");
    // Eighty appended lines give 82 in all, enough to overflow the box, so the scroll bar has a
    // range above zero.
    for (int i = 0; i < 80; ++i)
        sql += QStringLiteral("\nAND Obra<>'%1'").arg(i);
    d.setTexto(sql);
    d.show();
    auto* memo = control<QPlainTextEdit>(d, QStringLiteral("Query Utilizado"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
    memo->setFocus();
    // Keys typed into the read-only box change neither the box nor texto().
    QTest::keyClicks(memo, QStringLiteral("DELETE"));
    EXPECT_EQ(d.texto(), sql);
    EXPECT_EQ(memo->toPlainText(), sql);
    clickOk(d);
    EXPECT_TRUE(accepted(d));
}

// Enter on the save question keeps what was typed; on other questions it changes nothing.
TEST(GenericDialogs, EnterOnTheSaveQuestionSavesAndOnOtherQuestionsCancels) {
    // For each case, this gives which question to ask, the default button it must show, and the
    // answer that Enter should give.
    const struct {
        const char* name;
        bool guardar;
        QMessageBox::StandardButton defaultButton;
        bool answer;
    } cases[] = {
        {"save question", true, QMessageBox::Ok, true},
        {"other question", false, QMessageBox::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxUiPort port;
        QString caption, text;
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        // confirm and confirmGuardar block until the box is answered. A zero-delay timer therefore
        // runs inside the box's own event loop and can read the box and then answer it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no modal message box is active, the handler returns without answering.
            if (!box) return;
            caption = box->windowTitle();
            text = box->text();
            // Maps the default button back to its standard value so it can be compared with the
            // expected one.
            shownDefault = box->standardButton(box->defaultButton());
            // Return presses the default button. Ok answers true for the save question, and Cancel
            // answers false for the other question.
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool answer = c.guardar ? port.confirmGuardar(QStringLiteral("¿ Desea Grabar Cambios ?"),
                                                            QStringLiteral("Productos"))
                                      : port.confirm(QStringLiteral("¿ Desea Borrar el Producto 000001 ?"),
                                                     QStringLiteral("Productos"));
        // The second argument to both calls is shown as the box's window title.
        EXPECT_EQ(caption, QStringLiteral("Productos"));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(shownDefault, c.defaultButton);
        EXPECT_EQ(answer, c.answer);
    }
}
