/*
 * Reads and writes the guide's profile entries: the extra guide files, and the per-channel
 * recorder corrections keyed by an escaped XMLTV channel id. The corrections are stored as decimal
 * "TSID,SID" text. Every key goes through Key, so writing and reading agree.
 */
#include "ui/guide/GuideSettings.h"

#include "core/EpgTimeText.h"
#include "recording/channels/ChannelList.h"
#include "store/IProfile.h"
#include "store/XdgFolders.h"

#include <cstdio>

namespace kora {
namespace {

constexpr const char* kGuide = "Guide";
constexpr const char* kChannels = "GuideChannels";

} // namespace

std::string GuideSettings::Folder() {
    return XdgFolders::ConfigFolder() + "/Koravia/guide";
}

std::vector<std::string> GuideSettings::Files(IProfile& profile) {
    std::vector<std::string> files = recording::ChannelList::FilesIn(Folder());
    // Splits on ';' and trims spaces only: "a.xml ; ;b.xml;" gives a.xml and b.xml, and the blank
    // and trailing pieces are dropped.
    const std::string named = profile.GetProfileString(kGuide, "Files", "");
    std::size_t from = 0;
    // The bound is <= so the piece after the final ';' is read as well; from then passes the end
    // and the loop stops.
    while (from <= named.size()) {
        std::size_t end = named.find(';', from);
        if (end == std::string::npos) {
            end = named.size();
        }
        std::string file = named.substr(from, end - from);
        const auto first = file.find_first_not_of(' ');
        const auto last = file.find_last_not_of(' ');
        if (first != std::string::npos) {
            files.push_back(file.substr(first, last - first + 1));
        }
        from = end + 1;
    }
    return files;
}

std::string GuideSettings::Key(const std::string& id) {
    std::string key;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters, space, DEL and the profile's special characters become %XX. '%'
        // itself is escaped too, so no id collides with another's escaped form: "a b" gives
        // "a%20b", and "a%20b" gives "a%2520b".
        if (byte <= ' ' || c == '%' || c == '/' || c == '\\' || c == '=' || c == ';' || c == '#' ||
            c == '[' || c == ']' || byte == 0x7F) {
            char escaped[4];
            // The three characters and the terminator fit the four bytes.
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            key += escaped;
        } else {
            key += c;
        }
    }
    return key;
}

guide::ChannelMatch::Corrections GuideSettings::Corrections(IProfile& profile,
                                                            const std::vector<std::string>& ids) {
    guide::ChannelMatch::Corrections corrections;
    for (const std::string& id : ids) {
        const std::string value = profile.GetProfileString(kChannels, Key(id), "");
        const auto comma = value.find(',');
        // A value without a comma is ignored; "12,34" splits at the first comma into 12 and 34.
        if (value.empty() || comma == std::string::npos) {
            continue;
        }
        const std::int32_t tsid =
            EpgTimeText::DecimalValue(std::string_view(value).substr(0, comma));
        const std::int32_t sid =
            EpgTimeText::DecimalValue(std::string_view(value).substr(comma + 1));
        // Both numbers must lie in 0 to 65535, or the entry counts as not there.
        if (tsid >= 0 && tsid <= 65535 && sid >= 0 && sid <= 65535) {
            corrections[id] = {tsid, sid};
        }
    }
    return corrections;
}

void GuideSettings::SetCorrection(IProfile& profile, const std::string& id,
                                  std::pair<int, int> numbers) {
    // Stored as "first,second", the form Corrections reads back.
    std::string value = std::to_string(numbers.first);
    value += ',';
    value += std::to_string(numbers.second);
    profile.WriteProfileString(kChannels, Key(id), value);
}

void GuideSettings::RemoveCorrection(IProfile& profile, const std::string& id) {
    profile.WriteProfileString(kChannels, Key(id), std::nullopt);
}

} // namespace kora
