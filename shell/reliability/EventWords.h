#pragma once

#include <cstddef>
#include <string>

namespace kora {

class CItem;
class COleDateTime;

// How the scheduler names an event and its times in messages, in the journal and on the
// bus, so that all of them read alike.
class EventWords {
public:
    // "Das Erste "Tagesschau" 20:00-20:15", the station and the title each cut to
    // kLongestText bytes (with "..."): a message names the event, it does not hold it.
    static std::string Describe(const CItem& item);
    static constexpr std::size_t kLongestText = 120;
    static std::string Shortened(const std::string& text);
    // "20:15"; "?" without a valid time.
    static std::string Clock(const COleDateTime& value);
    // "2026-12-16 20:15:00"; empty without a valid time.
    static std::string Stamp(const COleDateTime& value);
    // What tells events apart across a change of the schedule: the station and the exact
    // start (and end, with `withEnd`).
    static std::string Identity(const CItem& item, bool withEnd);
};

} // namespace kora
