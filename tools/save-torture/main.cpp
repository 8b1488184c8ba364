// Saves schedules through the store layer, for tests that kill a save part way or make
// it fail: one save of a small or a big schedule, or both in turn until the process is
// killed.
//
//   kora-save-torture write small|big FILE
//   kora-save-torture loop FILE
//
// `loop` writes "begin small", "saved small", "begin big", ... on standard output, each
// line as it happens, so that whoever kills it can tell where the kill landed. A failed
// save prints the store's sentence on standard error and ends with status 1.
#include "store/ScheduleFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using kora::CItem;
using kora::CItemArray;
using kora::COleDateTime;
using kora::EventStatus;

constexpr int kSmallCount = 3;
// Large enough that a save takes a while, so that most kills land inside one.
constexpr int kBigCount = 4000;

// Events an hour apart and half an hour long from 1 January 2100: a scheduler that loads
// them sees no conflict and records nothing for a long time.
CItemArray Schedule(int count) {
    constexpr double kFirstStart = 73051.0 + 20.0 / 24.0;
    CItemArray items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station " + std::to_string(i % 7 + 1);
        item->m_strTitle = "Programme " + std::to_string(i);
        item->m_strDescription = "Episode " + std::to_string(i) + " of a long series";
        item->m_dtStart = COleDateTime(kFirstStart + i / 24.0, COleDateTime::valid);
        item->m_dtEnd = COleDateTime(kFirstStart + i / 24.0 + 1.0 / 48.0, COleDateTime::valid);
        item->m_nTransportStreamId = 1101;
        item->m_nServiceId = 28106 + i;
        item->m_nStatus = EventStatus::on;
        items.push_back(std::move(item));
    }
    return items;
}

// Straight to the descriptor: a line must be in the pipe before the next step begins.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

bool Save(const std::string& path, const CItemArray& items) {
    if (const auto failure = kora::ScheduleFile().Save(path, items)) {
        std::fprintf(stderr, "kora-save-torture: %s\n", failure->English().c_str());
        return false;
    }
    return true;
}

int Usage() {
    std::fputs("usage: kora-save-torture write small|big FILE\n"
               "       kora-save-torture loop FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "write" && (args[1] == "small" || args[1] == "big")) {
        const CItemArray items = Schedule(args[1] == "small" ? kSmallCount : kBigCount);
        return Save(std::string(args[2]), items) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "loop") {
        const std::string path(args[1]);
        const CItemArray small = Schedule(kSmallCount);
        const CItemArray big = Schedule(kBigCount);
        for (;;) {
            for (const auto& [name, items] : {std::pair{"small", &small}, std::pair{"big", &big}}) {
                Say(std::string("begin ") + name);
                if (!Save(path, *items)) {
                    return 1;
                }
                Say(std::string("saved ") + name);
            }
        }
    }
    return Usage();
}
