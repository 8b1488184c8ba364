#pragma once

#include "core/CItem.h"
#include "core/Text.h"

#include <string>
#include <string_view>

namespace kora {

struct ScheduleReadResult {
    bool ok = false;
    CItemArray items; // every entry a whole event; empty when !ok
    CItemArray kept;  // when !ok: the events read whole before the damage
    Text message;     // the text for the user when !ok
};

// Reads the bytes of a schedule file (see ScheduleWriter for the layout; the reader
// also accepts the long tag and UTF-16 text forms that the writer never produces).
//
// Error contract: never throws. On failure `ok` is false, no events are returned (`kept`
// holds those read whole before the damage, so that a caller can save them), and
// `message` is "Unexpected file format." for data that ends early, a bad class tag,
// class name or schema, or a count or text length larger than the remaining bytes can
// hold (refused before anything is allocated for it); "Failed to open document." for a
// text length over 2^31 - 1 or when memory runs out. Empty input is an empty schedule.
// Bytes after the last event are ignored. Field values, such as states outside 0-3 or
// date-time statuses, are kept exactly as stored.
class ScheduleReader {
public:
    static ScheduleReadResult Read(std::string_view bytes);
};

} // namespace kora
