#pragma once

#include "core/CItem.h"
#include "tests/recorder/RecorderBusFixture.h"
#include "tests/support/EventFileText.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/ScopedEnvironment.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantList>

namespace kora::test {

// The scheduler as a whole process on a private session bus, with its XDG folders in a
// temporary folder, the time zone fixed to UTC, and the project's recorder stand-in.
class SchedulerFixture : public RecorderBusFixture {
protected:
    static const std::string kProgram;

    SchedulerFixture();
    ~SchedulerFixture() override;

    // Starts the scheduler (its output goes to OutputOf) and, unless told not to, waits
    // until it owns KoraScheduler.Document.
    pid_t StartScheduler(const std::vector<std::string>& arguments = {"--headless"},
                         bool waitForName = true);
    // Sends the signal and returns the exit status (-1: it did not end in time).
    int StopScheduler(int signal = SIGTERM);
    // What the scheduler wrote on standard output and error.
    std::string Output() const;

    // A call to /KoraScheduler/Document (or another object) on KoraScheduler.Document,
    // never starting a service.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, int timeoutMs = 10000,
                      const QString& service = QStringLiteral("KoraScheduler.Document"),
                      const QString& path = QStringLiteral("/KoraScheduler/Document"));
    // ListEvents' JSON.
    std::string EventsJson();
    // The value of the first "status" of every event, in order.
    std::vector<int> States();

    // KoraScheduler run to its end on this bus.
    ProcessResult Run(const std::vector<std::string>& arguments);

    std::string DataFile(const std::string& name) const;
    std::string ConfigFile(const std::string& name) const;
    std::string SchedulePath() const { return DataFile("KoraScheduler.tvpi"); }
    void WriteSchedule(const CItemArray& items);
    CItemArray ReadSchedule();

    // Polls until `condition` holds; false after `seconds`.
    static bool WaitFor(const std::function<bool()>& condition, double seconds = 10);
    // The calls the stand-in logged, without times.
    bool WaitForCalls(std::size_t count, double seconds = 10);

    // A local time with whole seconds as the scheduler sees it (UTC here).
    static COleDateTime LocalTime(std::time_t epochSeconds);
    // strftime of a time in UTC (the scheduler's local time here).
    static std::string UtcText(std::time_t seconds, const char* format);
    // An event file's times for this start and end: programme-guide times, local time
    // less the default offset of 2 hours.
    static void SetGuideTimes(EventFileText& event, std::time_t start, std::time_t end);

    ScopedEnvironment m_env;
    pid_t m_scheduler = -1;
    std::string m_program = kProgram; // what StartScheduler starts
};

} // namespace kora::test
