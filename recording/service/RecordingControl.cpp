#include "recording/service/RecordingControl.h"

#include "core/PrintableText.h"
#include "recording/files/RecordingName.h"
#include "recording/sources/StreamSources.h"

#include <algorithm>
#include <ostream>
#include <sys/statvfs.h>

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace kora::recording {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(PrintableText::Of(text));
}

} // namespace

struct RecordingControl::Recording {
    const Channel* channel = nullptr;
    std::optional<RecordingFile> file;
    std::unique_ptr<StreamCopy> copy;
    qint64 startedMs = 0;
    std::optional<ScheduledEvent> event;
};

RecordingControl::RecordingControl(RecorderSettings settings, ChannelList channels,
                                   QNetworkAccessManager& network, std::ostream& log,
                                   QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_channels(std::move(channels)),
      m_network(network), m_log(log) {
    m_safetyNet.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: hours early for a long recording.
    m_safetyNet.setTimerType(Qt::PreciseTimer);
    connect(&m_safetyNet, &QTimer::timeout, this, [this] {
        if (!m_recording) {
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() < m_safetyDeadlineMs) {
            ArmSafetyNet(); // early (a wait longer than one timer's, or the clock was set back)
            return;
        }
        const qint64 longest = qint64{m_settings.longestHours} * 3600 * 1000;
        QString why;
        if (QDateTime::currentMSecsSinceEpoch() - m_recording->startedMs >= longest) {
            why = QStringLiteral("it reached %1 hours, the longest a recording may last "
                                 "(LongestHours)")
                      .arg(m_settings.longestHours);
        } else {
            why = QStringLiteral("no end call came by %1, %2 minutes after the event's end "
                                 "(GraceMinutes, and the scheduler's EndLateMinutes)")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm")))
                      .arg(m_settings.graceMinutes + RecorderSettings::SchedulerEndLateMinutes());
        }
        m_log << "kora-recorder: the recording ends by itself: " << why.toStdString() << "\n";
        EndRecording(why);
    });
}

RecordingControl::~RecordingControl() {
    EndRecording();
    delete m_prepared;
}

std::optional<QString> RecordingControl::Tune(int transportStreamId, int serviceId) {
    const Channel* channel = m_channels.Find(transportStreamId, serviceId);
    if (channel == nullptr) {
        QString files;
        for (const std::string& file : m_channels.Files()) {
            files += (files.isEmpty() ? QString() : QStringLiteral(", ")) + Text(file);
        }
        return QStringLiteral("No channel has the numbers %1,%2 (searched: %3). Add it to a "
                              "channel file; kora-recorder --channels lists them.")
            .arg(transportStreamId)
            .arg(serviceId)
            .arg(files.isEmpty() ? QStringLiteral("no channel files") : files);
    }
    m_chosen = channel;
    LookUp(*channel);
    return std::nullopt;
}

void RecordingControl::LookUp(const Channel& channel) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_lookup || (m_askedFor == &channel && now - m_askedMs < kAskAgainMs)) {
        return;
    }
    m_askedFor = &channel;
    m_askedMs = now;
    QPointer<RecordingControl> self(this);
    m_lookup(channel.transportStreamId, channel.serviceId,
             [self, channel = &channel](std::optional<ScheduledEvent> event) {
                 if (self && event) {
                     self->Learned(channel, *event);
                 }
             });
}

void RecordingControl::Learned(const Channel* channel, const ScheduledEvent& event) {
    m_eventFor = channel;
    m_event = event;
    if (m_recording && m_recording->channel == channel) {
        m_recording->event = event;
        m_recording->file->Rename(NameFor(*channel, event));
        ArmSafetyNet();
    }
}

std::string RecordingControl::NameFor(const Channel& channel,
                                      const std::optional<ScheduledEvent>& event) const {
    const QDateTime start =
        event ? QDateTime::fromMSecsSinceEpoch(event->startMs) : QDateTime::currentDateTime();
    RecordingName::Fields fields;
    // Without the scheduler's word the channel names the recording.
    fields.station = event ? event->station : channel.name;
    fields.title = event ? event->title : channel.name;
    fields.channel = channel.name;
    fields.date = start.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    fields.time = start.toString(QStringLiteral("HH-mm")).toStdString();
    fields.transportStreamId = channel.transportStreamId;
    fields.serviceId = channel.serviceId;
    return RecordingName::Make(m_settings.fileNameTemplate, fields);
}

