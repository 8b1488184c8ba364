// The schedule file: any bytes are read or refused with one of the two messages, and
// what was read survives being written and read again unchanged. Reading the file in
// small windows (as --dump does) gives the same events and the same message.
#include "fuzz/FuzzExpect.h"
#include "fuzz/MemoryFile.h"
#include "store/ScheduleReader.h"
#include "store/ScheduleStream.h"
#include "store/ScheduleWriter.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using kora::CItem;
using kora::CItemArray;
using kora::COleDateTime;

// Bit for bit: a stored NaN or an invalid status must come back as it was.
bool SameDateTime(const COleDateTime& a, const COleDateTime& b) {
    return a.m_status == b.m_status &&
           std::bit_cast<std::uint64_t>(a.m_dt) == std::bit_cast<std::uint64_t>(b.m_dt);
}

bool SameItem(const CItem& a, const CItem& b) {
    return a.m_strStation == b.m_strStation && a.m_strTitle == b.m_strTitle &&
           a.m_strDescription == b.m_strDescription && SameDateTime(a.m_dtStart, b.m_dtStart) &&
           SameDateTime(a.m_dtEnd, b.m_dtEnd) && a.m_nTransportStreamId == b.m_nTransportStreamId &&
           a.m_nServiceId == b.m_nServiceId && a.m_nStatus == b.m_nStatus;
}

bool SameItems(const CItemArray& a, const CItemArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] || !SameItem(*a[i], *b[i])) {
            return false;
        }
    }
    return true;
}

// The file read in windows of 16 to 112 bytes, so that events and texts cross them.
void CheckStream(std::string_view bytes, const kora::ScheduleReadResult& read) {
    static const MemoryFile file("KoraScheduler.tvpi");
    file.Write(bytes);
    kora::ScheduleStream stream(16 + (bytes.size() * 31) % 97);
    const kora::ScheduleLoadResult opened = stream.Open(file.Path());
    FUZZ_EXPECT(opened.outcome == kora::ScheduleLoadResult::loaded);
    CItemArray visited;
    const kora::ScheduleLoadResult streamed = stream.ForEach([&visited](const auto& event) {
        visited.push_back(std::make_unique<CItem>());
        event.CopyTo(*visited.back());
    });
    if (read.ok) {
        FUZZ_EXPECT(streamed.outcome == kora::ScheduleLoadResult::loaded);
        FUZZ_EXPECT(SameItems(visited, read.items));
    } else {
        FUZZ_EXPECT(streamed.outcome == kora::ScheduleLoadResult::unreadable);
        FUZZ_EXPECT(streamed.message.English() == read.message.English());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kora::ScheduleReadResult read = kora::ScheduleReader::Read(bytes);
    CheckStream(bytes, read);
    if (!read.ok) {
        FUZZ_EXPECT(read.items.empty());
        const std::string message = read.message.English();
        FUZZ_EXPECT(message == "Unexpected file format." || message == "Failed to open document.");
        return 0;
    }
    FUZZ_EXPECT(read.message.Empty());

    // The writer's form of the same schedule reads back as the same events, and writing
    // those again gives the same bytes: nothing a damaged file holds is lost on the next
    // save.
    const std::string written = kora::ScheduleWriter::Write(read.items);
    const kora::ScheduleReadResult again = kora::ScheduleReader::Read(written);
    FUZZ_EXPECT(again.ok);
    FUZZ_EXPECT(SameItems(read.items, again.items));
    FUZZ_EXPECT(kora::ScheduleWriter::Write(again.items) == written);
    return 0;
}
