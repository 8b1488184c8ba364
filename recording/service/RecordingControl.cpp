#include "recording/service/RecordingControl.h"

#include "core/PrintableText.h"
#include "recording/files/RecordingName.h"
#include "recording/sources/StreamSources.h"

#include <ostream>
#include <sys/statvfs.h>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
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
};

RecordingControl::RecordingControl(RecorderSettings settings, ChannelList channels,
                                   QNetworkAccessManager& network, std::ostream& log,
                                   QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_channels(std::move(channels)),
      m_network(network), m_log(log) {}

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
    return std::nullopt;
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
        once(Text(channel->name) + QStringLiteral(" (") + Text(channel->address) +
             QStringLiteral("): ") + why);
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
    EndRecording(); // the last posted event wins
    return StartRecording(*m_chosen);
}

std::string RecordingControl::Folder() const {
    if (!m_settings.folder.empty()) {
        return m_settings.folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString() +
           "/KoraScheduler";
}

std::optional<QString> RecordingControl::StartRecording(const Channel& channel) {
    if (const std::optional<QString> why = WhyNotRecordable(channel)) {
        return Text(channel.name) + QStringLiteral(": ") + *why;
    }
    const std::string folder = Folder();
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
    const QDateTime now = QDateTime::currentDateTime();
    RecordingName::Fields fields;
    fields.station = channel.name;
    fields.channel = channel.name;
    fields.title = "Recording";
    fields.date = now.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    fields.time = now.toString(QStringLiteral("HH-mm")).toStdString();
    fields.transportStreamId = channel.transportStreamId;
    fields.serviceId = channel.serviceId;
    std::string error;
    auto recording = std::make_unique<Recording>();
    recording->channel = &channel;
    recording->file = RecordingFile::Create(
        folder, RecordingName::Make(m_settings.fileNameTemplate, fields), error);
    if (!recording->file) {
        return Text(error);
    }
    if (m_prepared != nullptr && m_preparedFor == &channel) {
        recording->copy.reset(std::exchange(m_prepared, nullptr));
        m_preparedFor = nullptr;
        recording->copy->disconnect(this);
        recording->copy->WriteTo(recording->file->Descriptor());
    } else {
        recording->copy =
            MakeStreamCopy(channel, m_settings, m_network, recording->file->Descriptor());
        recording->copy->Start();
    }
    StreamCopy* copy = recording->copy.get();
    connect(copy, &StreamCopy::dropped, this, [this, copy](const QString& why) {
        m_log << "kora-recorder: " << PrintableText::Of(copy->Source().toStdString())
              << " stopped (" << PrintableText::Of(why.toStdString()) << "); connecting again\n";
    });
    connect(copy, &StreamCopy::failed, this, [this, copy](const QString& why) {
        m_log << "kora-recorder: writing the recording failed ("
              << PrintableText::Of(why.toStdString()) << "); what was recorded is kept\n";
        // Not within the copy's own signal: ending the recording deletes it.
        QTimer::singleShot(0, this, [this, copy] {
            if (m_recording && m_recording->copy.get() == copy) {
                EndRecording();
            }
        });
    });
    m_log << "kora-recorder: recording " << PrintableText::Of(channel.name) << " into "
          << PrintableText::Of(recording->file->PartPath()) << "\n";
    m_recording = std::move(recording);
    return std::nullopt;
}

void RecordingControl::EndRecording() {
    if (!m_recording) {
        return;
    }
    const std::unique_ptr<Recording> recording = std::move(m_recording);
    recording->copy->Stop();
    std::string error;
    const auto named = recording->file->Finish(error);
    if (!named) {
        m_log << "kora-recorder: " << PrintableText::Of(error) << "\n";
        return;
    }
    m_log << "kora-recorder: recorded " << PrintableText::Of(*named) << " ("
          << recording->copy->Bytes() << " bytes, " << recording->copy->Gaps().size() << " gaps)\n";
}

} // namespace kora::recording
