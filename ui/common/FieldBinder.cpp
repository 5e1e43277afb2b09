/*
 * Each bind keeps a loader closure that copies a dataset field into its control, and connects the
 * control's edit signal to escribe, which writes the dataset and reruns the calculated fields.
 * refresh runs every loader with updating_ set, so signals raised by those changes from code are
 * not written back. Number and date binds also register a revision, which valida checks in order
 * before graba calls the caller's save. controls_ maps each field to its control, so a refused
 * field can get the cursor.
 */
#include "ui/common/FieldBinder.h"

#include "core/data/Dataset.h"
#include "core/data/UiPort.h"
#include "ui/common/CamposCaptura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>

namespace krv3 {

FieldBinder::FieldBinder(Dataset& ds, QObject* parent) : QObject(parent), ds_(ds) {
    // Calculated values follow every change of the record, typed or moved to; the dataset may
    // outlive this binder (a window over its caller's rows).
    ds_.addListener([self = QPointer<FieldBinder>(this)] {
        // Once the binder is gone the guarded pointer is null and the listener does nothing.
        if (!self) return;
        for (const auto& calcula : self->calculados_)
            calcula();
    });
}

void FieldBinder::escribe(const QString& field, const QVariant& value) {
    ds_.setValue(field, value);
    // What is computed from the record follows each typed value.
    for (const auto& calcula : calculados_)
        calcula();
}

void FieldBinder::refresh() {
    // While this is set, every change handler below ignores its signal, so loading a record never
    // writes it back.
    updating_ = true;
    for (const auto& load : loaders_)
        load();
    updating_ = false;
}

void FieldBinder::bind(QLineEdit* edit, const QString& field) {
    controls_.insert(field, edit);
    // The column's length caps what can be typed, but only when the table defines a length above
    // zero.
    if (const ColumnDef* c = ds_.table().column(field); c && c->length > 0) edit->setMaxLength(c->length);
    loaders_.push_back([this, edit, field] {
        // An inactive dataset shows an empty control rather than reading the field.
        edit->setText(ds_.state() == Dataset::State::Inactive ? QString() : ds_.text(field));
    });
    // textEdited comes only from typing, not from setText, so a loader's own change is never
    // written.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        if (!updating_) escribe(field, t);
    });
}

void FieldBinder::bind(CampoNumero* edit, const QString& field) {
    controls_.insert(field, edit);
    const ColumnDef* c = ds_.table().column(field);
    // A field missing from the table is handled as money.
    const ColumnType tipo = c ? c->type : ColumnType::Money;
    // Integer columns accept no decimals, so a value such as 12.5 cannot be typed into a
    // whole-number field.
    if (tipo == ColumnType::Integer || tipo == ColumnType::SmallInt) {
        ReglaNumero r = edit->regla();
        r.decimales = 0;
        edit->setRegla(r);
    }
    loaders_.push_back([this, edit, field, tipo] {
        if (ds_.state() == Dataset::State::Inactive)
            edit->setText(QString());
        else if (tipo == ColumnType::Money)
            edit->setValor(ds_.money(field));
        else
            edit->setReal(ds_.real(field));
    });
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field, tipo] {
        if (updating_) return;
        const NumeroCapturado n = edit->lectura();
        if (!n.valido) return; // shown red; valida() keeps it from being saved
        if (tipo == ColumnType::Money)
            escribe(field, QVariant::fromValue(n.valor));
        else if (tipo == ColumnType::Integer || tipo == ColumnType::SmallInt)
            escribe(field, qlonglong(n.valor.units() / Money::Scale));
        else
            escribe(field, n.real());
    });
    // A disabled field never blocks a save, whatever text it holds.
    revisiones_.push_back({edit, [edit] { return edit->isEnabled() ? edit->lectura().error : QString(); }});
}

void FieldBinder::bind(CampoFecha* edit, const QString& field) {
    controls_.insert(field, edit);
    loaders_.push_back([this, edit, field] {
        edit->setFecha(ds_.state() == Dataset::State::Inactive ? QDate() : ds_.date(field));
    });
    connect(edit, &CampoFecha::fechaEditada, this, [this, field](const QDate& d) {
        // Nothing is written while the dataset is inactive; an invalid date is stored as a null
        // value.
        if (!updating_ && ds_.state() != Dataset::State::Inactive)
            escribe(field, d.isValid() ? QVariant(d) : QVariant());
    });
    // A date is read only once complete, so an impossible one is told on leaving the field.
    connect(edit, &CampoFecha::capturaInvalida, this, [this](const QString& error) {
        // Without setUi the complaint is dropped here; valida still stops the save.
        if (ui_ && !updating_) {
            ui_->beep();
            ui_->message(error);
        }
    });
    revisiones_.push_back({edit, [edit] { return edit->isEnabled() ? edit->lectura().error : QString(); }});
}

void FieldBinder::bindPorcentaje(CampoNumero* edit, const QString& field) {
    // Keeps the decimals already set on the control; bind then drops them to zero for an integer
    // column.
    ReglaNumero r = ReglaNumero::porcentaje();
    r.decimales = edit->regla().decimales;
    edit->setRegla(r);
    bind(edit, field); // an integer column takes whole percentages only
}

