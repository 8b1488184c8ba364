#include "shell/dbus/ScheduleAdaptor.h"

#include "core/PrintableText.h"
#include "shell/EventJson.h"
#include "shell/cli/JournalCommand.h"
#include "shell/dbus/BusArguments.h"
#include "shell/dbus/BusObject.h"
#include "shell/dbus/PacedReplies.h"
#include "shell/dbus/SchedulerBusService.h"
#include "shell/engine/ScheduleEngine.h"
#include "shell/reliability/ConflictWatch.h"

#include <sys/stat.h>

#include <QDBusError>
#include <QDBusMessage>

namespace kora {

ScheduleAdaptor::ScheduleAdaptor(QObject* object, SchedulerBusService& service)
    : QDBusAbstractAdaptor(object), m_service(service) {
    // Nobody is given the old schedule's answers again: their memory goes at once.
    connect(&m_service.Engine(), &ScheduleEngine::scheduleChanged, this, [this] {
        m_listing.reset();
        m_conflicts.reset();
    });
}

bool ScheduleAdaptor::TrayMode() const {
    return m_service.TrayMode();
}

qlonglong ScheduleAdaptor::NextWakeup() const {
    return m_service.NextWakeup();
}

QString ScheduleAdaptor::Conflicts() {
    m_service.NoteCaller(Call().message().service());
    m_service.Replies().Queue(Call(), [this] { return ConflictsText(); });
    return {};
}

QString ScheduleAdaptor::ListEvents() {
    m_service.NoteCaller(Call().message().service());
    m_service.Replies().Queue(Call(), [this] { return Listing(); });
    return {};
}

qulonglong ScheduleAdaptor::Revision() const {
    return m_service.Engine().Revision();
}

bool ScheduleAdaptor::RemoveEvent(const QString& station, double start) {
    m_service.NoteCaller(Call().message().service());
    const auto text = BusArguments::Text(station);
    if (!text) {
        Call().sendErrorReply(QDBusError::InvalidArgs,
                              QStringLiteral("An argument is longer than any event file's value."));
        return false;
    }
    try {
        return m_service.Engine().RemoveListedEvent(*text,
                                                    COleDateTime(start, COleDateTime::valid));
    } catch (const std::exception& error) {
        Call().sendErrorReply(QDBusError::Failed, QString::fromStdString(error.what()));
        return false;
    }
}

QString ScheduleAdaptor::Journal() {
    m_service.NoteCaller(Call().message().service());
    QString why;
    if (!ReadJournal(why)) {
        Call().sendErrorReply(QDBusError::Failed, why);
        return {};
    }
    // The text read now goes out in its turn (shared, not copied): no second look.
    m_service.Replies().Queue(Call(), [journal = *m_journal] { return journal; });
    return {};
}

bool ScheduleAdaptor::ReadJournal(QString& why) {
    const std::string& path = m_service.JournalPath();
    if (path.empty()) { // an automation start keeps no journal
        m_journal = QStringLiteral("{\"outcomes\":[]}");
        return true;
    }
    // The journal is bounded (a few hundred KiB) and read again only when it changed.
    struct stat info {};
    std::string stamp = "none";
    if (::stat(path.c_str(), &info) == 0) {
        stamp = std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
                std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    }
    if (m_journal && stamp == m_journalStamp) {
        return true;
    }
    const JournalCommand::Loaded loaded = JournalCommand::Load(path);
    if (!loaded.why.empty()) {
        why = QStringLiteral("The journal %1 cannot be read: %2")
                  .arg(QString::fromStdString(path), QString::fromStdString(loaded.why));
        m_journal.reset();
        return false;
    }
    m_journal = QString::fromStdString(JournalCommand::Json(loaded.entries));
    m_journalStamp = std::move(stamp);
    return true;
}

bool ScheduleAdaptor::EventTexts(const QString (&given)[8], NewEvent& event) {
    std::string* const values[] = {&event.station, &event.startDate,  &event.startTime,
                                   &event.endDate, &event.endTime,    &event.rfChannel,
                                   &event.title,   &event.description};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto text = BusArguments::Text(given[i]);
        if (!text) {
            Call().sendErrorReply(
                QDBusError::InvalidArgs,
                QStringLiteral("An argument is longer than any event file's value."));
            return false;
        }
        *values[i] = *text;
    }
    return true;
}

