#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// What became of recordings that did not go as scheduled: one JSON line per outcome in a
// small file beside the schedule ("KoraScheduler.journal"), appended. The file is bounded:
// when an append takes it past its limit, only the newest lines that fill half the limit
// are kept.
//
// Error contract: never throws for file-system failures; Append returns false (the
// journal is a report, never a reason to stop recording), Lines returns what it could
// read.
class RecordingJournal {
public:
    static constexpr const char* kFileName = "KoraScheduler.journal";
    static constexpr std::size_t kDefaultLimit = 256 * 1024;

    struct Entry {
        std::int64_t time = 0; // when it was noted, seconds since 1970 UTC
        std::string outcome;   // "missed", "failed" or "interrupted"
        std::string station;
        std::string title;
        std::string start; // local times as text, "YYYY-MM-DD HH:MM:SS"
        std::string end;
        std::string reason; // in words
    };

    explicit RecordingJournal(std::string path, std::size_t limit = kDefaultLimit);

    bool Append(const Entry& entry);
    std::vector<std::string> Lines() const;

    static std::string Json(const Entry& entry);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::size_t m_limit;
};

} // namespace kora
