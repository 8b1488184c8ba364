#pragma once

#include "core/IChime.h"
#include "core/IMessageSink.h"
#include "core/IScheduleStorage.h"

// Services a benchmark's document needs and whose cost is not part of the figure.
namespace kora::bench {

class NullSink : public IMessageSink {
public:
    void ShowMessage(const std::string&, Icon) override {}
};

class NullStorage : public IScheduleStorage {
public:
    ScheduleLoadResult Load(const std::string&) override { return {}; }
    std::optional<std::string> Save(const std::string&, const CItemArray&) override {
        return std::nullopt;
    }
    std::string ScheduleFilePath() override { return "/KoraScheduler.tvpi"; }
};

class SilentChime : public IChime {
public:
    void Play() override {}
};

} // namespace kora::bench
