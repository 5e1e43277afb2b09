/*
 * Builds the shared main-window frame: a top strip with a close button pushed to the right and a
 * sunken frame below that subclasses fill through clientPanel(). Event overrides record the window
 * state before each state change and whether the window is currently shown, then defer to
 * QMainWindow.
 */
#include "ui/common/TfmBase.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace krv3 {

TfmBase::TfmBase(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose); // close means destroy
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    top_ = new QWidget(central);
    top_->setObjectName(QStringLiteral("pnTop"));
    auto* topLayout = new QHBoxLayout(top_);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addStretch();
    // NoFocus keeps a click on the button from pulling focus out of the field being edited.
    close_ = new QPushButton(QStringLiteral("&C"), top_);
    close_->setObjectName(QStringLiteral("bbCerrar"));
    close_->setAccessibleName(QStringLiteral("Cerrar"));
    close_->setToolTip(QStringLiteral("Cerrar"));
    close_->setFixedWidth(32);
    close_->setFocusPolicy(Qt::NoFocus);
    // The button goes through close(), so closeEvent runs and, with WA_DeleteOnClose, the window
    // is then destroyed.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    topLayout->addWidget(close_);
    auto* frame = new QFrame(central);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    client_ = frame;
    layout->addWidget(top_);
    layout->addWidget(frame, 1);
    setCentralWidget(central);
}

void TfmBase::changeEvent(QEvent* event) {
    // oldState is taken before the base class handles the change, so previousState() holds the
    // state left behind.
    if (event->type() == QEvent::WindowStateChange)
        previous_ = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    QMainWindow::changeEvent(event);
}

void TfmBase::showEvent(QShowEvent* event) {
    // The flag is set before the base class shows the window and cleared on close.
    shown_ = true;
    QMainWindow::showEvent(event);
}

void TfmBase::closeEvent(QCloseEvent* event) {
    shown_ = false;
    QMainWindow::closeEvent(event);
}

} // namespace krv3