bool ScheduleAdaptor::AddEvent(const QString& station, const QString& date, const QString& time,
                               const QString& endDate, const QString& endTime,
                               const QString& rfChannel, const QString& title,
                               const QString& description) {
    m_service.NoteCaller(Call().message().service());
    NewEvent event;
    if (!EventTexts({station, date, time, endDate, endTime, rfChannel, title, description},
                    event)) {
        return false;
    }
    try {
        const ScheduleEngine::NewEventOutcome outcome = m_service.Engine().AddNewEvent(event);
        if (outcome.kind == ScheduleEngine::NewEventOutcome::refused) {
            // Callers are programs: the reply stays in English.
            Call().sendErrorReply(QDBusError::InvalidArgs,
                                  QString::fromStdString(outcome.message.English()));
        }
        return outcome.kind == ScheduleEngine::NewEventOutcome::added;
    } catch (const std::exception& error) {
        Call().sendErrorReply(QDBusError::Failed, QString::fromStdString(error.what()));
        return false;
    }
}

QString ScheduleAdaptor::Verdict(const std::function<ScheduleEngine::NewEventOutcome()>& add,
                                 QString& message) {
    try {
        const ScheduleEngine::NewEventOutcome outcome = add();
        message = QString::fromStdString(PrintableText::Of(outcome.message.English()));
        switch (outcome.kind) {
        case ScheduleEngine::NewEventOutcome::added:
            return QStringLiteral("added");
        case ScheduleEngine::NewEventOutcome::alreadyScheduled:
            return QStringLiteral("alreadyScheduled");
        case ScheduleEngine::NewEventOutcome::refused:
            break;
        }
        return QStringLiteral("refused");
    } catch (const std::exception& error) {
        Call().sendErrorReply(QDBusError::Failed, QString::fromStdString(error.what()));
        return {};
    }
}

QString ScheduleAdaptor::AddLocalEvent(const QString& station, const QString& date,
                                       const QString& time, const QString& endDate,
                                       const QString& endTime, const QString& rfChannel,
                                       const QString& title, const QString& description,
                                       QString& message) {
    m_service.NoteCaller(Call().message().service());
    NewEvent event;
    if (!EventTexts({station, date, time, endDate, endTime, rfChannel, title, description},
                    event)) {
        return {};
    }
    return Verdict([this, &event] { return m_service.Engine().AddLocalEvent(event); }, message);
}

QString ScheduleAdaptor::AddEventFile(const QByteArray& file, QString& message) {
    m_service.NoteCaller(Call().message().service());
    // The reader refuses what is too large for an event file, in its own words.
    return Verdict(
        [this, &file] { return m_service.Engine().AddEventFile(file.toStdString(), "The file"); },
        message);
}

QString ScheduleAdaptor::Listing() {
    const std::uint64_t revision = m_service.Engine().Revision();
    if (!m_listing || m_listingRevision != revision) {
        // As the schedule will stand: a cancel that was answered true is not undone by a
        // list taken while its removal waits behind the recorder.
        m_listing = QString::fromStdString(EventJson::Schedule(
            m_service.Engine().EventsAsTheyWillStand(), &m_service.Engine().Outcomes()));
        m_listingRevision = revision;
    }
    return *m_listing;
}

QString ScheduleAdaptor::ConflictsText() {
    const std::uint64_t revision = m_service.Engine().Revision();
    const ConflictWatch* watch = m_service.Conflicts();
    if (!m_conflicts || m_conflictsRevision != revision || m_conflictsOf != watch) {
        m_conflicts = watch != nullptr ? QString::fromStdString(watch->Json())
                                       : QStringLiteral("{\"conflicts\":[]}");
        m_conflictsRevision = revision;
        m_conflictsOf = watch;
    }
    return *m_conflicts;
}

} // namespace kora
