#pragma once

#include "core/CItem.h"
#include "core/Text.h"

#include <optional>
#include <string>

namespace kora {

struct ScheduleLoadResult {
    enum Outcome {
        loaded,     // `items` holds the whole schedule (empty for an empty file)
        notOpened,  // the file could not be opened; `message` says why
        unreadable, // opened but not read; `message` is the text for the user
    };
    Outcome outcome = notOpened;
    bool missing = false; // notOpened because there is no such file
    // A file is there but was not read whole (damaged, or it cannot be read): it holds
    // what nobody else has, so it must not simply be replaced.
    bool damaged = false;
    CItemArray items;
    CItemArray kept; // when damaged: the events read whole before the damage
    Text message;
};

// Where the schedule document keeps its file: reading and writing it whole, and the
// folder a new schedule goes to.
class IScheduleStorage {
public:
    virtual ~IScheduleStorage() = default;
    // Never throws; a failed load returns no events.
    virtual ScheduleLoadResult Load(const std::string& path) = 0;
    // Never throws; returns the text for the user when the schedule could not be
    // written, in which case the old file is left as it was.
    virtual std::optional<Text> Save(const std::string& path, const CItemArray& items) = 0;
    // The path a new schedule gets: the schedule file in the user's application-data
    // folder.
    virtual std::string ScheduleFilePath() = 0;
    // Moves a file that could not be read out of the way, beside itself, under a name
    // that tells when; returns the new path, or nothing with the reason in `why`.
    virtual std::optional<std::string> SetAside(const std::string& path, Text& why) {
        (void)path;
        why = KORA_TEXT("kora::IScheduleStorage", "this storage keeps no copies");
        return std::nullopt;
    }
};

} // namespace kora
