#pragma once

#include "core/IScheduleStorage.h"
#include "store/FileError.h"

#include <optional>
#include <string>

namespace kora {

// The schedule file on disk.
//
// Error contract: never throws for bad files or file-system failures. Load reads the
// whole file and hands it to ScheduleReader: a file that cannot be opened (or is not a
// regular file) is notOpened with the file error's sentence (`missing` for ENOENT), an
// error while reading is unreadable with that sentence, and a malformed file is
// unreadable with the reader's message; both of these are `damaged`, the latter with the
// events read whole before the damage in `kept`. Save writes through AtomicFileWriter; its
// failure is the file error's sentence, or "Failed to save document." when the
// schedule cannot be encoded (memory, a text too long for the format).
class ScheduleFile : public IScheduleStorage {
public:
    ScheduleLoadResult Load(const std::string& path) override;
    std::optional<Text> Save(const std::string& path, const CItemArray& items) override;
    std::string ScheduleFilePath() override;
    // Renames the file to "<path>.damaged-YYYYMMDD-HHMMSS" (local time) beside itself.
    std::optional<std::string> SetAside(const std::string& path, Text& why) override;

    static constexpr const char* kFailedToSave =
        KORA_TRANSLATE_NOOP("kora::ScheduleFile", "Failed to save document.");
};

} // namespace kora
