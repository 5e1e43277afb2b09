/*
 * Implements the shared capture editors: CampoNumero for amounts under a ReglaNumero, and
 * CampoFecha for dates typed through a mask. Both re-read their text on every change and paint
 * themselves red, with the error as tool tip, through marcaCapturaInvalida. Both emit
 * capturaInvalida on Enter or on focus loss, once for each distinct invalid text they have
 * remembered in avisado_. CampoNumero refuses impossible characters, both in keyPressEvent and in
 * its validator. CampoFecha adds a popup calendar built on first use, and a date picked there goes
 * through setFecha and fechaEditada.
 */
#include "ui/common/CamposCaptura.h"
#include "core/common/Formatos.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolTip>
#include <QValidator>

namespace krv3 {

namespace {

const char* const FondoInvalido = "background-color: #ffd6d6;";

// Refuses a character no number of the rule can hold; a text that may still become a number
// (or a malformed one) is intermediate, so the field shows it red instead of taking it.
class ValidadorNumero : public QValidator {
  public:
    // Keeps a pointer to the field's own regla_ member, so setRegla changes what the validator
    // checks without building a new one.
    ValidadorNumero(const ReglaNumero* regla, QObject* parent) : QValidator(parent), regla_(regla) {}
    State validate(QString& input, int&) const override {
        if (!CaracteresDeNumero(input, *regla_)) return Invalid;
        // A text with possible characters that is not yet a valid number is Intermediate, which
        // QLineEdit keeps, so typing can continue.
        return LeeNumeroCapturado(input, *regla_).valido ? Acceptable : Intermediate;
    }

  private:
    const ReglaNumero* regla_;
};

bool esEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

void marcaCapturaInvalida(QWidget* campo, const QString& error) {
    // An empty error sets the property to false and clears the whole style sheet, including any
    // other style the field had.
    campo->setProperty("capturaInvalida", !error.isEmpty());
    campo->setStyleSheet(error.isEmpty() ? QString() : QLatin1String(FondoInvalido));
    campo->setToolTip(error);
}

// ---------------------------------------------------------------- amounts

CampoNumero::CampoNumero(const ReglaNumero& regla, QWidget* parent) : QLineEdit(parent), regla_(regla) {
    setAlignment(Qt::AlignRight);
    setValidator(new ValidadorNumero(&regla_, this));
    // Also fires on setText, so programmatic values are marked too.
    connect(this, &QLineEdit::textChanged, this, [this] { marca(); });
}

void CampoNumero::setRegla(const ReglaNumero& regla) {
    regla_ = regla;
    // The same text may pass or fail under the new rule, so it is marked again.
    marca();
}

void CampoNumero::setValor(Money valor) {
    setText(Formato::importe(valor, Formato::DecimalesGuardados));
    // Clearing avisado_ means a later invalid text that equals an earlier reported one is reported
    // again.
    avisado_.clear();
    marca();
}

void CampoNumero::marca() {
    const NumeroCapturado l = lectura();
    marcaCapturaInvalida(this, l.valido ? QString() : l.error);
}

void CampoNumero::keyPressEvent(QKeyEvent* event) {
    const QString tecla = event->text();
    // Only printable text is checked, so Backspace, arrows and shortcuts pass through untouched.
    const bool imprimible = !tecla.isEmpty() && tecla.at(0).isPrint();
    if (imprimible && !isReadOnly() && !CaracteresDeNumero(tecla, regla_)) {
        // Refused at once: the field never holds what it cannot read.
        QApplication::beep();
        QToolTip::showText(mapToGlobal(QPoint(0, height())),
                           regla_.negativos
                               ? QStringLiteral("Sólo se aceptan dígitos, signo y punto decimal.")
                               : QStringLiteral("Sólo se aceptan dígitos y punto decimal."),
                           this);
        event->accept();
        return;
    }
    // Enter reports an invalid text once, then still goes on to QLineEdit, so returnPressed is
    // emitted as usual.
    if (esEnter(event) && !valido() && avisado_ != text()) {
        avisado_ = text();
        emit capturaInvalida(lectura().error);
    }
    QLineEdit::keyPressEvent(event);
}

void CampoNumero::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!valido() && avisado_ != text()) {
        avisado_ = text();
        emit capturaInvalida(lectura().error);
    }
}

