#include "ui/app/ListaVentanas.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests run offscreen with a real application object.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    krv3::registraVentanas();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
