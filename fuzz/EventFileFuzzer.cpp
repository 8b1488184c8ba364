// The XML event file: whatever a file holds, the reader either gives one event with
// valid times and trimmed values, or shows exactly one message naming the file.
//
// Input: one byte of reader settings, then the file's bytes. The settings byte's lowest
// bit picks UTC guide times; the rest, as a signed number, is the EPG time offset in
// hours (-63 to 62, and the two ends stand for the 32-bit limits that --offset accepts).
#include "core/IMessageSink.h"
#include "fuzz/FuzzExpect.h"
#include "fuzz/MemoryFile.h"
#include "import/CEventFileReader.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

class CountingSink : public kora::IMessageSink {
public:
    void ShowMessage(const std::string& text, Icon) override {
        ++count;
        last = text;
    }
    int count = 0;
    std::string last;
};

bool HasXmlSpaceAtEnds(const std::string& text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return !text.empty() && (space(text.front()) || space(text.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto settings = static_cast<std::int8_t>(data[0]);
    std::int32_t offset = settings >> 1;
    if (offset == -64) {
        offset = std::numeric_limits<std::int32_t>::min();
    } else if (offset == 63) {
        offset = std::numeric_limits<std::int32_t>::max();
    }
    static const MemoryFile file("event.tvpi");
    file.Write(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string path = file.Path();

    CountingSink sink;
    kora::CEventFileReader reader(sink);
    reader.m_nEpgTimeOffset = offset;
    reader.m_bEpgTimesUtc = (settings & 1) != 0;
    if (reader.Read(path)) {
        FUZZ_EXPECT(sink.count == 0);
        FUZZ_EXPECT(reader.ErrorString().empty());
        FUZZ_EXPECT(!HasXmlSpaceAtEnds(reader.m_strStation));
        FUZZ_EXPECT(!HasXmlSpaceAtEnds(reader.m_strTitle));
        FUZZ_EXPECT(!HasXmlSpaceAtEnds(reader.m_strDescription));
        // Times that the list can show and the tick can compare.
        kora::SYSTEMTIME parts;
        FUZZ_EXPECT(reader.m_dtStart.GetStatus() == kora::COleDateTime::valid);
        FUZZ_EXPECT(reader.m_dtEnd.GetStatus() == kora::COleDateTime::valid);
        FUZZ_EXPECT(reader.m_dtStart.GetAsSystemTime(parts));
        FUZZ_EXPECT(reader.m_dtEnd.GetAsSystemTime(parts));
    } else {
        FUZZ_EXPECT(sink.count == 1);
        FUZZ_EXPECT(sink.last == reader.ErrorString());
        FUZZ_EXPECT(reader.ErrorString().rfind(path + ": ", 0) == 0);
    }
    return 0;
}
