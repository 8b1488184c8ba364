/*
 * Loads the recorder's settings, then reads every channel file they name into one list of
 * channels.
 */
#include "ui/window/RecorderChannels.h"

#include "recording/RecorderSettings.h"
#include "recording/channels/ChannelList.h"

namespace kora {

std::vector<recording::Channel> RecorderChannels::Load() {
    const recording::RecorderSettings settings = recording::RecorderSettings::Load();
    return recording::ChannelList::Read(settings.AllChannelFiles()).Channels();
}

} // namespace kora
