/*
 * Reads the recording journal and prints it. Load goes line by line: each non-empty line is parsed
 * into an object and turned into an entry by EntryOf; lines that fail are counted as damaged. Run
 * then prints either one JSON document built by Json from RecordingJournal::Json, or one line per
 * entry from Line. It reports the damage count afterwards and ends with ConsoleText::Finish.
 */
#include "shell/cli/JournalCommand.h"

#include "shell/cli/ConsoleText.h"
#include "store/RecordingJournal.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

namespace kora {
namespace {

// When the outcome was noted: whole seconds within 64 bits, as the scheduler writes them.
// Anything else (a fraction, 1e300, a text) is damage rather than a time to guess at.
std::optional<std::int64_t> SecondsOf(const QJsonValue& value) {
    const qint64 seconds = value.toInteger(); // 0 for a number that is no whole qint64
    if (!value.isDouble() || (seconds == 0 && value.toDouble() != 0.0)) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<RecordingJournal::Entry> EntryOfLine(const std::string& line) {
    // Text that is not JSON gives a null document, which is no object, so the line counts as
    // damaged.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (!document.isObject()) {
        return std::nullopt;
    }
    return JournalCommand::EntryOf(document.object());
}

// "2026-12-16 20:16  missed  Das Erste  "Tagesschau"  2026-12-16 20:00:00 to 20:15:00: why"
std::string Line(const RecordingJournal::Entry& entry) {
    // The end's date is left out when it is the start's.
    const bool sameDay =
        entry.start.size() >= 10 && entry.end.compare(0, 10, entry.start, 0, 10) == 0;
    // substr(11) drops "YYYY-MM-DD " from the end: start "2026-12-16 20:00:00" with end
    // "2026-12-16 20:15:00" prints "20:15:00".
    const std::string end = sameDay && entry.end.size() > 11 ? entry.end.substr(11) : entry.end;
    return ConsoleText::Printable(ConsoleText::LocalTime(entry.time, "%Y-%m-%d %H:%M") + "  " +
                                  entry.outcome + "  " + entry.station + "  \"" + entry.title +
                                  "\"  " + entry.start + " to " + end + ": " + entry.reason);
}

} // namespace

std::optional<RecordingJournal::Entry> JournalCommand::EntryOf(const QJsonObject& object) {
    const auto text = [&object](const char* key) {
        return object.value(QLatin1String(key)).toString().toStdString();
    };
    // The time is checked first. An entry without a whole-second time is refused before any text
    // is converted.
    const auto time = SecondsOf(object.value(QLatin1String("time")));
    if (!time) {
        return std::nullopt;
    }
    RecordingJournal::Entry entry;
    entry.time = *time;
    entry.outcome = text("outcome");
    entry.station = text("station");
    entry.title = text("title");
    entry.start = text("start");
    entry.end = text("end");
    entry.reason = text("reason");
    // Missing text keys read as empty strings. The outcome is the only one that must not be empty.
    if (entry.outcome.empty()) {
        return std::nullopt;
    }
    return entry;
}

JournalCommand::Loaded JournalCommand::Load(const std::string& path) {
    Loaded loaded;
    struct stat info {};
    // Only a missing file counts as an empty journal. Any other stat failure falls through to the
    // open, which reports it.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        return loaded;
    }
    std::ifstream in(path);
    // Opening a folder as a stream can succeed, so S_ISDIR is checked on its own.
    if (!in || S_ISDIR(info.st_mode)) {
        loaded.why = S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno);
        return loaded;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines, such as one after a final newline, are skipped and not counted as damaged.
        if (line.empty()) {
            continue;
        }
        if (auto entry = EntryOfLine(line)) {
            loaded.entries.push_back(std::move(*entry));
        } else {
            ++loaded.damaged;
        }
    }
    // getline ends with eof and fail at the normal end. Only bad() marks a failed read, and then
    // no partial list is kept.
    if (in.bad()) {
        loaded.entries.clear();
        loaded.why = "a read failed";
    }
    return loaded;
}

std::string JournalCommand::Json(const std::vector<RecordingJournal::Entry>& entries) {
    // Two entries give {"outcomes":[A,B]}; none gives {"outcomes":[]}.
    std::string json = "{\"outcomes\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        json += (i == 0 ? "" : ",");
        json += RecordingJournal::Json(entries[i]);
    }
    return json + "]}";
}

int JournalCommand::Run(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    const Loaded loaded = Load(path);
    // `why` is empty for a missing file, so that case prints the "No recording" line and exits 0.
    if (!loaded.why.empty()) {
        err << ConsoleText::kPrefix << ConsoleText::Printable(path)
            << ": cannot read the journal: " << loaded.why << "\n";
        return 1;
    }
    const std::vector<RecordingJournal::Entry>& entries = loaded.entries;
    if (json) {
        out << Json(entries) << "\n";
    } else if (entries.empty()) {
        out << "No recording has been missed, has failed or was interrupted.\n";
    } else {
        for (const RecordingJournal::Entry& entry : entries) {
            out << Line(entry) << "\n";
        }
    }
    // Damaged lines do not change the status. It stays 0 unless Finish finds the output
    // unwritable.
    if (loaded.damaged > 0) {
        err << ConsoleText::kPrefix << loaded.damaged << " damaged line"
            << (loaded.damaged == 1 ? "" : "s") << " of " << ConsoleText::Printable(path)
            << " left out\n";
    }
    return ConsoleText::Finish(out, err);
}

} // namespace kora
