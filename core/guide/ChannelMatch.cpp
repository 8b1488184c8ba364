#include "core/guide/ChannelMatch.h"

#include "core/Utf8.h"
#include "core/guide/TextFold.h"

#include <unordered_map>

namespace kora::guide {
namespace {

std::string NameKey(std::string_view name) {
    while (!name.empty() && TextFold::IsSpace(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && TextFold::IsSpace(name.back())) {
        name.remove_suffix(1);
    }
    return TextFold::Of(name);
}

// Letters and digits only: ASCII punctuation and spaces, the no-break space and the general
// punctuation block (dashes, quotes) go.
std::string AlphanumericKey(std::string_view name) {
    std::string key;
    Utf8::ForEachCodePoint(TextFold::Of(name), [&key](char32_t cp, std::string_view bytes) {
        const bool asciiKept = (cp >= U'a' && cp <= U'z') || (cp >= U'0' && cp <= U'9');
        const bool otherKept = cp >= 0x80 && cp != 0xA0 && !(cp >= 0x2000 && cp <= 0x206F);
        if (asciiKept || otherKept) {
            key += bytes;
        }
    });
    return key;
}

struct LooseKey {
    std::string key;
    bool hd = false;
};

LooseKey Loose(std::string_view name) {
    LooseKey loose{AlphanumericKey(name), false};
    if (loose.key.size() > 2 && loose.key.ends_with("hd")) {
        loose.key.resize(loose.key.size() - 2);
        loose.hd = true;
    }
    return loose;
}

class RecorderIndex {
public:
    explicit RecorderIndex(const std::vector<RecorderChannel>& channels) : m_channels(channels) {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            m_byName.try_emplace(NameKey(channels[i].name), i);
            LooseKey loose = Loose(channels[i].name);
            m_byLooseName[std::move(loose.key)].push_back({i, loose.hd});
        }
    }

    std::optional<RecorderChannel> ByIds(int tsid, int sid) const {
        for (const RecorderChannel& channel : m_channels) {
            if (channel.transportStreamId == tsid && channel.serviceId == sid) {
                return channel;
            }
        }
        return RecorderChannel{std::string(), tsid, sid};
    }

    std::optional<RecorderChannel> ByName(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            const auto it = m_byName.find(NameKey(name));
            if (it != m_byName.end()) {
                return m_channels[it->second];
            }
        }
        return std::nullopt;
    }

    std::optional<RecorderChannel> ByLooseName(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            const LooseKey loose = Loose(name);
            const auto it = m_byLooseName.find(loose.key);
            if (loose.key.empty() || it == m_byLooseName.end()) {
                continue;
            }
            const Candidate* chosen = &it->second.front();
            for (const Candidate& candidate : it->second) {
                if (candidate.hd == loose.hd) {
                    chosen = &candidate;
                    break;
                }
            }
            return m_channels[chosen->index];
        }
        return std::nullopt;
    }

private:
    struct Candidate {
        std::size_t index;
        bool hd;
    };
    const std::vector<RecorderChannel>& m_channels;
    std::unordered_map<std::string, std::size_t> m_byName;
    std::unordered_map<std::string, std::vector<Candidate>> m_byLooseName;
};

} // namespace

std::vector<ChannelMatch::Result>
ChannelMatch::Match(const std::vector<GuideChannel>& guideChannels,
                    const std::vector<RecorderChannel>& recorderChannels,
                    const Corrections& corrections) {
    const RecorderIndex recorder(recorderChannels);
    std::vector<Result> results;
    results.reserve(guideChannels.size());
    for (const GuideChannel& channel : guideChannels) {
        const auto correction = corrections.find(channel.id);
        if (correction != corrections.end()) {
            const auto [tsid, sid] = correction->second;
            if (tsid == 0 && sid == 0) {
                results.push_back(Result{std::nullopt, How::NotRecorded});
            } else {
                results.push_back(Result{recorder.ByIds(tsid, sid), How::Correction});
            }
            continue;
        }
        std::vector<std::string> names = channel.displayNames;
        names.push_back(channel.id);
        if (auto found = recorder.ByName(names)) {
            results.push_back(Result{std::move(found), How::Name});
            continue;
        }
        // An id is often a domain name: "DasErste.de" stands for "Das Erste".
        const std::size_t dot = channel.id.find('.');
        if (dot != std::string::npos && dot > 0) {
            names.push_back(channel.id.substr(0, dot));
        }
        if (auto found = recorder.ByLooseName(names)) {
            results.push_back(Result{std::move(found), How::LooseName});
            continue;
        }
        results.push_back(Result{});
    }
    return results;
}

} // namespace kora::guide
