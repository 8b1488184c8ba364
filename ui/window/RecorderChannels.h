#pragma once

#include "recording/channels/Channel.h"

#include <vector>

namespace kora {

// The channels the recorder knows, read from its own channel files (its channel folder
// and those its settings name) as it reads them. Files that cannot be read give no
// channels; what they hold is the recorder's to report.
class RecorderChannels {
public:
    static std::vector<recording::Channel> Load();
};

} // namespace kora
