#pragma once

#include "core/COleDateTime.h"
#include "core/EventStatus.h"
#include "core/Padding.h"
#include "shell/reliability/WakeAlarm.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

namespace kora {

class CItem;
class CKoraSchedulerDoc;
class CSfxRecordingOptions;
class PowerGuard;

// Keeps the machine awake and wakes it in time: at every tick and change it finds the
// events that are due (from the lead time before the start until the end, neither expired
// nor off) and the next wake-up (the next start minus the lead, of an event still to
// come), each start and end widened by the options' padding. The first keeps logind's
// block inhibitor with a reason that names the recording; the second arms the wake alarm
// where the platform allows it and is written, for a shutdown hook, to the file
// "KoraScheduler.wakeup" beside the schedule.
//
// Every second costs next to nothing while nothing is due: the events' moments in UTC
// are worked out once per revision of the schedule (and again when the time zone's
// answers change, looked at once a minute), and the answer is kept until the clock
// reaches the next moment at which it can change, or goes back before the moment it was
// found at.
class AwakeGuard : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kWakeupFileName = "KoraScheduler.wakeup";

    AwakeGuard(CKoraSchedulerDoc& doc, CSfxRecordingOptions& options, PowerGuard& power,
               std::string wakeupFile, QObject* parent = nullptr);

    // Looks again at the schedule at this time (seconds since 1970 UTC).
    void Update(std::int64_t nowUtc);

    // The next Update takes the inhibitor anew (after a resume).
    void Renew();

    qint64 NextWakeup() const { return m_nextWakeup; }
    const std::optional<QString>& DueReason() const { return m_dueReason; }

    // Seconds since 1970 UTC of a local date-time; nothing when it has none.
    static std::optional<std::int64_t> UtcOf(const class COleDateTime& local);
    // "Recording "Tagesschau" on Das Erste until 20:15", and " and 2 more" when more are due.
    static QString Reason(const std::string& title, const std::string& station,
                          const COleDateTime& end, int others);

signals:
    void nextWakeupChanged(qint64 utcSeconds);
    // The wake alarm cannot be armed here; said once.
    void wakeRefused(const QString& why);

private:
    // One event's moments: its local times as stored and their UTC seconds (unpadded).
    struct Moments {
        // Whether these are the moments of the event's times as they are now (the UTC
        // seconds depend on nothing else but the zone).
        bool HasTimesOf(const CItem& event) const;

        const CItem* item = nullptr;
        COleDateTime localStart;
        COleDateTime localEnd;
        std::int64_t start = 0;
        std::int64_t end = 0;
        EventStatus status = EventStatus::expired; // as of the revision of the moments
        bool known = false;                        // both times have a moment
    };
    // What Update found, and from when until when it holds.
    struct Answer {
        std::optional<QString> reason;
        qint64 next = 0;
        std::int64_t from = 0;
        std::int64_t until = 0;
        std::int64_t lead = 0;
        Padding padding;
        bool valid = false;
    };

    // How far past a removed event the moments of the next are looked for.
    static constexpr std::size_t kLookAhead = 64;

    // Whether an event in this state is looked at (neither expired nor off).
    static bool Counts(EventStatus status);
    // Brings m_moments to the schedule's revision and the time zone of this minute.
    void RefreshMoments(std::int64_t nowUtc);
    void FindAnswer(std::int64_t nowUtc, std::int64_t lead, const Padding& padding);
    void Apply();
    // A few local times' UTC seconds: when they change, so may every event's.
    static std::array<std::int64_t, 3> ZoneProbe(std::int64_t nowUtc);

    CKoraSchedulerDoc& m_doc;
    CSfxRecordingOptions& m_options;
    PowerGuard& m_power;
    std::string m_wakeupFile;
    WakeAlarm m_alarm;
    qint64 m_nextWakeup = -1;
    std::optional<QString> m_dueReason;
    bool m_alarmRefused = false;
    bool m_alarmSet = false;
    bool m_renew = false;
    std::vector<Moments> m_moments;
    std::uint64_t m_momentsRevision = 0;
    bool m_momentsMade = false;
    std::int64_t m_zoneMinute = -1;
    std::array<std::int64_t, 3> m_zone{};
    Answer m_answer;
};

} // namespace kora
