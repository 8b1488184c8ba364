/*
 * Builds the scheduler's engine, bus service, conflict watch and windows inside the test process,
 * around in-memory fakes and a temporary folder. The constructor points the user's data and config
 * folders at that folder and turns the Welcome page off. Schedule writes the schedule file before
 * Start, and Start opens that file. Stop destroys the parts in the reverse of the order Start
 * created them, so a test can call Start again. OnNextDialog and WaitForRecorder run the Qt event
 * loop to reach dialogs and queued results.
 */
#include "tests/ui/WindowsFixture.h"

#include "import/CEventFileReader.h"

#include <chrono>
#include <thread>

#include <QAbstractItemModel>
#include <QDir>
#include <QPointer>

namespace kora::test {
namespace {

// The watches of dialogs still to come; a test's leftovers must not act in the next test.
std::vector<QPointer<QTimer>> g_dialogWatches;

} // namespace

WindowsFixture::WindowsFixture() {
    // Data and config share the temporary folder, so the schedule, the options and the channel
    // list all land there.
    env.Set("XDG_DATA_HOME", temp.path());
    env.Set("XDG_CONFIG_HOME", temp.path());
    schedulePath = temp.File("KoraScheduler.tvpi");
    profile.values[{"Settings", "ShowWelcome"}] = 0; // the Welcome page has tests of its own
}

WindowsFixture::~WindowsFixture() {
    // Watches that fired have already deleted themselves, so their QPointer gives null and
    // deleting it does nothing. Watches still waiting are removed here, so they cannot act in the
    // next test.
    for (const QPointer<QTimer>& watch : g_dialogWatches) {
        delete watch.data();
    }
    g_dialogWatches.clear();
    Stop();
}

void WindowsFixture::Stop() {
    // This is the reverse of the order in Start, because the front end was attached to the engine,
    // the service and the watch.
    frontEnd.reset();
    conflicts.reset();
    service.reset();
    engine.reset();
}

void WindowsFixture::Start(std::vector<std::string> arguments) {
    line = CommandLine::Parse(arguments);
    // The sixth service is null. Each import gets a new CEventFileReader that reports to
    // `messages`.
    ScheduleEngine::Services services{
        messages, clock,
        chime,    storage,
        profile,  nullptr,
        recorder, [this] { return std::make_unique<CEventFileReader>(messages); },
    };
    engine = std::make_unique<ScheduleEngine>(services);
    // The schedule is opened before the service, the watch and the front end are built on the
    // engine.
    engine->OpenSchedule(schedulePath);
    // The connection is named "none" and is never connected, so the service registers on no bus.
    service = std::make_unique<SchedulerBusService>(QDBusConnection(QStringLiteral("none")),
                                                    *engine, messages, line.trayMode);
    conflicts = std::make_unique<ConflictWatch>(engine->Document());
    frontEnd = std::make_unique<WindowsFrontEnd>();
    frontEnd->UseMessages(messages);
    // The exit callback only counts requests, so a test can see that an exit was asked for without
    // the process ending.
    frontEnd->Attach({*engine, *service, line, profile, schedulePath, [this] { ++exitRequests; },
                      conflicts.get()});
    engine->FirstUpdate({{}, [this] { frontEnd->BeforeClock(); }});
    frontEnd->Started();
}

ExitSequence::Result WindowsFixture::Exit(ExitSequence::Reason reason) {
    return ExitSequence::Run(reason, *frontEnd, *engine, true, {});
}

void WindowsFixture::TickAt(std::time_t localSeconds) {
    // The scheduler reads local time; the tests run in UTC.
    clock.now = static_cast<std::int64_t>(localSeconds) * 1000;
    engine->Tick();
}

void WindowsFixture::Schedule(
    std::vector<std::tuple<std::string, std::string, std::time_t, std::time_t, EventStatus>>
        events) {
    CItemArray items;
    for (const auto& [station, title, start, end, state] : events) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = station;
        item->m_strTitle = title;
        item->m_dtStart = COleDateTime::FromEpochSeconds(start);
        item->m_dtEnd = COleDateTime::FromEpochSeconds(end);
        // Every event gets the same two ids.
        item->m_nTransportStreamId = 1101;
        item->m_nServiceId = 28106;
        item->m_nStatus = state;
        items.push_back(std::move(item));
    }
    // The ASSERT expects Save to return false. On failure it leaves only this helper, not the
    // calling test.
    ASSERT_FALSE(storage.Save(schedulePath, items));
}

void WindowsFixture::WriteRecorderChannels() {
    // This folder is the XDG config and data home set in the constructor.
    QDir().mkpath(QString::fromStdString(temp.path() + "/Koravia/channels"));
    TempFolder::WriteFile(temp.path() + "/Koravia/channels/tv.m3u",
                          "#EXTM3U\n"
                          "#EXTINF:-1 rf-channel=\"1019,10301\",Das Erste HD\n"
                          "http://127.0.0.1:9/erste.ts\n"
                          "#EXTINF:-1 rf-channel=\"1079,11110\",ZDF HD\n"
                          "http://127.0.0.1:9/zdf.ts\n");
}

QStringList WindowsFixture::Column(int column) const {
    QStringList texts;
    const QAbstractItemModel* model = frontEnd->Window()->List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->index(row, column).data().toString();
    }
    return texts;
}

// The timer checks every 10 ms, but only while an event loop runs, for example inside a dialog's
// exec. It stops and schedules its own deletion before calling `act`, so `act` runs once even if
// it opens another modal dialog.
void WindowsFixture::OnNextDialog(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    g_dialogWatches.push_back(timer);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

void WindowsFixture::WaitForRecorder(double seconds) {
    // A 10-second wait gives a deadline 10,000 ms from now.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    QCoreApplication::processEvents();
    // Events are handled for up to 20 ms at a time, with 5 ms sleeps, until the recorder is idle
    // or the deadline passes. The last processEvents call delivers anything posted at the very
    // end.
    while (engine->IsRecorderBusy() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCoreApplication::processEvents();
}

} // namespace kora::test