void RecordingControl::ArmSafetyNet() {
    if (!m_recording) {
        return;
    }
    qint64 deadline = m_recording->startedMs + qint64{m_settings.longestHours} * 3600 * 1000;
    if (m_recording->event) {
        const qint64 after =
            qint64{m_settings.graceMinutes + RecorderSettings::SchedulerEndLateMinutes()} * 60000;
        deadline = std::min(deadline, m_recording->event->endMs + after);
    }
    m_safetyDeadlineMs = deadline;
    const qint64 wait = deadline - QDateTime::currentMSecsSinceEpoch();
    m_safetyNet.start(static_cast<int>(std::clamp<qint64>(wait, 0, qint64{48} * 3600 * 1000)));
}

void RecordingControl::Prepare(std::function<void(std::optional<QString>)> done) {
    if (m_chosen == nullptr) {
        done(QStringLiteral("No channel is chosen: the tune call comes first."));
        return;
    }
    if ((m_recording && m_recording->channel == m_chosen) || m_preparedFor == m_chosen) {
        done(std::nullopt); // flowing already
        return;
    }
    if (const std::optional<QString> why = WhyNotRecordable(*m_chosen)) {
        done(Text(m_chosen->name) + QStringLiteral(": ") + *why);
        return;
    }
    delete std::exchange(m_prepared, nullptr);
    m_preparedFor = m_chosen;
    StreamCopy* copy = MakeStreamCopy(*m_chosen, m_settings, m_network, -1).release();
    m_prepared = copy;
    const Channel* channel = m_chosen;
    auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    const auto once = [answer](std::optional<QString> result) {
        if (*answer) {
            std::exchange(*answer, nullptr)(std::move(result));
        }
    };
    const auto fail = [this, copy, channel, once](const QString& why) {
        // The reason may be a server's words (an HTTP status line).
        once(Text(channel->name) + QStringLiteral(" (") + Text(channel->address) +
             QStringLiteral("): ") + Text(why.toStdString()));
        if (m_prepared == copy) {
            m_prepared = nullptr;
            m_preparedFor = nullptr;
            copy->Stop();
            copy->deleteLater();
        }
    };
    connect(copy, &StreamCopy::firstBytes, this, [once] { once(std::nullopt); });
    connect(copy, &StreamCopy::dropped, this, [copy, fail](const QString& why) {
        if (copy->Bytes() == 0) {
            fail(why);
        }
    });
    QTimer::singleShot(kPrepareWaitMs, copy, [copy, fail] {
        if (copy->Bytes() == 0) {
            fail(QStringLiteral("no data within %1 s").arg(kPrepareWaitMs / 1000));
        }
    });
    copy->Start();
}

std::optional<QString> RecordingControl::Record(bool on) {
    if (!on) {
        EndRecording();
        return std::nullopt;
    }
    if (m_chosen == nullptr) {
        return QStringLiteral("No channel is chosen: the tune call comes first.");
    }
    if (m_recording && m_recording->channel == m_chosen) {
        return std::nullopt; // the same event posted again: the same file goes on
    }
    if (m_recording) { // the last posted event wins
        EndRecording(QStringLiteral("the scheduler asked for another channel, ") +
                     Text(m_chosen->name));
    }
    return StartRecording(*m_chosen);
}

