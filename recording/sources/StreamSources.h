#pragma once

#include "recording/RecorderSettings.h"
#include "recording/channels/Channel.h"
#include "recording/sources/StreamCopy.h"

#include <memory>
#include <optional>

#include <QString>

class QNetworkAccessManager;

namespace kora::recording {

// Which copy records a channel:
//   http streams                 read from their socket (PlainHttpStreamCopy);
//   https streams                copied over QtNetwork (HttpStreamCopy);
//   HLS (an http(s) .m3u8 URL),
//   rtsp, rtsps, rtp and udp     ffmpeg, copying every stream as it is into MPEG-TS;
//   DVB channels                 dvbv5-zap, on the settings' adapter.
// Nothing is encoded again: what is recorded is what was sent.

// Why a channel cannot be recorded (for the user, without the channel's name), or nothing.
std::optional<QString> WhyNotRecordable(const Channel& channel);

// The copy that records `channel` into `fd` (-1: into memory until WriteTo), not started;
// nullptr when WhyNotRecordable has a reason.
std::unique_ptr<StreamCopy> MakeStreamCopy(const Channel& channel, const RecorderSettings& settings,
                                           QNetworkAccessManager& network, int fd);

} // namespace kora::recording
