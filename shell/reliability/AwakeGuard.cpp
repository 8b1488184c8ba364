#include "shell/reliability/AwakeGuard.h"

#include "core/CKoraSchedulerDoc.h"
#include "shell/reliability/PowerGuard.h"
#include "store/AtomicFileWriter.h"
#include "store/CSfxRecordingOptions.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <limits>
#include <span>

namespace kora {

AwakeGuard::AwakeGuard(CKoraSchedulerDoc& doc, CSfxRecordingOptions& options, PowerGuard& power,
                       std::string wakeupFile, QObject* parent)
    : QObject(parent), m_doc(doc), m_options(options), m_power(power),
      m_wakeupFile(std::move(wakeupFile)) {}

std::optional<std::int64_t> AwakeGuard::UtcOf(const COleDateTime& local) {
    std::tm tm;
    if (!local.GetAsTm(tm)) { // tm_isdst -1: the time zone's rules decide
        return std::nullopt;
    }
    const std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

QString AwakeGuard::Reason(const std::string& title, const std::string& station,
                           const COleDateTime& end, int others) {
    SYSTEMTIME parts;
    const QString until = end.GetAsSystemTime(parts)
                              ? QStringLiteral("%1:%2")
                                    .arg(parts.wHour, 2, 10, QLatin1Char('0'))
                                    .arg(parts.wMinute, 2, 10, QLatin1Char('0'))
                              : tr("its end");
    QString reason =
        tr("Recording \"%1\" on %2 until %3")
            .arg(QString::fromStdString(title), QString::fromStdString(station), until);
    if (others > 0) {
        reason += tr(" and %n more", nullptr, others);
    }
    return reason;
}

std::array<std::int64_t, 3> AwakeGuard::ZoneProbe(std::int64_t nowUtc) {
    // Now, and midwinter and midsummer of this year, as local times read back: a new zone
    // or new rules move at least one of them.
    std::array<std::int64_t, 3> probe{};
    const std::time_t now = static_cast<std::time_t>(nowUtc);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return probe;
    }
    probe[0] = local.tm_gmtoff;
    for (const int month : {0, 6}) {
        std::tm day{};
        day.tm_year = local.tm_year;
        day.tm_mon = month;
        day.tm_mday = 15;
        day.tm_hour = 12;
        day.tm_isdst = -1;
        probe[month == 0 ? 1 : 2] = static_cast<std::int64_t>(std::mktime(&day));
    }
    return probe;
}

bool AwakeGuard::Counts(EventStatus status) {
    return status != EventStatus::expired && status != EventStatus::off;
}

bool AwakeGuard::Moments::HasTimesOf(const CItem& event) const {
    // Bit for bit and with the validity: a value that reads as equal may not be the same.
    const auto same = [](const COleDateTime& a, const COleDateTime& b) {
        return a.m_status == b.m_status &&
               std::bit_cast<std::uint64_t>(a.m_dt) == std::bit_cast<std::uint64_t>(b.m_dt);
    };
    return same(localStart, event.m_dtStart) && same(localEnd, event.m_dtEnd);
}

void AwakeGuard::RefreshMoments(std::int64_t nowUtc) {
    bool zoneMoved = false;
    if (nowUtc / 60 != m_zoneMinute) {
        m_zoneMinute = nowUtc / 60;
        tzset(); // read the zone anew: it may have been changed under the running program
        const std::array<std::int64_t, 3> zone = ZoneProbe(nowUtc);
        zoneMoved = zone != m_zone;
        m_zone = zone;
    }
    if (!zoneMoved && m_momentsMade && m_momentsRevision == m_doc.Revision()) {
        return;
    }
    const ScheduleItems items = m_doc.Items();
    std::span<const StateMove> moves;
    if (!zoneMoved && m_momentsMade && m_doc.StateMovesSince(m_momentsRevision, moves)) {
        // Only states moved (the clock's moves, Turn Off): the answer changes only where an
        // event starts or stops counting, not for "on" to "active" or "off" to "expired".
        for (const StateMove& move : moves) {
            Moments& moments = m_moments[move.position];
            const EventStatus status = items[move.position]->m_nStatus;
            if (Counts(moments.status) != Counts(status)) {
                m_answer.valid = false;
            }
            moments.status = status;
        }
        m_momentsRevision = m_doc.Revision();
        return;
    }
    m_answer.valid = false;
    if (!zoneMoved && m_momentsMade && items.size() == m_moments.size()) {
        // Mostly a state moved: the same events with the same times keep their moments,
        // and nothing needs to be made.
        std::size_t index = 0;
        while (index < items.size() && m_moments[index].item == items[index] &&
               m_moments[index].HasTimesOf(*items[index])) {
            m_moments[index].status = items[index]->m_nStatus;
            ++index;
        }
        if (index == items.size()) {
            m_momentsRevision = m_doc.Revision();
            return;
        }
    }
    // An added or removed event leaves the others where they were: their moments are
    // taken over instead of being worked out again.
    std::vector<Moments> before;
    before.swap(m_moments);
    if (zoneMoved) {
        before.clear();
    }
    m_moments.reserve(items.size());
    std::size_t cursor = 0;
    for (const CItem* item : items) {
        if (cursor < before.size() && before[cursor].item != item) {
            // Something was removed: look for this event a little further on (a schedule
            // read anew has no event in common, and is not searched through for each).
            const std::size_t last = std::min(before.size(), cursor + kLookAhead);
            std::size_t ahead = cursor;
            while (ahead < last && before[ahead].item != item) {
                ++ahead;
            }
            if (ahead < last) {
                cursor = ahead;
            }
        }
        if (cursor < before.size() && before[cursor].item == item &&
            before[cursor].HasTimesOf(*item)) {
            m_moments.push_back(before[cursor]);
            m_moments.back().status = item->m_nStatus;
            ++cursor;
            continue;
        }
        Moments moments{item, item->m_dtStart, item->m_dtEnd, 0, 0, item->m_nStatus, false};
        const auto start = UtcOf(item->m_dtStart);
        const auto end = UtcOf(item->m_dtEnd);
        if (start && end) {
            moments.start = *start;
            moments.end = *end;
            moments.known = true;
        }
        m_moments.push_back(moments);
    }
    m_momentsRevision = m_doc.Revision();
    m_momentsMade = true;
}

void AwakeGuard::Update(std::int64_t nowUtc) {
    RefreshMoments(nowUtc);
    const std::int64_t lead = m_options.WakeLeadSeconds();
    // Due from the recording's start, which the padding brings forward, until its end.
    const Padding padding = m_options.TimePadding();
    if (!m_answer.valid || m_answer.lead != lead || !(m_answer.padding == padding) ||
        nowUtc < m_answer.from || nowUtc >= m_answer.until) {
        FindAnswer(nowUtc, lead, padding);
        Apply();
    } else if (m_renew) {
        Apply();
    }
}

void AwakeGuard::FindAnswer(std::int64_t nowUtc, std::int64_t lead, const Padding& padding) {
    const CItem* dueFirst = nullptr;
    int dueOthers = 0;
    std::int64_t dueFirstStart = 0;
    std::int64_t next = 0;
    // The answer holds until the clock reaches a start less the lead or an end to come.
    std::int64_t until = std::numeric_limits<std::int64_t>::max();
    for (const Moments& moments : m_moments) {
        if (!moments.known || !Counts(moments.status)) {
            continue;
        }
        const std::int64_t start = moments.start - padding.startEarlySeconds;
        const std::int64_t end = moments.end + padding.endLateSeconds;
        if (end <= start) {
            continue;
        }
        if (end > nowUtc) {
            until = std::min(until, end);
        }
        if (start - lead > nowUtc) {
            until = std::min(until, start - lead);
        }
        if (end <= nowUtc) {
            continue;
        }
        if (start - lead <= nowUtc) {
            if (dueFirst == nullptr || start < dueFirstStart) {
                dueOthers += dueFirst != nullptr ? 1 : 0;
                dueFirst = moments.item;
                dueFirstStart = start;
            } else {
                ++dueOthers;
            }
        } else if (next == 0 || start - lead < next) {
            next = start - lead;
        }
    }
    m_answer.reason.reset();
    if (dueFirst != nullptr) {
        m_answer.reason =
            Reason(dueFirst->m_strTitle, dueFirst->m_strStation, dueFirst->m_dtEnd, dueOthers);
    }
    m_answer.next = next;
    m_answer.from = nowUtc;
    m_answer.until = until;
    m_answer.lead = lead;
    m_answer.padding = padding;
    m_answer.valid = true;
}

void AwakeGuard::Apply() {
    if (m_answer.reason != m_dueReason || m_renew) {
        m_renew = false;
        m_dueReason = m_answer.reason;
        m_power.SetDue(m_dueReason);
    }
    const qint64 next = m_answer.next;
    if (next != m_nextWakeup) {
        m_nextWakeup = next;
        if (!m_wakeupFile.empty()) {
            AtomicFileWriter::Write(m_wakeupFile, std::to_string(next) + "\n");
        }
        std::string why;
        // Only a wake-up to come is worth asking the platform for (0 clears an alarm set).
        if (!m_alarmRefused && (next > 0 || m_alarmSet)) {
            if (m_alarm.Arm(next, why)) {
                m_alarmSet = next > 0;
            } else {
                m_alarmRefused = true;
                emit wakeRefused(QString::fromStdString(why));
            }
        }
        emit nextWakeupChanged(next);
    }
}

void AwakeGuard::Renew() {
    m_renew = true;
}

} // namespace kora
