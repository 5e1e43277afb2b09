/*
 * Shows a frameless, always-on-top start-up window with a status label and a 0–100 progress bar;
 * it is disabled and shows the wait cursor while loading. listo() fills the bar, lets pending
 * events paint it once, and then closes the window.
 */
#include "ui/session/TfmVLMInicio.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace krv3 {

TfmVLMInicio::TfmVLMInicio(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfmVLMInicio"));
    setWindowTitle(QStringLiteral("Cargando Sistema"));
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h2>KRV3 Compras</h2>"), this);
    lbEstado_ = new QLabel(QStringLiteral("Inicializando"), this);
    lbEstado_->setObjectName(QStringLiteral("pnEstado"));
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    layout->addWidget(title);
    layout->addWidget(lbEstado_);
    layout->addWidget(progress_);
    resize(360, 140);
}

void TfmVLMInicio::listo() {
    lbEstado_->setText(QStringLiteral("Listo..."));
    progress_->setValue(100);
    QApplication::processEvents();
    close();
}

} // namespace krv3
