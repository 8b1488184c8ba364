// kora-recorder-sim: a stand-in for the Koravia recorder on the session bus.
#include "recorder/RecorderBusNames.h"
#include "tools/recorder-sim/CallLog.h"
#include "tools/recorder-sim/RecorderSimulator.h"
#include "tools/recorder-sim/SimOptions.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>

namespace {

// Started by D-Bus activation, the stand-in answers on the bus that started it.
QDBusConnection Bus() {
    const char* starter = std::getenv("DBUS_STARTER_ADDRESS");
    if (starter != nullptr && *starter != '\0') {
        return QDBusConnection::connectToBus(QDBusConnection::ActivationBus, "starter");
    }
    return QDBusConnection::sessionBus();
}

} // namespace

int main(int argc, char** argv) {
    using kora::RecorderBusNames;
    using kora::sim::SimOptions;

    const SimOptions options = SimOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "kora-recorder-sim: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(SimOptions::Usage().c_str(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    kora::sim::CallLog log(options.logPath);
    if (!log.IsOpen()) {
        std::fprintf(stderr, "kora-recorder-sim: cannot open the log %s\n",
                     options.logPath.c_str());
        return 1;
    }
    QDBusConnection bus = Bus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "kora-recorder-sim: no session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    kora::sim::RecorderSimulator simulator(options, log);
    QObject::connect(&simulator, &kora::sim::RecorderSimulator::done, &app,
                     &QCoreApplication::quit);
    if (!bus.registerObject(RecorderBusNames::kPath, &simulator, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(RecorderBusNames::kService)) {
        std::fprintf(stderr, "kora-recorder-sim: cannot own %s: %s\n", RecorderBusNames::kService,
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    // A stand-in whose bus has gone has nobody left to answer: it ends too.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [&bus, &app] {
        if (!bus.isConnected()) {
            app.quit();
        }
    });
    busWatch.start(500);
    return app.exec();
}
