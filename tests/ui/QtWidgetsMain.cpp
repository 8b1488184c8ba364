// Widget tests: real widgets on the offscreen platform unless a display is asked for.
#include "shell/Translations.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    setenv("TZ", "UTC", 1); // the schedule's times are local times
    tzset();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // English, whatever the machine's locale, with its plural forms as the program has them.
    const kora::Translations translations(app, QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
