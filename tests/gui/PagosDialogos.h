#pragma once

// Driving the payments window of one reception the way a clerk does: typing into fields,
// choosing the payment row and answering the operation's dialog once it opens.
#include "ui/common/CamposCaptura.h"
#include "ui/common/ListGrid.h"
#include "ui/payments/TfmRecCPagos.h"
#include "ui/payments/TfmRecCPagos1.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace krv3::pruebas {

// Types into a field the way a person does: select what is there, then the keys.
inline void teclea(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

inline void clicOK(QDialog& d) {
    auto* b = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Puts the window's grid on the payment in that status (the first one).
inline bool seleccionaPago(TfmRecCPagos& w, const QString& estatus) {
    ListGrid* g = w.grid();
    for (int i = 0; i < g->rowCount(); ++i) {
        g->setCurrentRow(i);
        if (g->value(QStringLiteral("Estatus")).toString().trimmed() == estatus) return true;
    }
    return false;
}

// The next operation's dialog is filled by f, as the person at the screen would, once it runs;
// its title is added to `abiertos`.
inline void alAbrir(QStringList& abiertos, std::function<void(QDialog&)> f) {
    TfmRecCPagos::setAlAbrirDialogo([&abiertos, f](QDialog& d) {
        abiertos << d.windowTitle();
        QTimer::singleShot(0, &d, [&d, f] { f(d); });
    });
}

// Pays the scheduled payment through "&Procesa": the amount typed, the form chosen, OK.
inline void pagaConDialogo(TfmRecCPagos& w, QStringList& abiertos, const QString& monto,
                           const QString& forma = QStringLiteral("Cheque")) {
    ASSERT_TRUE(seleccionaPago(w, QStringLiteral("Programado")));
    alAbrir(abiertos, [monto, forma](QDialog& d) {
        auto* p = qobject_cast<TfmRecCPagos1*>(&d);
        ASSERT_NE(p, nullptr);
        teclea(p->monto(), monto);
        p->formaPago()->setCurrentText(forma);
        teclea(p->referencia(), QStringLiteral("CH-771"));
        clicOK(d);
        // A refused amount keeps the dialog open: leave it as the person would.
        if (d.isVisible()) d.reject();
    });
    QTest::mouseClick(w.boton(QStringLiteral("bbProcesa")), Qt::LeftButton);
}

} // namespace krv3::pruebas
