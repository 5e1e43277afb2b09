#include "core/app/ListaModulos.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Qt's SQL drivers are plugins and need an application object to be found; reports paint text,
// which needs a (headless) GUI application.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    krv3::registraModulos();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
