#include "ui/common/NumberDelegate.h"

#include "core/common/Formatos.h"
#include "ui/common/CamposCaptura.h"
#include "ui/common/DatasetTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>

namespace krv3 {

QString NumberDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (value.metaType() == QMetaType::fromType<Money>())
        return Formato::importe(value.value<Money>(), Formato::DecimalesGuardados);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Two decimals, or as many as four when the stored value carries them; decided on the
        // value in ten-thousandths, so a large amount's binary error never shows as decimals.
        return Formato::importe(Money::fromDouble(value.toDouble()), Formato::DecimalesGuardados);
    case QMetaType::QDate:
        return Formato::fecha(value.toDate());
    case QMetaType::QDateTime:
        // Every list shows days as dd/MM/yyyy; the time only where the column holds one.
        return Formato::fechaHoraLista(value.toDateTime());
    case QMetaType::QTime:
        return Formato::hora(value.toTime());
    default:
        return QStyledItemDelegate::displayText(value, locale);
    }
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasCheckIndicator) {
        // A yes/no column: the check mark alone, without its 0 or 1.
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        option->text.clear();
        return;
    }
    const int type = index.data().typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == qMetaTypeId<Money>())
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

namespace {
const DatasetTableModel* modeloDe(const QModelIndex& index) {
    return qobject_cast<const DatasetTableModel*>(index.model());
}
} // namespace

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const DatasetTableModel* m = modeloDe(index);
    if (!m) return QStyledItemDelegate::createEditor(parent, option, index);
    const auto& c = m->columnas()[size_t(index.column())];
    using Tipo = DatasetTableModel::Tipo;
    if (c.tipo == Tipo::Monto || c.tipo == Tipo::Numero) {
        auto* e = new CampoNumero(c.regla, parent);
        e->setFrame(false);
        return e;
    }
    if (c.tipo == Tipo::Fecha) return new CampoFecha(parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* n = qobject_cast<CampoNumero*>(editor)) {
        n->setText(index.data(Qt::EditRole).toString());
        return;
    }
    if (auto* f = qobject_cast<CampoFecha*>(editor)) {
        f->setFecha(index.data(Qt::EditRole).toDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    QString error;
    if (auto* n = qobject_cast<CampoNumero*>(editor)) {
        const NumeroCapturado l = n->lectura();
        if (l.valido) {
            model->setData(index, n->text());
            return;
        }
        error = l.error;
    } else if (auto* f = qobject_cast<CampoFecha*>(editor)) {
        const FechaCapturada l = f->lectura();
        if (l.valido) {
            model->setData(index, l.vacio ? QVariant(QString()) : QVariant(l.fecha));
            return;
        }
        error = l.error;
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Left with a text it cannot read: the cell keeps its value and says why.
    emit capturaRechazada(error);
}

bool NumberDelegate::eventFilter(QObject* object, QEvent* event) {
    // Enter or Tab on an unreadable number or date would otherwise be swallowed without a word.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            QString error;
            if (auto* n = qobject_cast<CampoNumero*>(object))
                error = n->lectura().error;
            else if (auto* f = qobject_cast<CampoFecha*>(object))
                error = f->lectura().error;
            if (!error.isEmpty()) {
                emit capturaRechazada(error);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace krv3
