#pragma once

#include "core/CItem.h"
#include "store/FileError.h"

#include <optional>
#include <string>

namespace kora {

struct ScheduleLoadResult {
    enum Outcome {
        loaded,     // `items` holds the schedule (empty for an empty file)
        notOpened,  // the file could not be opened; `fileError` says why (ENOENT: missing)
        unreadable, // opened but not read; `message` is the text for the user
    };
    Outcome outcome = notOpened;
    CItemArray items;
    std::optional<FileError> fileError;
    std::string message;
};

// The schedule file on disk.
//
// Error contract: never throws for bad files or file-system failures. Load reads the
// whole file and hands it to ScheduleReader; it reports a file that cannot be opened
// (or is not a regular file) as notOpened, an error while reading as unreadable with
// the file error's sentence, and a malformed file as unreadable with the reader's
// message. Save writes through AtomicFileWriter and returns its failure.
class ScheduleFile {
public:
    static ScheduleLoadResult Load(const std::string& path);
    static std::optional<FileError> Save(const std::string& path, const CItemArray& items);
};

} // namespace kora
