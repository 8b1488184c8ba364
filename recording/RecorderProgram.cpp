#include "recording/RecorderProgram.h"

#include "core/PrintableText.h"
#include "recording/ChannelReport.h"
#include "recording/HandRecording.h"
#include "recording/RecorderOptions.h"
#include "recording/RecorderSettings.h"
#include "recording/channels/ChannelList.h"
#include "recording/service/RecorderService.h"

#include <ostream>

namespace kora::recording {

int RecorderProgram::Run(const std::vector<std::string>& arguments, std::ostream& out,
                         std::ostream& err) {
    const RecorderOptions options = RecorderOptions::Parse(arguments);
    if (!options.error.empty()) {
        err << "kora-recorder: " << options.error << "\n";
        return 2;
    }
    switch (options.mode) {
    case RecorderOptions::Mode::help:
        out << RecorderOptions::Usage();
        return 0;
    case RecorderOptions::Mode::version:
        out << "kora-recorder " KORA_VERSION "\n";
        return 0;
    case RecorderOptions::Mode::channels: {
        const RecorderSettings settings = RecorderSettings::Load();
        const ChannelList list = ChannelList::Read(settings.AllChannelFiles());
        out << ChannelReport::Text(list, settings.channelFolder, settings.settingsPath)
            << "Recordings go to " << PrintableText::Of(settings.RecordingFolderTold()) << ".\n";
        return list.Channels().empty() ? 1 : 0;
    }
    case RecorderOptions::Mode::record:
        return HandRecording::Run(options, RecorderSettings::Load(), out, err);
    case RecorderOptions::Mode::serve:
        break;
    }
    return RecorderService::Run(RecorderSettings::Load(), err);
}

} // namespace kora::recording
