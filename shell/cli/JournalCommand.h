#pragma once

#include "store/RecordingJournal.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class QJsonObject;

namespace kora {

// The --journal mode: prints the recording journal (what was missed, failed or
// interrupted), one line per outcome for a person, or {"outcomes":[...]} as JSON.
//
// Error contract: never throws. Returns the exit status: 0, also when there is no journal
// yet (nothing went wrong so far); 1 when the file exists but cannot be read or the output
// cannot be written, with the reason on `err`. Lines that are not outcomes (a damaged
// file) are left out and counted on `err`.
class JournalCommand {
public:
    static int Run(const std::string& path, bool json, std::ostream& out, std::ostream& err);

    // One outcome as a journal line or the JSON output holds it; nothing when it has no
    // outcome or its time is not whole seconds within 64 bits.
    static std::optional<RecordingJournal::Entry> EntryOf(const QJsonObject& object);

    // The journal's outcomes, oldest first. No file is no outcome; `why` is set (and
    // nothing read) when the file is there but cannot be read.
    struct Loaded {
        std::vector<RecordingJournal::Entry> entries;
        std::size_t damaged = 0; // lines that are no outcome, left out
        std::string why;
    };
    static Loaded Load(const std::string& path);
    // {"outcomes":[...]}: what --journal --json prints and the bus's Journal gives.
    static std::string Json(const std::vector<RecordingJournal::Entry>& entries);
};

} // namespace kora
