/*
 * Runs the built KoraScheduler on the bus that the recorder fixture provides, and talks to it over
 * that bus. StartScheduler writes a configuration file if none exists, spawns m_program with its
 * output in scheduler.out, and by default waits until KoraScheduler.Document is owned. Call,
 * EventsJson and States query it, and StopScheduler signals it and waits for its exit. m_scheduler
 * holds the running process id and is -1 once stopped. The destructor stops a scheduler that a
 * test left running.
 */
#include "tests/shell/SchedulerFixture.h"

#include "store/ScheduleFile.h"

#include <filesystem>
#include <thread>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kora::test {

// KORA_BINARY_DIR comes from the build, so the tests run the program built alongside them.
const std::string SchedulerFixture::kProgram = std::string(KORA_BINARY_DIR) + "/KoraScheduler";

SchedulerFixture::SchedulerFixture() {
    m_env.Set("TZ", "UTC");
}

SchedulerFixture::~SchedulerFixture() {
    // A test may fail before starting either the bus or the scheduler, and then there is nothing
    // to stop.
    if (m_scheduler > 0 && m_bus) {
        m_bus->Stop(m_scheduler);
    }
}

pid_t SchedulerFixture::StartScheduler(const std::vector<std::string>& arguments,
                                       bool waitForName) {
    // These test machines have no logind: its warning is told once, and here it has been.
    const std::string config = ConfigFile("Koravia/KoraScheduler.conf");
    // The configuration is written only when absent, so a test that wrote its own keeps it.
    if (!std::filesystem::exists(config)) {
        std::filesystem::create_directories(ConfigFile("Koravia"));
        TempFolder::WriteFile(config, "[Settings]\nLogindWarningShown=1\n");
    }
    m_scheduler = m_bus->Spawn(m_program, arguments, m_bus->Folder().File("scheduler.out"));
    if (waitForName) {
        // The wait polls the bus's own registry, so the name may already be owned before the
        // scheduler's first output appears.
        EXPECT_TRUE(WaitFor([this] {
            return m_connection->interface()->isServiceRegistered("KoraScheduler.Document").value();
        })) << "the scheduler did not come up: "
            << Output();
    }
    return m_scheduler;
}

int SchedulerFixture::StopScheduler(int signal) {
    const int status = m_bus->SignalAndWait(m_scheduler, signal, 15);
    // The id is cleared even when the process did not end in time, so the destructor never signals
    // it again.
    m_scheduler = -1;
    return status;
}

std::string SchedulerFixture::Output() const {
    return TempFolder::ReadFile(m_bus->Folder().File("scheduler.out"));
}

QDBusMessage SchedulerFixture::Call(const QString& interface, const QString& method,
                                    const QVariantList& arguments, int timeoutMs,
                                    const QString& service, const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // With autostart off, a call to a name nobody owns fails at once instead of having the bus
    // start a scheduler.
    call.setAutoStartService(false);
    return m_connection->call(call, QDBus::Block, timeoutMs);
}

std::string SchedulerFixture::EventsJson() {
    const QDBusMessage reply = Call("KoraScheduler.Schedule", "ListEvents");
    // A failed call is turned into text beginning "error: ", so equality checks against JSON fail
    // and show the error message.
    return reply.type() == QDBusMessage::ReplyMessage
               ? reply.arguments().value(0).toString().toStdString()
               : "error: " + reply.errorMessage().toStdString();
}

std::vector<int> SchedulerFixture::States() {
    std::vector<int> states;
    // Text that is not JSON parses to an empty document, which gives an empty list here.
    const QJsonArray events = QJsonDocument::fromJson(QByteArray::fromStdString(EventsJson()))
                                  .object()
                                  .value("events")
                                  .toArray();
    for (const QJsonValue& event : events) {
        // An event without a "status" counts as 0, the result of toInt on a missing value.
        states.push_back(event.toObject().value("status").toInt());
    }
    return states;
}

ProcessResult SchedulerFixture::Run(const std::vector<std::string>& arguments) {
    return RunProcess(kProgram, arguments);
}

std::string SchedulerFixture::DataFile(const std::string& name) const {
    return m_bus->Folder().path() + "/data/" + name;
}

std::string SchedulerFixture::ConfigFile(const std::string& name) const {
    return m_bus->Folder().path() + "/config/" + name;
}

void SchedulerFixture::WriteSchedule(const CItemArray& items) {
    ASSERT_FALSE(ScheduleFile().Save(SchedulePath(), items));
}

CItemArray SchedulerFixture::ReadSchedule() {
    ScheduleLoadResult loaded = ScheduleFile().Load(SchedulePath());
    // The items are returned even when loading failed, after the failure has been recorded.
    EXPECT_EQ(loaded.outcome, ScheduleLoadResult::loaded) << loaded.message.English();
    return std::move(loaded.items);
}

bool SchedulerFixture::WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline catches a condition that became true during the final 20
    // ms sleep.
    return condition();
}

bool SchedulerFixture::WaitForCalls(std::size_t count, double seconds) {
    return WaitFor([&] { return Calls().size() >= count; }, seconds);
}

COleDateTime SchedulerFixture::LocalTime(std::time_t epochSeconds) {
    return COleDateTime::FromEpochSeconds(epochSeconds);
}

std::string SchedulerFixture::UtcText(std::time_t seconds, const char* format) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    // strftime returns 0 when the text does not fit in 64 bytes, and the result is then an empty
    // string.
    return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

void SchedulerFixture::SetGuideTimes(EventFileText& event, std::time_t start, std::time_t end) {
    // Guide times are local time less 7200 seconds. An end of 22:15 local, for example, is written
    // as 20:15.
    event.startDate = UtcText(start - 7200, "%Y%m%d");
    event.startTime = UtcText(start - 7200, "%H:%M");
    event.endDate = UtcText(end - 7200, "%Y%m%d");
    event.endTime = UtcText(end - 7200, "%H:%M");
}

} // namespace kora::test
