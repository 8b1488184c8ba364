#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kora {

class AwakeGuard;
class ConflictWatch;
class IFrontEnd;
class IMessageSink;
class IProfile;
class OutcomeKeeper;
class RecorderOutcomes;
class PowerGuard;
class ScheduleEngine;

// What keeps a recording from going missing, around the running engine: the machine kept
// awake and woken in time (logind on the system bus, the wake alarm), overlapping events
// found and told, and missed, failed and interrupted recordings noted in the journal and
// told. None of it changes an event.
class Reliability : public QObject {
    Q_OBJECT

public:
    // `systemBus` may be unconnected (logind is then said to be missing, once).
    // The warnings that the machine cannot be kept awake or woken are told once, ever:
    // `profile` keeps that they were ("LogindWarningShown", "WakeWarningShown").
    // `sessionBus` carries what the recorder says of its recordings.
    Reliability(ScheduleEngine& engine, IFrontEnd& frontEnd, IProfile& profile,
                const QDBusConnection& systemBus, const QDBusConnection& sessionBus,
                QObject* parent = nullptr);
    ~Reliability() override;

    // At start, before the first tick: the summary of recordings missed while the
    // scheduler was not running (empty when none).
    QString StartupSummary();
    // The start is complete (the names are on the bus, the clock runs, the window is
    // there): the warnings held back until now are told, as notifications, never as
    // boxes that would wait for a click.
    void Started();

    const ConflictWatch& Conflicts() const { return *m_conflicts; }
    AwakeGuard& Awake() { return *m_awake; }

    static QString PolkitHint();

private:
    void GoingDown(bool sleep);
    // Tells the warning unless the profile says it was told before, and notes that it
    // was; before the start is complete, it waits for Started.
    void WarnOnce(const char* value, const QString& summary, const QString& body);

    ScheduleEngine& m_engine;
    IFrontEnd& m_frontEnd;
    IProfile& m_profile;
    std::unique_ptr<PowerGuard> m_power;
    std::unique_ptr<AwakeGuard> m_awake;
    std::unique_ptr<ConflictWatch> m_conflicts;
    std::unique_ptr<OutcomeKeeper> m_outcomes;
    std::unique_ptr<RecorderOutcomes> m_recorder;
    bool m_started = false;
    std::vector<std::function<void()>> m_held;
};

} // namespace kora
