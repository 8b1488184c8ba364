#include "shell/reliability/Reliability.h"

#include "core/IClock.h"
#include "shell/IFrontEnd.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/ConflictWatch.h"
#include "shell/reliability/OutcomeKeeper.h"
#include "shell/reliability/PowerGuard.h"
#include "shell/reliability/RecorderOutcomes.h"
#include "store/IProfile.h"
#include "store/XdgFolders.h"

#include <ctime>

namespace kora {

Reliability::Reliability(ScheduleEngine& engine, IFrontEnd& frontEnd, IProfile& profile,
                         const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                         QObject* parent)
    : QObject(parent), m_engine(engine), m_frontEnd(frontEnd), m_profile(profile),
      m_power(std::make_unique<PowerGuard>(systemBus)),
      m_awake(
          std::make_unique<AwakeGuard>(engine.Document(), engine.RecordingOptions(), *m_power,
                                       XdgFolders::BesideSchedule(AwakeGuard::kWakeupFileName))),
      m_conflicts(std::make_unique<ConflictWatch>(engine.Document(),
                                                  [&engine] { return engine.TimePadding(); })),
      m_outcomes(std::make_unique<OutcomeKeeper>(
          engine, RecordingJournal(XdgFolders::BesideSchedule(RecordingJournal::kFileName)),
          Heartbeat(XdgFolders::BesideSchedule(Heartbeat::kFileName)))),
      m_recorder(std::make_unique<RecorderOutcomes>(sessionBus)) {
    connect(m_recorder.get(), &RecorderOutcomes::finished, m_outcomes.get(),
            &OutcomeKeeper::Recorded);
    connect(&engine, &ScheduleEngine::ticked, m_awake.get(),
            [this](qint64 now) { m_awake->Update(now); });
    connect(m_power.get(), &PowerGuard::goingDown, this, &Reliability::GoingDown);
    connect(m_power.get(), &PowerGuard::resumed, this, [this] { m_awake->Renew(); });
    connect(m_power.get(), &PowerGuard::refused, this, [this](const QString& why) {
        WarnOnce("LogindWarningShown", tr("Cannot keep this computer awake"),
                 tr("Koravia Scheduler cannot keep this computer awake while a recording is "
                    "due, because logind refused: %1. Recordings go on, but the computer may "
                    "sleep or shut down during one. %2")
                     .arg(why, PolkitHint()));
    });
    connect(m_awake.get(), &AwakeGuard::wakeRefused, this, [this](const QString& why) {
        WarnOnce("WakeWarningShown", tr("Waking for recordings"),
                 tr("Koravia Scheduler cannot wake this computer from sleep by itself here "
                    "(%1). Install the shutdown hook from its examples to set the wake-up "
                    "clock.")
                     .arg(why));
    });
    connect(m_conflicts.get(), &ConflictWatch::newConflict, this,
            [this](const QString& summary, const QString& body, const CItem* first) {
                m_frontEnd.Notify({summary, body, false,
                                   QString::fromStdString(first->m_strStation),
                                   first->m_dtStart.m_dt});
            });
    connect(
        m_outcomes.get(), &OutcomeKeeper::tell, this,
        [this](const QString& summary, const QString& body, const QString& station, double start) {
            m_frontEnd.Notify({summary, body, true, station, start});
        });
    m_power->TakeDelay();
}

Reliability::~Reliability() = default;

void Reliability::WarnOnce(const char* value, const QString& summary, const QString& body) {
    if (m_profile.GetProfileInt("Settings", value, 0) != 0) {
        return;
    }
    const auto tell = [this, value, summary, body] {
        if (m_profile.GetProfileInt("Settings", value, 0) != 0) {
            return; // told meanwhile (a warning can come twice before the start ends)
        }
        m_profile.WriteProfileInt("Settings", value, 1);
        IFrontEnd::Notice notice{summary, body, false, {}, 0};
        notice.lasting = true;
        m_frontEnd.Notify(notice);
    };
    if (m_started) {
        tell();
    } else {
        m_held.push_back(tell);
    }
}

void Reliability::Started() {
    m_started = true;
    for (const auto& tell : m_held) {
        tell();
    }
    m_held.clear();
}

QString Reliability::PolkitHint() {
    return tr("An administrator can allow it with a polkit rule such as "
              "49-korascheduler-inhibit.rules (in the source's examples/ folder, or "
              "/usr/share/doc/korascheduler/examples/ where the package is installed) copied "
              "to /etc/polkit-1/rules.d/.");
}

QString Reliability::StartupSummary() {
    return m_outcomes->StartupSummary(static_cast<std::int64_t>(std::time(nullptr)));
}

void Reliability::GoingDown(bool sleep) {
    // Stop a recording cleanly, save, note what was interrupted, then let the machine go.
    const std::vector<CItem> recording = m_engine.PrepareForPowerDown();
    m_outcomes->Interrupted(recording, sleep);
    m_power->ReleaseDelay();
}

} // namespace kora
