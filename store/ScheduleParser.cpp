#include "store/ScheduleParser.h"

#include "store/ScheduleTags.h"

#include <algorithm>

namespace kora {
namespace {

COleDateTime ReadDateTime(ArchiveReader& in) {
    COleDateTime value;
    value.m_status = static_cast<COleDateTime::DateTimeStatus>(in.ReadInt());
    value.m_dt = in.ReadDouble();
    return value;
}

} // namespace

void ScheduleParser::ReadEvent(ArchiveReader& in, ScheduleEventView& event) {
    bool newClass = false;
    const std::uint16_t tag = in.ReadWord();
    if (tag == ScheduleTags::kNewClassTag) {
        const std::uint16_t schema = in.ReadWord();
        const std::uint16_t nameLength = in.ReadWord();
        if (nameLength > ScheduleTags::kMaxClassNameLength || in.RemainingInSource() < nameLength) {
            throw ArchiveError(ArchiveError::badClass);
        }
        if (in.ReadBytes(nameLength) != CItem::kClassName) {
            throw ArchiveError(ArchiveError::badClass);
        }
        if (schema != CItem::kSchema) {
            throw ArchiveError(ArchiveError::badSchema);
        }
        newClass = true;
    } else {
        bool isClass = false;
        std::uint64_t index = 0;
        if (tag == ScheduleTags::kBigObjectTag) {
            const std::uint32_t big = in.ReadDword();
            isClass = (big & ScheduleTags::kBigClassTagFlag) != 0;
            index = big & ~ScheduleTags::kBigClassTagFlag;
        } else {
            isClass = (tag & ScheduleTags::kClassTagFlag) != 0;
            index = tag & 0x7FFFu;
        }
        if (!isClass) {
            // No object, or an object read before: the schedule holds neither.
            throw ArchiveError(index < m_entryCount ? ArchiveError::unexpectedTag
                                                    : ArchiveError::badIndex);
        }
        // Indexes are pushed in reading order, so the list is sorted.
        if (!std::binary_search(m_classIndexes.begin(), m_classIndexes.end(), index)) {
            throw ArchiveError(ArchiveError::badIndex);
        }
    }
    event.station = in.ReadTextView(m_utf16[0]);
    event.title = in.ReadTextView(m_utf16[1]);
    event.description = in.ReadTextView(m_utf16[2]);
    event.start = ReadDateTime(in);
    event.end = ReadDateTime(in);
    event.transportStreamId = in.ReadInt();
    event.serviceId = in.ReadInt();
    event.status = static_cast<EventStatus>(in.ReadInt());
    // Only a whole event counts: one cut off by the window is read again from its tag.
    if (newClass) {
        m_classIndexes.push_back(m_entryCount++);
    }
    ++m_entryCount;
}

} // namespace kora
