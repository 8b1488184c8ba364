/*
 * Turns a schedule into a byte string through ArchiveWriter: first the event count, then each
 * event behind a class tag, followed by its fields in the order WriteItem fixes. EstimatedSize
 * reserves the string up front. Write emits the full class header (schema, name length, name) only
 * before the first event, and every later event refers back to that class by index.
 */
#include "store/ScheduleWriter.h"

#include "store/ArchiveWriter.h"
#include "store/ScheduleTags.h"

#include <stdexcept>

namespace kora {
namespace {

void WriteDateTime(ArchiveWriter& out, const COleDateTime& value) {
    out.WriteInt(value.m_status);
    out.WriteDouble(value.m_dt);
}

// A reserve guess of 16 bytes for the count, plus, for each event, 64 bytes for its tag and fixed
// fields and the length of its three texts. Null entries add nothing here because Write throws on
// them anyway.
std::size_t EstimatedSize(const CItemArray& items) {
    std::size_t size = 16;
    for (const auto& item : items) {
        if (item) {
            size += 64 + item->m_strStation.size() + item->m_strTitle.size() +
                    item->m_strDescription.size();
        }
    }
    return size;
}

void WriteItem(ArchiveWriter& out, const CItem& item) {
    out.WriteText(item.m_strStation);
    out.WriteText(item.m_strTitle);
    out.WriteText(item.m_strDescription);
    WriteDateTime(out, item.m_dtStart);
    WriteDateTime(out, item.m_dtEnd);
    out.WriteInt(item.m_nTransportStreamId);
    out.WriteInt(item.m_nServiceId);
    out.WriteInt(static_cast<std::int32_t>(item.m_nStatus));
}

} // namespace

std::string ScheduleWriter::Write(const CItemArray& items) {
    std::string bytes;
    bytes.reserve(EstimatedSize(items));
    ArchiveWriter out(bytes);
    out.WriteCount(items.size());
    bool first = true;
    for (const auto& item : items) {
        if (!item) {
            throw std::invalid_argument("the schedule holds an empty entry");
        }
        if (first) {
            out.WriteWord(ScheduleTags::kNewClassTag);
            out.WriteWord(CItem::kSchema);
            out.WriteWord(static_cast<std::uint16_t>(CItem::kClassName.size()));
            out.WriteBytes(CItem::kClassName);
            first = false;
        } else {
            // The class flag combined with index 1 points back at the class that the first event's
            // header introduced.
            out.WriteWord(ScheduleTags::kClassTagFlag | ScheduleTags::kFirstClassIndex);
        }
        WriteItem(out, *item);
    }
    return bytes;
}

} // namespace kora
