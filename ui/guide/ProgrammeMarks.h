#pragma once

#include "core/Padding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kora {

class CItem;

// What the guide shows beside a programme: that the schedule records it already, or that
// recording it would overlap an event of another channel (the recorder records one
// station at a time). Built from the schedule once for each state of it; each question
// is then a pass over the events that are still to come.
class ProgrammeMarks {
public:
    // scheduledConflict: scheduled, and its event overlaps an event of another channel.
    enum class Mark { none, scheduled, conflict, scheduledConflict };
    struct Result {
        Mark mark = Mark::none;
        std::string with; // the event, in words (EventWords::Describe)
    };

    ProgrammeMarks() = default;
    // The events not expired, their times as moments (the clock's padding around them).
    ProgrammeMarks(const std::vector<const CItem*>& events, const Padding& padding);

    // A programme of the recorder channel `numbers` (none: a channel the recorder does not
    // have, which is never scheduled) from `start` to `stop`, seconds since 1970 UTC:
    // scheduled when an event of that channel overlaps it (in conflict too when that
    // event, padded as the clock pads events, overlaps a padded event of another channel:
    // `with` then names the other), else in conflict when, padded, it overlaps a padded
    // event of another channel.
    Result Of(const std::optional<std::pair<int, int>>& numbers, std::int64_t start,
              std::int64_t stop) const;

private:
    struct Span;
    // The first event of another channel than `numbers` that overlaps start-stop, padded.
    const Span* OtherOverlapping(const std::optional<std::pair<int, int>>& numbers,
                                 std::int64_t start, std::int64_t stop) const;

    struct Span {
        int transportStreamId;
        int serviceId;
        std::int64_t start;
        std::int64_t end;
        std::string words;
    };
    std::vector<Span> m_spans;
    Padding m_padding;
};

} // namespace kora