std::optional<QString> RecordingControl::StartRecording(const Channel& channel) {
    if (const std::optional<QString> why = WhyNotRecordable(channel)) {
        return Text(channel.name) + QStringLiteral(": ") + *why;
    }
    const std::string folder = m_settings.RecordingFolder();
    QDir().mkpath(QString::fromStdString(folder));
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0) {
        const unsigned long long freeMiB =
            static_cast<unsigned long long>(space.f_bavail) * space.f_frsize / (1024 * 1024);
        if (freeMiB < m_settings.minimumFreeMiB) {
            return QStringLiteral("%1 has only %2 MiB free; recording needs at least %3 MiB "
                                  "(MinimumFreeMiB).")
                .arg(Text(folder))
                .arg(freeMiB)
                .arg(m_settings.minimumFreeMiB);
        }
    }
    std::string error;
    auto recording = std::make_unique<Recording>();
    recording->channel = &channel;
    recording->startedMs = QDateTime::currentMSecsSinceEpoch();
    if (m_eventFor == &channel) {
        recording->event = m_event;
    }
    recording->file = RecordingFile::Create(folder, NameFor(channel, recording->event), error);
    if (!recording->file) {
        return Text(error);
    }
    if (m_prepared != nullptr && m_preparedFor == &channel) {
        recording->copy.reset(std::exchange(m_prepared, nullptr));
        m_preparedFor = nullptr;
        recording->copy->disconnect(this);
        // What came since prepare goes into the file first: the recording began then.
        if (recording->copy->FirstBytesMs() != 0 &&
            recording->copy->Bytes() <= StreamCopy::kHeldBytes) {
            recording->startedMs = std::min(recording->startedMs, recording->copy->FirstBytesMs());
        }
        recording->copy->WriteTo(recording->file->Descriptor());
    } else {
        recording->copy =
            MakeStreamCopy(channel, m_settings, m_network, recording->file->Descriptor());
        recording->copy->Start();
    }
    StreamCopy* copy = recording->copy.get();
    connect(copy, &StreamCopy::dropped, this, [this, copy](const QString& why) {
        m_log << "kora-recorder: " << PrintableText::Of(copy->Source().toStdString())
              << " stopped (" << PrintableText::Of(why.toStdString()) << "); opening it again\n";
    });
    connect(copy, &StreamCopy::failed, this, [this, copy](const QString& why) {
        m_log << "kora-recorder: writing the recording failed ("
              << PrintableText::Of(why.toStdString()) << "); what was recorded is kept\n";
        // Not within the copy's own signal: ending the recording deletes it.
        QTimer::singleShot(0, this, [this, copy, why] {
            if (m_recording && m_recording->copy.get() == copy) {
                EndRecording(QStringLiteral("writing failed: ") + why);
            }
        });
    });
    m_log << "kora-recorder: recording " << PrintableText::Of(channel.name) << " into "
          << PrintableText::Of(recording->file->PartPath()) << "\n";
    m_recording = std::move(recording);
    ArmSafetyNet();
    return std::nullopt;
}

void RecordingControl::EndRecording(const QString& why) {
    if (!m_recording) {
        return;
    }
    m_safetyNet.stop();
    const std::unique_ptr<Recording> recording = std::move(m_recording);
    StreamCopy& copy = *recording->copy;
    copy.Stop();
    const qint64 endMs = QDateTime::currentMSecsSinceEpoch();

    RecordingOutcome outcome;
    outcome.station = QString::fromStdString(recording->event ? recording->event->station
                                                              : recording->channel->name);
    outcome.title = QString::fromStdString(recording->event ? recording->event->title
                                                            : recording->channel->name);
    outcome.transportStreamId = recording->channel->transportStreamId;
    outcome.serviceId = recording->channel->serviceId;
    if (recording->event) {
        outcome.secondsWanted =
            std::max<qint64>(0, (recording->event->endMs - recording->event->startMs) / 1000);
    }
    // Only the part of each gap that lies within this recording (a source opened ahead
    // may have had gaps before it).
    qint64 gapMs = 0;
    for (const StreamCopy::Gap& gap : copy.Gaps()) {
        const qint64 from = std::max(gap.fromMs, recording->startedMs);
        const qint64 until = gap.untilMs == 0 ? endMs : std::min(gap.untilMs, endMs);
        if (until > from) {
            gapMs += until - from;
            ++outcome.gaps;
        }
    }
    outcome.gapSeconds = (gapMs + 500) / 1000;
    QStringList problems;
    if (!why.isEmpty()) {
        problems << why;
    }
    if (copy.Bytes() == 0) {
        // One gap at most: it began with the first failure and never ended. Its reason may
        // be a server's words.
        problems << QStringLiteral("nothing came from ") + Text(copy.Source().toStdString()) +
                        (copy.Gaps().empty()
                             ? QString()
                             : QStringLiteral(" (") + Text(copy.Gaps().front().why.toStdString()) +
                                   QLatin1Char(')'));
    }
    std::string error;
    // A recording that got nothing leaves no file, and names none.
    if (recording->file->DiscardEmpty(error)) {
        m_log << "kora-recorder: nothing was recorded; "
              << PrintableText::Of(recording->file->PartPath()) << " is removed\n";
    } else {
        outcome.secondsRecorded =
            std::max<qint64>(0, (endMs - recording->startedMs - gapMs + 500) / 1000);
        const auto named = error.empty() ? recording->file->Finish(error) : std::nullopt;
        outcome.file = QString::fromStdString(named ? *named : recording->file->PartPath());
        if (!named) {
            m_log << "kora-recorder: " << PrintableText::Of(error) << "\n";
            problems << Text(error);
        } else {
            m_log << "kora-recorder: recorded " << PrintableText::Of(*named) << " (" << copy.Bytes()
                  << " bytes, " << outcome.secondsRecorded << " s, " << outcome.gaps << " gaps)\n";
        }
    }
    outcome.error = problems.join(QStringLiteral("; "));
    emit finished(outcome);
}

} // namespace kora::recording
