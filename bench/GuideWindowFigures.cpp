// The programme guide as the user meets it, on a guide file given on the command line
// (bench/scripts/guide-figures.sh writes two weeks of 200 channels): the Guide window
// opened on the real engine (offscreen), then
//   - how long until the guide is shown, and the longest pause of the window's event loop
//     meanwhile (a 5 ms timer's largest gap: what a user would feel as a freeze);
//   - the process's resident memory before and after;
//   - the time of each keystroke of a search typed into the window's search field: the
//     search, the model's reset and the table's repaint.
// Usage: guide_window_figures GUIDE_FILE
#include "core/IChime.h"
#include "core/IClock.h"
#include "import/CEventFileReader.h"
#include "shell/engine/ScheduleEngine.h"
#include "store/ScheduleFile.h"
#include "tests/support/FakeRecorderBus.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "ui/guide/GuideWindow.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

namespace {

class QuietSink : public kora::IMessageSink {
public:
    void ShowMessage(const std::string& text, Icon) override { std::cerr << text << "\n"; }
};

class WallClock : public kora::IClock {
public:
    std::int64_t NowMilliseconds() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class NoChime : public kora::IChime {
public:
    void Play() override {}
};

// VmRSS or VmHWM of this process, in KiB.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size() + 1));
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: guide_window_figures GUIDE_FILE\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kora::test::TempFolder temp;
    kora::test::ScopedEnvironment env;
    env.Set("XDG_CONFIG_HOME", temp.path()); // no guide folder, no channel list of the user's
    env.Set("XDG_DATA_HOME", temp.path());
    QApplication app(argc, argv);

    QuietSink messages;
    WallClock clock;
    NoChime chime;
    kora::ScheduleFile storage;
    kora::test::MemoryProfile profile;
    profile.WriteProfileString("Guide", "Files", std::string(argv[1]));
    kora::test::FakeRecorderBus recorder;
    kora::ScheduleEngine engine(
        {messages, clock, chime, storage, profile, nullptr, recorder,
         [&messages] { return std::make_unique<kora::CEventFileReader>(messages); }});
    engine.OpenSchedule(temp.File("KoraScheduler.tvpi"));
    kora::GuideWindow guide({engine, profile, messages, {}, {}});
    guide.resize(1200, 700);
    app.processEvents();
    const long rssBefore = StatusKiB("VmRSS:");

    // The event loop's pulse while the guide is read.
    QElapsedTimer pulse;
    qint64 longestGap = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, pulse.restart()); });
    QElapsedTimer opened;
    bool shown = false;
    QObject::connect(&guide, &kora::GuideWindow::guideShown, [&] { shown = true; });
    opened.start();
    pulse.start();
    timer.start();
    guide.Open();
    while (!shown) {
        app.processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 untilShown = opened.elapsed();
    timer.stop();
    app.processEvents();
    const long rssAfter = StatusKiB("VmRSS:");
    std::printf("guide shown after %lld ms (%zu programmes, %zu channels, read and indexed in "
                "%lld ms); longest pause of the event loop meanwhile: %lld ms\n",
                static_cast<long long>(untilShown), guide.Guide()->guide.Programmes().size(),
                guide.Guide()->guide.Channels().size(),
                static_cast<long long>(guide.Guide()->milliseconds),
                static_cast<long long>(longestGap));
    std::printf("resident memory: %ld KiB before, %ld KiB after (peak %ld KiB)\n", rssBefore,
                rssAfter, StatusKiB("VmHWM:"));

    // A search typed one keystroke at a time, each painted before the next.
    const QString typed = QStringLiteral("tatort münchen");
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        QElapsedTimer key;
        key.start();
        guide.Search()->setText(typed.left(length));
        guide.repaint();
        const double ms = static_cast<double>(key.nsecsElapsed()) / 1e6;
        std::printf("  \"%s\": %.2f ms, %d shown\n", typed.left(length).toUtf8().constData(), ms,
                    guide.Model().rowCount());
    }
    return 0;
}
