/*
 * Keeps the schedule's unexpired events as UTC spans, keyed by recorder channel numbers. For a
 * programme, Of first looks for a same-channel span that overlaps it without padding, then asks
 * OtherOverlapping about that span's own times. If no such span exists, it asks about the
 * programme's own times instead.
 */
#include "ui/guide/ProgrammeMarks.h"

#include "core/CItem.h"
#include "shell/reliability/AwakeGuard.h"
#include "shell/reliability/EventWords.h"

namespace kora {

ProgrammeMarks::ProgrammeMarks(const std::vector<const CItem*>& events, const Padding& padding)
    : m_padding(padding) {
    for (const CItem* event : events) {
        if (event->m_nStatus == EventStatus::expired) {
            continue;
        }
        const auto start = AwakeGuard::UtcOf(event->m_dtStart);
        const auto end = AwakeGuard::UtcOf(event->m_dtEnd);
        // An event whose times fail to convert, or whose length is zero or negative, is left out
        // and never marks anything.
        if (start && end && *start < *end) {
            m_spans.push_back({event->m_nTransportStreamId, event->m_nServiceId, *start, *end,
                               EventWords::Describe(*event)});
        }
    }
}

const ProgrammeMarks::Span*
ProgrammeMarks::OtherOverlapping(const std::optional<std::pair<int, int>>& numbers,
                                 std::int64_t start, std::int64_t stop) const {
    // Both intervals are padded the same way: each start moves back by `early` and each end moves
    // forward by `late`. With early 60 and late 120, an event at 1000–2000 and another channel's
    // programme at 2120–3000 become 940–2120 and 2060–3120, so they overlap.
    const std::int64_t early = m_padding.startEarlySeconds;
    const std::int64_t late = m_padding.endLateSeconds;
    for (const Span& span : m_spans) {
        const bool same = numbers && span.transportStreamId == numbers->first &&
                          span.serviceId == numbers->second;
        // Touching is fine, as between events.
        if (!same && span.start - early < stop + late && start - early < span.end + late) {
            return &span;
        }
    }
    return nullptr;
}

ProgrammeMarks::Result ProgrammeMarks::Of(const std::optional<std::pair<int, int>>& numbers,
                                          std::int64_t start, std::int64_t stop) const {
    // A channel the recorder does not have gets no mark, not even a conflict.
    if (!numbers) {
        return {};
    }
    for (const Span& span : m_spans) {
        if (span.transportStreamId == numbers->first && span.serviceId == numbers->second &&
            span.start < stop && start < span.end) {
            // Scheduled: in conflict when its event overlaps one of another channel.
            if (const Span* other = OtherOverlapping(numbers, span.start, span.end)) {
                return {Mark::scheduledConflict, other->words};
            }
            return {Mark::scheduled, span.words};
        }
    }
    if (const Span* other = OtherOverlapping(numbers, start, stop)) {
        return {Mark::conflict, other->words};
    }
    return {};
}

} // namespace kora
