#pragma once

#include "core/Text.h"

#include <cstddef>
#include <string>

namespace kora {

// An event asked for in the program itself (the New Event dialog, --add, the bus, the
// guide), in the words of an event file: it becomes the text of one and goes through the
// same import as a file from a front end, so that nothing downstream can tell them apart.
// Dates and times are the file's programme-guide texts (EpgTimeText::FromLocal and
// FromUtc make them from a local time or a moment).
//
// Error contract: Problem() names the first value that no event file could carry, in
// words for the user; FileText() is only meaningful when Problem() is empty. Neither
// throws for any value (only std::bad_alloc passes).
struct NewEvent {
    static constexpr const char* kContext = "kora::NewEvent";
    static constexpr const char* kEndNotAfterStart = KORA_TRANSLATE_NOOP(
        "kora::NewEvent",
        "The end of the event must be later then the start. Please correct your entry.");
    static constexpr std::size_t kMaxStationBytes = 255;
    static constexpr std::size_t kMaxTitleBytes = 1000;
    static constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;

    std::string station;
    std::string startDate; // YYYYMMDD
    std::string startTime; // HH:MM
    std::string endDate;
    std::string endTime;
    std::string rfChannel; // "TSID,SID"
    std::string title;
    std::string description;

    // Empty when every value is well-formed: station and title present, UTF-8 without
    // control characters (the description may hold line feeds and tabs), within the
    // lengths above; dates of eight digits naming a day, times HH:MM; the rf channel two
    // numbers 0-65535 with a comma between. Whether the end is after the start, and the
    // event still to come, is decided on the times as the import reads them.
    Text Problem() const;
    // The event file: an XML document with the eight values, escaped.
    std::string FileText() const;
    // "TSID,SID".
    static std::string RfChannel(int transportStreamId, int serviceId);
};

} // namespace kora
