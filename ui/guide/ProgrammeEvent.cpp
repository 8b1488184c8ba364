/*
 * Turns one guide programme into the values of a new event. Both moments go through
 * EpgTimeText::FromUtc with the given offset and flag, and each text goes through Clean, which
 * removes control characters and applies the event's byte limit for that field.
 */
#include "ui/guide/ProgrammeEvent.h"

#include "core/EpgTimeText.h"
#include "core/Utf8.h"

namespace kora {
namespace {

// A guide's text as an event file may hold it: control characters (a tab in a title, a
// C1 control from a wrongly decoded file) become spaces, line feeds stay where `lines`.
std::string Clean(const std::string& text, bool lines, std::size_t limit) {
    std::string clean;
    clean.reserve(text.size());
    Utf8::ForEachCodePoint(text, [&](char32_t cp, std::string_view bytes) {
        // Here a control is a C0 character, DEL, a C1 character, or U+FFFE or U+FFFF; each one
        // becomes a single space.
        const bool control =
            cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFFFE || cp == 0xFFFF;
        // When `lines` is set, both line feed and tab pass through unchanged.
        if (control && !(lines && (cp == '\n' || cp == '\t'))) {
            clean += ' ';
        } else {
            clean.append(bytes);
        }
    });
    clean.resize(Utf8::CutBefore(clean, limit));
    return clean;
}

} // namespace

std::optional<NewEvent> ProgrammeEvent::Of(const guide::Programme& programme,
                                           const std::string& station, int transportStreamId,
                                           int serviceId, std::int32_t offsetHours, bool utc) {
    const auto start = EpgTimeText::FromUtc(programme.start, offsetHours, utc);
    const auto end = EpgTimeText::FromUtc(programme.stop, offsetHours, utc);
    // If either moment fails to convert, the result is no event at all, not an event with a
    // missing time.
    if (!start || !end) {
        return std::nullopt;
    }
    NewEvent event;
    event.station = Clean(station, false, NewEvent::kMaxStationBytes);
    event.startDate = start->date;
    event.startTime = start->time;
    event.endDate = end->date;
    event.endTime = end->time;
    event.rfChannel = NewEvent::RfChannel(transportStreamId, serviceId);
    event.title = Clean(programme.title, false, NewEvent::kMaxTitleBytes);
    std::string description = programme.subTitle;
    // The line feed is added only when both parts are present, so sub-title "A" with an empty
    // description gives just "A".
    if (!programme.subTitle.empty() && !programme.description.empty()) {
        description += "\n";
    }
    description += programme.description;
    // This is cleaned with `lines` set so the joining line feed survives; the station and title
    // are cleaned without it, so a line feed in them becomes a space.
    event.description = Clean(description, true, NewEvent::kMaxDescriptionBytes);
    return event;
}

} // namespace kora
