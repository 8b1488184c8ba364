#include "recording/sources/StreamSources.h"

#include "recording/sources/ChildStreamCopy.h"
#include "recording/sources/HttpStreamCopy.h"
#include "recording/sources/PlainHttpStreamCopy.h"

#include <QStringList>
#include <QUrl>

namespace kora::recording {
namespace {

enum class Via { none, network, ffmpeg, dvbv5zap };

QUrl UrlOf(const Channel& channel) {
    return QUrl(QString::fromStdString(channel.address));
}

bool KnownScheme(const QString& scheme) {
    for (const char* known : {"http", "https", "rtsp", "rtsps", "rtp", "udp"}) {
        if (scheme == QLatin1String(known)) {
            return true;
        }
    }
    return false;
}

Via ViaOf(const Channel& channel) {
    if (channel.source == ChannelSource::dvb) {
        return channel.address.empty() || channel.file.empty() ? Via::none : Via::dvbv5zap;
    }
    const QUrl url = UrlOf(channel);
    const QString scheme = url.scheme().toLower();
    // udp://@:1234 and rtp://@:5004 listen on every address; the others need a server.
    if (!url.isValid() || !KnownScheme(scheme) ||
        (url.host().isEmpty() && scheme != QLatin1String("udp") &&
         scheme != QLatin1String("rtp"))) {
        return Via::none;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // A playlist of segments: ffmpeg follows it and joins them.
        return url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) ? Via::ffmpeg
                                                                                : Via::network;
    }
    return Via::ffmpeg;
}

QStringList FfmpegArguments(const Channel& channel) {
    const QUrl url = UrlOf(channel);
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                             QStringLiteral("-loglevel"), QStringLiteral("error"),
                             // Little probing, so that the first seconds reach the file.
                             QStringLiteral("-probesize"), QStringLiteral("1000000"),
                             QStringLiteral("-analyzeduration"), QStringLiteral("1000000")};
    if (url.scheme().startsWith(QLatin1String("rtsp"), Qt::CaseInsensitive)) {
        // UDP from a server on the internet rarely gets through a router.
        arguments << QStringLiteral("-rtsp_transport") << QStringLiteral("tcp");
    }
    // The address as it was written: ffmpeg reads options from some URLs' queries.
    arguments << QStringLiteral("-i")
              << QString::fromStdString(channel.address)
              // Every stream as it is; a data stream ffmpeg has no name for is left out
              // rather than ending the recording.
              << QStringLiteral("-map") << QStringLiteral("0") << QStringLiteral("-ignore_unknown")
              << QStringLiteral("-c") << QStringLiteral("copy") << QStringLiteral("-f")
              << QStringLiteral("mpegts") << QStringLiteral("pipe:1");
    return arguments;
}

} // namespace

std::optional<QString> WhyNotRecordable(const Channel& channel) {
    if (ViaOf(channel) != Via::none) {
        return std::nullopt;
    }
    if (channel.source == ChannelSource::dvb) {
        return QStringLiteral("the DVB channel has no section name or channel file for "
                              "dvbv5-zap.");
    }
    const QString scheme = UrlOf(channel).scheme().toLower();
    const QString kinds = QStringLiteral("kora-recorder records http, https, HLS (.m3u8), rtsp, "
                                         "rtsps, rtp and udp streams and DVB channels.");
    if (scheme.isEmpty() || !UrlOf(channel).isValid() || KnownScheme(scheme)) {
        return QStringLiteral("its address is not a stream's URL; ") + kinds;
    }
    return scheme + QStringLiteral(": streams cannot be recorded; ") + kinds;
}

std::unique_ptr<StreamCopy> MakeStreamCopy(const Channel& channel, const RecorderSettings& settings,
                                           QNetworkAccessManager& network, int fd) {
    switch (ViaOf(channel)) {
    case Via::network:
        if (UrlOf(channel).scheme().toLower() == QLatin1String("http")) {
            return std::make_unique<PlainHttpStreamCopy>(UrlOf(channel), fd);
        }
        return std::make_unique<HttpStreamCopy>(network, UrlOf(channel), fd);
    case Via::ffmpeg:
        return std::make_unique<ChildStreamCopy>(QStringLiteral("ffmpeg"), FfmpegArguments(channel),
                                                 UrlOf(channel).toString(QUrl::RemovePassword), fd);
    case Via::dvbv5zap: {
        const QString section = QString::fromStdString(channel.address);
        const QString adapter = QString::number(settings.adapter);
        // -o - writes to standard output; -p adds the service's PAT and PMT so that the
        // file plays (only its video and audio PIDs would come otherwise). Not -P: that
        // is the whole multiplex, other channels included. "--": a name may begin with -.
        return std::make_unique<ChildStreamCopy>(
            QStringLiteral("dvbv5-zap"),
            QStringList{QStringLiteral("-c"), QString::fromStdString(channel.file),
                        QStringLiteral("-a"), adapter, QStringLiteral("-o"), QStringLiteral("-"),
                        QStringLiteral("-p"), QStringLiteral("--"), section},
            section + QStringLiteral(" (DVB adapter ") + adapter + QLatin1Char(')'), fd);
    }
    case Via::none:
        break;
    }
    return nullptr;
}

} // namespace kora::recording