// ---------------------------------------------------------------- dates

CampoFecha::CampoFecha(QWidget* parent) : QLineEdit(parent) {
    // lectura reads displayText, which still holds the '_' blanks of an unfinished date.
    setInputMask(QStringLiteral("99/99/0000;_"));
    calendarioAccion_ = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendarioAccion_->setObjectName(QStringLiteral("acCalendario"));
    calendarioAccion_->setToolTip(QStringLiteral("Calendario (F4)"));
    connect(calendarioAccion_, &QAction::triggered, this, [this] { abreCalendario(); });
    // A whole date is always in view: a squeezed field showed "/01/2026" for 05/01/2026.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                    style()->pixelMetric(QStyle::PM_SmallIconSize) + 16);
    // textEdited fires only on user typing, not on setText, so setFecha emits nothing; the
    // calendar pick emits fechaEditada itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        const FechaCapturada l = lectura();
        if (l.valido) emit fechaEditada(l.fecha); // an emptied field gives an invalid date
    });
    connect(this, &QLineEdit::textChanged, this, [this] { marca(); });
}

void CampoFecha::setFecha(const QDate& fecha) {
    setText(Formato::fecha(fecha));
    avisado_.clear();
    marca();
}

void CampoFecha::marca() {
    const FechaCapturada l = lectura();
    marcaCapturaInvalida(this, l.valido ? QString() : l.error);
}

QCalendarWidget* CampoFecha::abreCalendario() {
    // Returns null and opens nothing in a read-only or disabled field.
    if (isReadOnly() || !isEnabled()) return nullptr;
    // The QPointer becomes null if the calendar is deleted, and then it is built again here.
    if (!calendario_) {
        calendario_ = new QCalendarWidget(this);
        // As a Qt::Popup it closes by itself on a click outside.
        calendario_->setWindowFlags(Qt::Popup);
        calendario_->setObjectName(QStringLiteral("mcCalendario"));
        calendario_->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
        calendario_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // A click or Enter on a day takes it.
        const auto toma = [this](const QDate& d) {
            // Order: hide the popup, write and mark the date, notify, then return focus to the
            // field.
            calendario_->hide();
            setFecha(d);
            emit fechaEditada(d);
            setFocus();
        };
        connect(calendario_, &QCalendarWidget::clicked, this, toma);
        connect(calendario_, &QCalendarWidget::activated, this, toma);
    }
    // It opens on the date shown, or on today in an empty (or unreadable) field.
    const QDate actual = fecha();
    const QDate d = actual.isValid() ? actual : QDate::currentDate();
    calendario_->setSelectedDate(d);
    calendario_->setCurrentPage(d.year(), d.month());
    calendario_->move(mapToGlobal(QPoint(0, height())));
    calendario_->show();
    return calendario_;
}

void CampoFecha::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        abreCalendario();
        event->accept();
        return;
    }
    // displayText is compared rather than text, because it keeps the mask's blanks, which lectura
    // also reads.
    if (esEnter(event) && !valido() && avisado_ != displayText()) {
        avisado_ = displayText();
        emit capturaInvalida(lectura().error);
    }
    QLineEdit::keyPressEvent(event);
}

void CampoFecha::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // No report while the calendar is open, since opening the popup takes focus from the field.
    if (!valido() && avisado_ != displayText() && !(calendario_ && calendario_->isVisible())) {
        avisado_ = displayText();
        emit capturaInvalida(lectura().error);
    }
}

} // namespace krv3
