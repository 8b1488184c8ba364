#pragma once

#include "core/guide/GuideData.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kora::guide {

// A channel the recorder can tune, as the caller knows it.
struct RecorderChannel {
    std::string name;
    int transportStreamId = 0;
    int serviceId = 0;
};

// Which recorder channel each guide channel is.
//
// The user's correction for a guide channel's XMLTV id wins: its (transport stream id,
// service id) names the recorder channel, and (0, 0) means the channel is not recorded. A
// correction naming ids the recorder list does not hold still gives them, with an empty
// name. Otherwise the XMLTV id and every display name are compared with the recorder
// channels' names without regard to case (TextFold) and white space at their ends; only
// when no name matches so are spaces and punctuation ignored too, with a trailing "HD", and
// for the id only the part before its first dot ("DasErste.de"): "Das Erste HD" then
// matches "das erste". Among several recorder channels that match alike, the first in the
// recorder's list wins, but in that loose comparison one whose "HD" agrees with the name's
// comes first.
//
// Error contract: nothing here throws but std::bad_alloc.
class ChannelMatch {
public:
    enum class How {
        Correction,  // the user's correction names it
        NotRecorded, // the user's correction (0, 0)
        Name,        // a name or the id, compared without regard to case
        LooseName,   // also without spaces, punctuation and a trailing HD
        None,        // nothing matches
    };
    struct Result {
        std::optional<RecorderChannel> recorder;
        How how = How::None;
    };
    // XMLTV id -> (transport stream id, service id)
    using Corrections = std::map<std::string, std::pair<int, int>>;

    // One result for each guide channel, in the same order.
    static std::vector<Result> Match(const std::vector<GuideChannel>& guideChannels,
                                     const std::vector<RecorderChannel>& recorderChannels,
                                     const Corrections& corrections);
};

} // namespace kora::guide
