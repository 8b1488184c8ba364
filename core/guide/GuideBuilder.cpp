#include "core/guide/GuideBuilder.h"

#include "core/guide/GuideText.h"

#include <algorithm>
#include <map>

namespace kora::guide {
namespace {

Text Named(const Programme& programme) {
    if (programme.title.empty()) {
        return KORA_TEXT("kora::guide::GuideBuilder", "a programme without a title");
    }
    return KORA_TEXT("kora::guide::GuideBuilder", "the programme %1")
        .Arg(GuideText::Quoted(programme.title));
}

// "the programme "News" (2024-10-27 19:00 UTC)"
Text Described(const Programme& programme) {
    return Named(programme).Then(Text::Verbatim(" (" + GuideText::Utc(programme.start) + ")"));
}

} // namespace

std::uint32_t GuideBuilder::AddFile(std::string name) {
    m_files.push_back(File{std::move(name), 0, 0});
    m_last = LastFile{m_pending.size(), m_channels.size(), m_problems.size(), {}};
    return static_cast<std::uint32_t>(m_files.size() - 1);
}

std::uint32_t GuideBuilder::Key(std::string_view id) {
    const auto found = m_keyIndex.find(id);
    if (found != m_keyIndex.end()) {
        return found->second;
    }
    const auto key = static_cast<std::uint32_t>(m_keys.size());
    m_keyIndex.emplace(std::string(id), key);
    m_keys.emplace_back();
    return key;
}

void GuideBuilder::AddChannel(std::uint32_t file, int line, std::string id,
                              std::vector<std::string> displayNames) {
    ChannelKey& key = m_keys[Key(id)];
    if (key.channel == kNone) {
        key = ChannelKey{static_cast<std::uint32_t>(m_channels.size()), file, line};
        m_channels.push_back(GuideChannel{std::move(id), std::move(displayNames)});
        return;
    }
    if (key.file == file) {
        AddProblem(file, line,
                   KORA_TEXT("kora::guide::GuideBuilder",
                             "the channel %1 is declared again (first on line %2); the first "
                             "declaration is kept")
                       .Arg(GuideText::Quoted(id))
                       .Arg(std::to_string(key.line)));
        return;
    }
    // Another file's declaration of the same channel: one channel, with all its names.
    std::vector<std::string>& names = m_channels[key.channel].displayNames;
    m_last.namesBefore.emplace_back(key.channel, names.size());
    for (std::string& name : displayNames) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
}

void GuideBuilder::AddProgramme(std::uint32_t file, int line, std::string_view channelId,
                                Programme programme, bool hasStop) {
    if (hasStop && programme.stop <= programme.start) {
        Text reason =
            programme.stop == programme.start
                ? KORA_TEXT("kora::guide::GuideBuilder",
                            "%1 on the channel %2 stops when it starts (stop %3); it is left out")
                : KORA_TEXT(
                      "kora::guide::GuideBuilder",
                      "%1 on the channel %2 stops before it starts (stop %3); it is left out");
        AddProblem(file, line,
                   std::move(reason)
                       .Arg(Described(programme))
                       .Arg(GuideText::Quoted(channelId))
                       .Arg(GuideText::Utc(programme.stop)));
        return;
    }
    programme.channel = Key(channelId);
    m_pending.push_back(Pending{std::move(programme), file, line, hasStop});
}

void GuideBuilder::AddProblem(std::uint32_t file, int line, Text reason) {
    File& shown = m_files[file];
    if (shown.problems >= kMaxProblemsPerFile) {
        ++shown.leftOut;
        return;
    }
    ++shown.problems;
    m_problems.push_back(Problem{file, line, std::move(reason)});
}

void GuideBuilder::DiscardLastFile() {
    m_pending.resize(m_last.pending);
    for (ChannelKey& key : m_keys) {
        if (key.channel != kNone && key.channel >= m_last.channels) {
            key.channel = kNone;
        }
    }
    m_channels.resize(m_last.channels);
    for (auto it = m_last.namesBefore.rbegin(); it != m_last.namesBefore.rend(); ++it) {
        m_channels[it->first].displayNames.resize(it->second);
    }
    m_last.namesBefore.clear();
    m_problems.resize(m_last.problems);
    m_files.back().problems = 0;
    m_files.back().leftOut = 0;
}

// Programmes name channel keys; those whose key no file declared are left out, counted
// per file and id. Afterwards each programme's `channel` is its channel's index.
void GuideBuilder::ResolveChannels() {
    std::vector<std::string_view> ids(m_keys.size());
    for (const auto& [id, index] : m_keyIndex) {
        ids[index] = id;
    }
    struct Unknown {
        std::size_t count = 0;
        int firstLine = 0;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, Unknown> unknown; // (file, key)
    std::size_t kept = 0;
    for (Pending& entry : m_pending) {
        const ChannelKey& key = m_keys[entry.programme.channel];
        if (key.channel == kNone) {
            Unknown& count = unknown[{entry.file, entry.programme.channel}];
            if (count.count++ == 0) {
                count.firstLine = entry.line;
            }
            continue;
        }
        entry.programme.channel = key.channel;
        if (&m_pending[kept] != &entry) {
            m_pending[kept] = std::move(entry);
        }
        ++kept;
    }
    m_pending.resize(kept);
    for (const auto& [where, count] : unknown) {
        const std::string channel = GuideText::Quoted(ids[where.second]);
        AddProblem(where.first, count.firstLine,
                   count.count == 1
                       ? KORA_TEXT("kora::guide::GuideBuilder",
                                   "A programme names the channel %1, which no file declares; it "
                                   "is left out")
                             .Arg(channel)
                       : KORA_TEXT_N("kora::guide::GuideBuilder",
                                     "%n programmes (the first on line %1) name the channel %2, "
                                     "which no file declares; they are left out")
                             .Count(static_cast<std::int64_t>(count.count))
                             .Arg(std::to_string(count.firstLine))
                             .Arg(channel));
    }
}

// Where another programme was read, as seen from a problem of `file`.
Text GuideBuilder::Where(const Pending& other, std::uint32_t file) const {
    if (other.file != file) {
        return KORA_TEXT("kora::guide::GuideBuilder", "line %1 of %2")
            .Arg(std::to_string(other.line))
            .Arg(GuideText::Quoted(m_files[other.file].name, 200));
    }
    return KORA_TEXT("kora::guide::GuideBuilder", "line %1").Arg(std::to_string(other.line));
}

// The programmes of one channel, sorted by start: stops filled in, duplicates from other
// files dropped, overlaps and programmes without an end left out.
void GuideBuilder::Walk(const std::vector<Pending*>& order, std::size_t begin, std::size_t end,
                        std::vector<bool>& kept) {
    const std::string& channelId = m_channels[order[begin]->programme.channel].id;
    const Pending* previous = nullptr; // the last one kept
    for (std::size_t i = begin; i < end; ++i) {
        Pending& entry = *order[i];
        Programme& programme = entry.programme;
        if (previous != nullptr && programme.start == previous->programme.start &&
            entry.file != previous->file) {
            continue; // the same programme from another file
        }
        if (!entry.hasStop) {
            std::size_t next = i + 1;
            while (next < end && order[next]->programme.start == programme.start) {
                ++next;
            }
            if (next == end) {
                AddProblem(entry.file, entry.line,
                           KORA_TEXT("kora::guide::GuideBuilder",
                                     "%1, the last of the channel %2, has no stop time, so its "
                                     "end is unknown; it is left out")
                               .Arg(Described(programme))
                               .Arg(GuideText::Quoted(channelId)));
                continue;
            }
            programme.stop = order[next]->programme.start;
        }
        if (previous != nullptr && programme.start < previous->programme.stop) {
            AddProblem(entry.file, entry.line,
                       KORA_TEXT("kora::guide::GuideBuilder",
                                 "%1 overlaps %2 on %3, which ends at %4 on the same channel %5; "
                                 "the earlier one is kept")
                           .Arg(Described(programme))
                           .Arg(Described(previous->programme))
                           .Arg(Where(*previous, entry.file))
                           .Arg(GuideText::Utc(previous->programme.stop))
                           .Arg(GuideText::Quoted(channelId)));
            continue;
        }
        kept[i] = true;
        previous = &entry;
    }
}

std::vector<GuideProblem> GuideBuilder::SortedProblems() const {
    std::vector<const Problem*> order;
    order.reserve(m_problems.size());
    for (const Problem& problem : m_problems) {
        order.push_back(&problem);
    }
    std::stable_sort(order.begin(), order.end(), [](const Problem* a, const Problem* b) {
        return a->file != b->file ? a->file < b->file : a->line < b->line;
    });
    std::vector<GuideProblem> problems;
    problems.reserve(order.size() + m_files.size());
    auto next = order.begin();
    for (std::uint32_t file = 0; file < m_files.size(); ++file) {
        for (; next != order.end() && (*next)->file == file; ++next) {
            problems.push_back(GuideProblem{m_files[file].name, (*next)->line, (*next)->reason});
        }
        if (m_files[file].leftOut != 0) {
            problems.push_back(
                GuideProblem{m_files[file].name, 0,
                             KORA_TEXT_N("kora::guide::GuideBuilder",
                                         "%n more problems in this file are not listed")
                                 .Count(static_cast<std::int64_t>(m_files[file].leftOut))});
        }
    }
    return problems;
}

Guide GuideBuilder::Build() {
    ResolveChannels();
    std::vector<Pending*> order;
    order.reserve(m_pending.size());
    for (Pending& entry : m_pending) {
        order.push_back(&entry);
    }
    std::sort(order.begin(), order.end(), [](const Pending* a, const Pending* b) {
        if (a->programme.channel != b->programme.channel) {
            return a->programme.channel < b->programme.channel;
        }
        if (a->programme.start != b->programme.start) {
            return a->programme.start < b->programme.start;
        }
        return a->file != b->file ? a->file < b->file : a->line < b->line;
    });
    std::vector<bool> kept(order.size(), false);
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        while (end < order.size() &&
               order[end]->programme.channel == order[begin]->programme.channel) {
            ++end;
        }
        Walk(order, begin, end, kept);
        begin = end;
    }

    Guide guide;
    guide.m_programmes.reserve(
        static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true)));
    guide.m_channelStart.assign(m_channels.size() + 1, 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (kept[i]) {
            ++guide.m_channelStart[order[i]->programme.channel + 1];
            guide.m_programmes.push_back(std::move(order[i]->programme));
        }
    }
    order = {};
    m_pending = {};
    for (std::size_t c = 1; c < guide.m_channelStart.size(); ++c) {
        guide.m_channelStart[c] += guide.m_channelStart[c - 1];
    }
    guide.m_idIndex.reserve(m_channels.size());
    for (std::uint32_t c = 0; c < m_channels.size(); ++c) {
        guide.m_idIndex.emplace_back(m_channels[c].id, c);
    }
    std::sort(guide.m_idIndex.begin(), guide.m_idIndex.end());
    guide.m_problems = SortedProblems();
    guide.m_channels = std::move(m_channels);
    *this = GuideBuilder();
    return guide;
}

} // namespace kora::guide
