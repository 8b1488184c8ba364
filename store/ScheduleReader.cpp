#include "store/ScheduleReader.h"

#include "store/ArchiveError.h"
#include "store/ArchiveReader.h"
#include "store/ScheduleTags.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

namespace kora {
namespace {

// The fewest bytes an event can take: a known-class tag, three empty texts, two
// date-times and three integers.
constexpr std::size_t kMinEventBytes = 2 + 3 * 1 + 2 * 12 + 3 * 4;

// What each index of the archive stands for, in reading order.
enum class Entry : unsigned char { none, itemClass, object };

class Loader {
public:
    explicit Loader(std::string_view bytes)
        : m_in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) {}

    CItemArray Load() {
        const std::uint64_t count = m_in.ReadCount();
        // Room only for as many events as the bytes left can hold: a count that claims
        // more is refused when the data runs out, after what was read before it was
        // checked (so a text length over the limit is reported as such).
        const auto room = static_cast<std::size_t>(
            std::min<std::uint64_t>(count, m_in.Remaining() / kMinEventBytes));
        CItemArray items;
        items.reserve(room);
        m_entries.reserve(room + 2);
        m_entries.push_back(Entry::none);
        for (std::uint64_t i = 0; i < count; ++i) {
            ReadClassTag();
            m_entries.push_back(Entry::object);
            items.push_back(ReadItem());
        }
        return items;
    }

private:
    void ReadClassTag() {
        const std::uint16_t tag = m_in.ReadWord();
        if (tag == ScheduleTags::kNewClassTag) {
            ReadNewClass();
            return;
        }
        bool isClass = false;
        std::uint32_t index = 0;
        if (tag == ScheduleTags::kBigObjectTag) {
            const std::uint32_t big = m_in.ReadDword();
            isClass = (big & ScheduleTags::kBigClassTagFlag) != 0;
            index = big & ~ScheduleTags::kBigClassTagFlag;
        } else {
            isClass = (tag & ScheduleTags::kClassTagFlag) != 0;
            index = tag & 0x7FFFu;
        }
        if (!isClass) {
            // No object, or an object read before: the schedule holds neither.
            throw ArchiveError(index < m_entries.size() ? ArchiveError::unexpectedTag
                                                        : ArchiveError::badIndex);
        }
        if (index >= m_entries.size() || m_entries[index] != Entry::itemClass) {
            throw ArchiveError(ArchiveError::badIndex);
        }
    }

    void ReadNewClass() {
        const std::uint16_t schema = m_in.ReadWord();
        const std::uint16_t nameLength = m_in.ReadWord();
        if (nameLength > ScheduleTags::kMaxClassNameLength || m_in.Remaining() < nameLength) {
            throw ArchiveError(ArchiveError::badClass);
        }
        if (m_in.ReadBytes(nameLength) != CItem::kClassName) {
            throw ArchiveError(ArchiveError::badClass);
        }
        if (schema != CItem::kSchema) {
            throw ArchiveError(ArchiveError::badSchema);
        }
        m_entries.push_back(Entry::itemClass);
    }

    COleDateTime ReadDateTime() {
        COleDateTime value;
        value.m_status = static_cast<COleDateTime::DateTimeStatus>(m_in.ReadInt());
        value.m_dt = m_in.ReadDouble();
        return value;
    }

    std::unique_ptr<CItem> ReadItem() {
        auto item = std::make_unique<CItem>();
        item->m_strStation = m_in.ReadText();
        item->m_strTitle = m_in.ReadText();
        item->m_strDescription = m_in.ReadText();
        item->m_dtStart = ReadDateTime();
        item->m_dtEnd = ReadDateTime();
        item->m_nTransportStreamId = m_in.ReadInt();
        item->m_nServiceId = m_in.ReadInt();
        item->m_nStatus = static_cast<EventStatus>(m_in.ReadInt());
        return item;
    }

    ArchiveReader m_in;
    std::vector<Entry> m_entries;
};

} // namespace

ScheduleReadResult ScheduleReader::Read(std::string_view bytes) {
    ScheduleReadResult result;
    if (bytes.empty()) {
        result.ok = true;
        return result;
    }
    try {
        result.items = Loader(bytes).Load();
        result.ok = true;
    } catch (const ArchiveError& error) {
        result.message = error.what();
    } catch (const std::bad_alloc&) {
        result.message = ArchiveError::kFailedToOpenDocument;
    } catch (const std::length_error&) {
        result.message = ArchiveError::kFailedToOpenDocument;
    }
    return result;
}

} // namespace kora