void FieldBinder::bindLookup(QComboBox* combo, const QString& field, const Opciones& opciones) {
    controls_.insert(field, combo);
    combo->setEditable(false);
    combo->clear();
    for (const auto& [texto, clave] : opciones)
        combo->addItem(texto, clave);
    loaders_.push_back([this, combo, field] {
        if (ds_.state() == Dataset::State::Inactive) {
            combo->setCurrentIndex(-1);
            return;
        }
        const QVariant v = ds_.value(field);
        int i = -1;
        // Compares the stored key, as text, with each item's data and stops at the first match.
        for (int k = 0; k < combo->count() && i < 0; ++k)
            if (combo->itemData(k).toString() == v.toString()) i = k;
        // A key that is not among the choices is added as its own item, so it stays shown and
        // kept; a null or empty key leaves no item selected.
        if (i < 0 && !v.isNull() && !v.toString().isEmpty()) {
            combo->addItem(v.toString(), v);
            i = combo->count() - 1;
        }
        combo->setCurrentIndex(i);
    });
    connect(combo, &QComboBox::activated, this, [this, combo, field](int i) {
        // Only a choice made by the user writes; an index of -1 or an inactive dataset writes
        // nothing.
        if (!updating_ && i >= 0 && ds_.state() != Dataset::State::Inactive)
            escribe(field, combo->itemData(i));
    });
}

void FieldBinder::bindCalculado(QLabel* label, std::function<QString()> calculo) {
    auto muestra = [this, label, calculo] {
        label->setText(ds_.state() == Dataset::State::Inactive ? QString() : calculo());
    };
    // Registered in both lists: in loaders_ for refresh, and in calculados_ for each typed value
    // and each change of the record.
    loaders_.push_back(muestra);
    calculados_.push_back(muestra);
}

void FieldBinder::bindCalculado(QLineEdit* edit, std::function<QString()> calculo) {
    // Read only and with no focus policy, so moving the focus with Tab or Enter passes over it.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    auto muestra = [this, edit, calculo] {
        edit->setText(ds_.state() == Dataset::State::Inactive ? QString() : calculo());
    };
    loaders_.push_back(muestra);
    calculados_.push_back(muestra);
}

bool FieldBinder::graba(UiPort& ui, const std::function<bool(QString* campo)>& guarda) {
    if (!valida(ui)) return false;
    QString campo;
    // guarda may fill campo with the name of the field it refused; an empty or unbound name gives
    // a null control, and the focus stays where it is.
    if (guarda(&campo)) return true;
    if (QWidget* c = control(campo)) c->setFocus();
    return false;
}

bool FieldBinder::valida(UiPort& ui) {
    // Revisions run in bind order, so the first bound field with an error gets the message and the
    // cursor.
    for (const Revision& r : revisiones_) {
        const QString error = r.error();
        if (error.isEmpty()) continue;
        ui.beep();
        ui.message(error);
        r.campo->setFocus();
        return false;
    }
    return true;
}

void FieldBinder::bind(QComboBox* combo, const QString& field) {
    controls_.insert(field, combo);
    loaders_.push_back([this, combo, field] {
        const QString v = ds_.text(field);
        // The text must match exactly; a combo that is not editable and lacks that text shows no
        // item selected.
        const int i = combo->findText(v);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(v);
        else
            combo->setCurrentIndex(-1);
    });
    connect(combo, &QComboBox::textActivated, this, [this, field](const QString& t) {
        if (!updating_) escribe(field, t);
    });
}

void FieldBinder::bind(QCheckBox* check, const QString& field) {
    controls_.insert(field, check);
    // The field is read through flag and written back as 1 or 0.
    loaders_.push_back([this, check, field] { check->setChecked(ds_.flag(field)); });
    connect(check, &QCheckBox::clicked, this, [this, field](bool on) {
        if (!updating_) escribe(field, on ? 1 : 0);
    });
}

void FieldBinder::bind(QSpinBox* spin, const QString& field) {
    controls_.insert(field, spin);
    loaders_.push_back([this, spin, field] { spin->setValue(int(ds_.integer(field))); });
    // valueChanged also fires from setValue in the loader, hence the check of updating_.
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) {
        if (!updating_) escribe(field, v);
    });
}

void FieldBinder::bind(QPlainTextEdit* memo, const QString& field) {
    controls_.insert(field, memo);
    loaders_.push_back([this, memo, field] { memo->setPlainText(ds_.text(field)); });
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        // textChanged fires on every change, setPlainText included; comparing with the stored text
        // keeps an unchanged value from being written back.
        if (!updating_ && memo->toPlainText() != ds_.text(field)) escribe(field, memo->toPlainText());
    });
}

void FieldBinder::bindLabel(QLabel* label, const QString& field,
                            std::function<QString(const QVariant&)> format) {
    loaders_.push_back([this, label, field, format] {
        const QVariant v = ds_.value(field);
        // Without a format the label shows the value's own text; labels are loaded only by
        // refresh, never by typing.
        label->setText(format ? format(v) : v.toString());
    });
}

} // namespace krv3
