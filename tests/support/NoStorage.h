#pragma once

#include "core/IScheduleStorage.h"

namespace kora::test {

// For a document whose tests never read or write a schedule file: loads nothing, saves
// without complaint.
class NoStorage : public IScheduleStorage {
public:
    ScheduleLoadResult Load(const std::string&) override { return {}; }
    std::optional<Text> Save(const std::string&, const CItemArray&) override {
        return std::nullopt;
    }
    std::string ScheduleFilePath() override { return "/KoraScheduler.tvpi"; }
};

} // namespace kora::test
