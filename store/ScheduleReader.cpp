#include "store/ScheduleReader.h"

#include "store/ArchiveError.h"
#include "store/ArchiveReader.h"
#include "store/ScheduleParser.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace kora {
namespace {

// The fewest bytes an event can take: a known-class tag, three empty texts, two
// date-times and three integers.
constexpr std::size_t kMinEventBytes = 2 + 3 * 1 + 2 * 12 + 3 * 4;

void Load(std::string_view bytes, CItemArray& items) {
    ArchiveReader in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ScheduleParser parser;
    const std::uint64_t count = parser.ReadCount(in);
    // Room only for as many events as the bytes left can hold: a count that claims more
    // is refused when the data runs out, after what was read before it was checked (so
    // a text length over the limit is reported as such).
    const auto room =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, in.Remaining() / kMinEventBytes));
    items.reserve(room);
    ScheduleEventView event;
    for (std::uint64_t i = 0; i < count; ++i) {
        parser.ReadEvent(in, event);
        auto item = std::make_unique<CItem>();
        event.CopyTo(*item);
        items.push_back(std::move(item));
    }
}

} // namespace

ScheduleReadResult ScheduleReader::Read(std::string_view bytes) {
    ScheduleReadResult result;
    if (bytes.empty()) {
        result.ok = true;
        return result;
    }
    try {
        Load(bytes, result.items);
        result.ok = true;
    } catch (...) {
        result.message = ArchiveError::MessageOfCurrentException();
        result.kept = std::move(result.items);
        result.items.clear();
    }
    return result;
}

} // namespace kora
