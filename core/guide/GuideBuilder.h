#pragma once

#include "core/guide/Guide.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kora::guide {

// Gathers what one or more files hold and makes one Guide of it.
//
// Files merge in the order they are added: a channel id declared in several files is one
// channel (its display names joined); a programme may name a channel that another file
// declares; the same programme (channel and start) in two files is kept once, from the
// file added first, without a problem. Build() then leaves out, each with a problem naming
// its file and line: programmes naming a channel no file declares (one problem per file
// and channel id), a programme whose stop is not after its start, one that overlaps an
// earlier programme of its channel (the earlier is kept), and the last programme of a
// channel when it has no stop time (a programme without one ends where the next of its
// channel starts). A channel id declared twice in one file keeps its first declaration.
//
// At most kMaxProblemsPerFile problems are kept for one file, then one that counts the
// rest: a hostile file cannot make the list grow with its size.
//
// Error contract: nothing here throws but std::bad_alloc.
class GuideBuilder {
public:
    static constexpr std::size_t kMaxProblemsPerFile = 200;

    // The index of a new file for the calls below; `name` is how problems name it.
    std::uint32_t AddFile(std::string name);
    void AddChannel(std::uint32_t file, int line, std::string id,
                    std::vector<std::string> displayNames);
    // `programme.channel` is ignored; without `hasStop`, `programme.stop` is too.
    void AddProgramme(std::uint32_t file, int line, std::string_view channelId, Programme programme,
                      bool hasStop);
    // `reason` is a sentence in words for the user; its first letter is made a capital.
    void AddProblem(std::uint32_t file, int line, Text reason);
    // Forgets what the last file added brought (for a file that is refused after some of it
    // was read); problems added afterwards are still that file's.
    void DiscardLastFile();

    // The guide of everything added. The builder is left empty.
    Guide Build();

private:
    struct ChannelKey {
        std::uint32_t channel = kNone; // index into m_channels, kNone until declared
        std::uint32_t file = 0;        // where it was first declared
        int line = 0;
    };
    // A programme as read; its `channel` holds the index of its ChannelKey until Build().
    struct Pending {
        Programme programme;
        std::uint32_t file = 0;
        int line = 0;
        bool hasStop = false;
    };
    struct Problem {
        std::uint32_t file = 0;
        int line = 0;
        Text reason;
    };
    struct File {
        std::string name;
        std::size_t problems = 0;
        std::size_t leftOut = 0; // problems past kMaxProblemsPerFile
    };
    // Where the last file's additions begin, and the display names its channels added to
    // those of earlier files (channel, count before).
    struct LastFile {
        std::size_t pending = 0;
        std::size_t channels = 0;
        std::size_t problems = 0;
        std::vector<std::pair<std::uint32_t, std::size_t>> namesBefore;
    };
    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::uint32_t Key(std::string_view id);
    void ResolveChannels();
    void Walk(const std::vector<Pending*>& order, std::size_t begin, std::size_t end,
              std::vector<bool>& kept);
    Text Where(const Pending& other, std::uint32_t file) const;
    std::vector<GuideProblem> SortedProblems() const;

    std::vector<File> m_files;
    std::vector<GuideChannel> m_channels;
    // Looked up by string_view, without a string made for each programme.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const {
            return std::hash<std::string_view>{}(id);
        }
    };
    std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> m_keyIndex;
    std::vector<ChannelKey> m_keys;
    // A deque: it grows without moving what it holds, and Build sorts pointers to it.
    std::deque<Pending> m_pending;
    std::vector<Problem> m_problems;
    LastFile m_last;
};

} // namespace kora::guide
