#include "recording/HandRecording.h"

#include "core/PrintableText.h"
#include "recording/channels/ChannelList.h"
#include "recording/files/RecordingFile.h"
#include "recording/files/RecordingName.h"
#include "recording/sources/StreamSources.h"

#include <ostream>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

namespace kora::recording {
namespace {

std::string Pair(int transportStreamId, int serviceId) {
    return std::to_string(transportStreamId) + "," + std::to_string(serviceId);
}

std::string Clock(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

} // namespace

int HandRecording::Run(const RecorderOptions& options, const RecorderSettings& settings,
                       std::ostream& out, std::ostream& err) {
    const ChannelList list = ChannelList::Read(settings.AllChannelFiles());
    const Channel* channel = list.Find(options.transportStreamId, options.serviceId);
    if (channel == nullptr) {
        std::string files;
        for (const std::string& file : list.Files()) {
            files += (files.empty() ? "" : ", ") + PrintableText::Of(file);
        }
        err << "kora-recorder: no channel has the numbers "
            << Pair(options.transportStreamId, options.serviceId)
            << " (searched: " << (files.empty() ? std::string("no channel files") : files)
            << "). See kora-recorder --channels.\n";
        return 1;
    }
    if (const std::optional<QString> why = WhyNotRecordable(*channel)) {
        err << "kora-recorder: " << PrintableText::Of(channel->name) << ": "
            << PrintableText::Of(why->toStdString()) << "\n";
        return 1;
    }

    std::string folder = settings.RecordingFolder();
    std::string name;
    if (!options.to.empty()) {
        const QFileInfo to(QString::fromStdString(options.to));
        folder = to.absolutePath().toStdString();
        name = RecordingName::Safe(to.fileName().toStdString());
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        RecordingName::Fields fields;
        fields.station = channel->name;
        fields.channel = channel->name;
        fields.title = "Test";
        fields.date = now.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        fields.time = now.toString(QStringLiteral("HH-mm")).toStdString();
        fields.transportStreamId = channel->transportStreamId;
        fields.serviceId = channel->serviceId;
        name = RecordingName::Make(settings.fileNameTemplate, fields);
        QDir().mkpath(QString::fromStdString(folder));
    }
    std::string error;
    std::optional<RecordingFile> file = RecordingFile::Create(folder, name, error);
    if (!file) {
        err << "kora-recorder: " << PrintableText::Of(error) << "\n";
        return 1;
    }
    err << "kora-recorder: recording " << PrintableText::Of(channel->name) << " ("
        << PrintableText::Of(channel->address) << ") for " << options.seconds << " s into "
        << PrintableText::Of(file->PartPath()) << "\n";

    QNetworkAccessManager network;
    const std::unique_ptr<StreamCopy> source =
        MakeStreamCopy(*channel, settings, network, file->Descriptor());
    StreamCopy& copy = *source;
    QString failure;
    QObject::connect(&copy, &StreamCopy::dropped, [&err](const QString& why) {
        err << "kora-recorder: the source stopped (" << PrintableText::Of(why.toStdString())
            << "); opening it again\n";
    });
    QObject::connect(&copy, &StreamCopy::resumed,
                     [&err] { err << "kora-recorder: the source is back\n"; });
    QObject::connect(&copy, &StreamCopy::failed, [&failure](const QString& why) {
        failure = why;
        QCoreApplication::exit(0);
    });
    // Precise: a coarse timer may end the recording up to 5 % of its length early.
    QTimer::singleShot(options.seconds * 1000, Qt::PreciseTimer, [] { QCoreApplication::exit(0); });
    copy.Start();
    QCoreApplication::exec();
    copy.Stop();

    const auto tellGaps = [&out, &copy] {
        for (const StreamCopy::Gap& gap : copy.Gaps()) {
            out << "gap from " << Clock(gap.fromMs) << " to " << Clock(gap.untilMs) << ": "
                << PrintableText::Of(gap.why.toStdString()) << "\n";
        }
    };
    // A recording that got nothing leaves no file, not even an empty one.
    if (file->DiscardEmpty(error)) {
        tellGaps();
        if (!failure.isEmpty()) {
            err << "kora-recorder: writing " << PrintableText::Of(file->PartPath())
                << " failed: " << PrintableText::Of(failure.toStdString());
        } else {
            // One gap at most: it began with the first failure and never ended.
            err << "kora-recorder: nothing came from " << PrintableText::Of(channel->address)
                << (copy.Gaps().empty()
                        ? " within " + std::to_string(options.seconds) + " s"
                        : " (" + PrintableText::Of(copy.Gaps().front().why.toStdString()) + ")");
        }
        err << "; no file was kept\n";
        return 1;
    }
    const auto named = error.empty() ? file->Finish(error) : std::nullopt;
    if (!named) {
        err << "kora-recorder: " << PrintableText::Of(error) << "\n";
        return 1;
    }
    out << PrintableText::Of(*named) << ": " << copy.Bytes() << " bytes\n";
    tellGaps();
    if (!failure.isEmpty()) {
        err << "kora-recorder: writing " << PrintableText::Of(*named)
            << " failed: " << PrintableText::Of(failure.toStdString()) << "\n";
        return 1;
    }
    return 0;
}

} // namespace kora::recording
