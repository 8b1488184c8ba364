#pragma once

#include "core/guide/ChannelMatch.h"

#include <string>
#include <utility>
#include <vector>

namespace kora {

class IProfile;

// The programme guide's settings in the scheduler's profile:
// - [Guide] Files: XMLTV files read besides those of the guide folder, separated by ";";
// - [GuideChannels] <XMLTV channel id>=TSID,SID: the user's correction of which recorder
//   channel a guide channel is ("0,0": not recorded). In the key, the characters the
//   profile gives a meaning ("%", "/", "\", "=", ";", "#", space) are written %XX.
// A value that cannot be read counts as not there.
class GuideSettings {
public:
    // $XDG_CONFIG_HOME/Koravia/guide.
    static std::string Folder();
    // The guide folder's files (by name, hidden ones and backups left out), then Files.
    static std::vector<std::string> Files(IProfile& profile);
    // The corrections for these XMLTV channel ids.
    static guide::ChannelMatch::Corrections Corrections(IProfile& profile,
                                                        const std::vector<std::string>& ids);
    static void SetCorrection(IProfile& profile, const std::string& id,
                              std::pair<int, int> numbers);
    static void RemoveCorrection(IProfile& profile, const std::string& id);
    static std::string Key(const std::string& id);
};

} // namespace kora
