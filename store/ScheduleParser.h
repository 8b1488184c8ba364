#pragma once

#include "store/ArchiveReader.h"
#include "store/ScheduleEventView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kora {

// The grammar of a schedule file, one piece at a time: the event count, then each event
// with its class tag (see ScheduleWriter for the layout). It keeps what the archive's
// tags refer to, so that it can read a file of any length in windows.
//
// Error contract: raises ArchiveError for malformed data (as ArchiveReader does, plus
// badIndex, badClass, badSchema and unexpectedTag for tags) and passes ArchiveNeedMore
// through. An event that raises leaves the parser as it was before that event, so the
// same event can be read again from a longer window.
class ScheduleParser {
public:
    std::uint64_t ReadCount(ArchiveReader& in) { return in.ReadCount(); }
    // One event; the view's texts point into `in`'s buffer or into the parser.
    void ReadEvent(ArchiveReader& in, ScheduleEventView& event);

private:
    // The archive's index of what was read: 0 is "no object", then one entry per class
    // and per object in reading order. Objects are never referred to again, so only the
    // count and where the classes are need keeping.
    std::uint64_t m_entryCount = 1;
    std::vector<std::uint64_t> m_classIndexes;
    std::string m_utf16[3];
};

} // namespace kora
