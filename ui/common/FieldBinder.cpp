#include "ui/common/FieldBinder.h"

#include "core/data/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace krv3 {

FieldBinder::FieldBinder(Dataset& ds, QObject* parent) : QObject(parent), ds_(ds) {}

void FieldBinder::refresh() {
    updating_ = true;
    for (const auto& load : loaders_)
        load();
    updating_ = false;
}

void FieldBinder::bind(QLineEdit* edit, const QString& field) {
    controls_.insert(field, edit);
    if (const ColumnDef* c = ds_.table().column(field); c && c->length > 0) edit->setMaxLength(c->length);
    loaders_.push_back([this, edit, field] {
        edit->setText(ds_.state() == Dataset::State::Inactive ? QString() : ds_.text(field));
    });
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        if (!updating_) ds_.setValue(field, t);
    });
}

void FieldBinder::bindMoney(QLineEdit* edit, const QString& field) {
    controls_.insert(field, edit);
    loaders_.push_back([this, edit, field] { edit->setText(ds_.money(field).toString(2)); });
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        Money m;
        if (!updating_ && Money::parse(t, &m)) ds_.setMoney(field, m);
    });
}

void FieldBinder::bind(QComboBox* combo, const QString& field) {
    controls_.insert(field, combo);
    loaders_.push_back([this, combo, field] {
        const QString v = ds_.text(field);
        const int i = combo->findText(v);
        if (i >= 0)
            combo->setCurrentIndex(i);
        else if (combo->isEditable())
            combo->setEditText(v);
        else
            combo->setCurrentIndex(-1);
    });
    connect(combo, &QComboBox::textActivated, this, [this, field](const QString& t) {
        if (!updating_) ds_.setValue(field, t);
    });
}

void FieldBinder::bind(QCheckBox* check, const QString& field) {
    controls_.insert(field, check);
    loaders_.push_back([this, check, field] { check->setChecked(ds_.flag(field)); });
    connect(check, &QCheckBox::clicked, this, [this, field](bool on) {
        if (!updating_) ds_.setValue(field, on ? 1 : 0);
    });
}

void FieldBinder::bind(QSpinBox* spin, const QString& field) {
    controls_.insert(field, spin);
    loaders_.push_back([this, spin, field] { spin->setValue(int(ds_.integer(field))); });
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) {
        if (!updating_) ds_.setValue(field, v);
    });
}

void FieldBinder::bind(QPlainTextEdit* memo, const QString& field) {
    controls_.insert(field, memo);
    loaders_.push_back([this, memo, field] { memo->setPlainText(ds_.text(field)); });
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        if (!updating_ && memo->toPlainText() != ds_.text(field)) ds_.setValue(field, memo->toPlainText());
    });
}

void FieldBinder::bindLabel(QLabel* label, const QString& field,
                            std::function<QString(const QVariant&)> format) {
    loaders_.push_back([this, label, field, format] {
        const QVariant v = ds_.value(field);
        label->setText(format ? format(v) : v.toString());
    });
}

} // namespace krv3
