#include "shell/reliability/AwakeGuard.h"

#include "core/CKoraSchedulerDoc.h"
#include "shell/reliability/PowerGuard.h"
#include "store/AtomicFileWriter.h"
#include "store/CSfxRecordingOptions.h"

#include <ctime>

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
                              : QStringLiteral("its end");
    QString reason =
        QStringLiteral("Recording \"%1\" on %2 until %3")
            .arg(QString::fromStdString(title), QString::fromStdString(station), until);
    if (others > 0) {
        reason += QStringLiteral(" and %1 more").arg(others);
    }
    return reason;
}

void AwakeGuard::Update(std::int64_t nowUtc) {
    const std::int64_t lead = m_options.WakeLeadSeconds();
    // Due from the recording's start, which the padding brings forward, until its end.
    const Padding padding = m_options.TimePadding();
    const CItem* dueFirst = nullptr;
    int dueOthers = 0;
    std::int64_t dueFirstStart = 0;
    std::int64_t next = 0;
    for (const auto& item : m_doc.m_items) {
        if (item->m_nStatus == EventStatus::expired || item->m_nStatus == EventStatus::off) {
            continue;
        }
        auto start = UtcOf(item->m_dtStart);
        auto end = UtcOf(item->m_dtEnd);
        if (!start || !end) {
            continue;
        }
        *start -= padding.startEarlySeconds;
        *end += padding.endLateSeconds;
        if (*end <= *start || *end <= nowUtc) {
            continue;
        }
        if (*start - lead <= nowUtc) {
            if (dueFirst == nullptr || *start < dueFirstStart) {
                dueOthers += dueFirst != nullptr ? 1 : 0;
                dueFirst = item.get();
                dueFirstStart = *start;
            } else {
                ++dueOthers;
            }
        } else if (next == 0 || *start - lead < next) {
            next = *start - lead;
        }
    }
    std::optional<QString> reason;
    if (dueFirst != nullptr) {
        reason = Reason(dueFirst->m_strTitle, dueFirst->m_strStation, dueFirst->m_dtEnd, dueOthers);
    }
    if (reason != m_dueReason || m_renew) {
        m_renew = false;
        m_dueReason = reason;
        m_power.SetDue(reason);
    }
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
