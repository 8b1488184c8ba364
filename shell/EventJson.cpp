/*
 * Builds the JSON text that the command-line modes print, by joining strings: date-time objects,
 * event objects, and schedules wrapped in {"events":[...]}. Both Schedule overloads share
 * ScheduleOf, which takes any range whose elements are dereferenced to items, and adds outcome
 * keys when outcomes are given.
 */
#include "shell/EventJson.h"

#include "core/JsonText.h"

namespace kora {

std::string EventJson::DateTime(const COleDateTime& value) {
    return "{\"status\":" + std::to_string(value.m_status) +
           ",\"dt\":" + JsonText::Number(value.m_dt) + "}";
}

std::string EventJson::Event(const CItem& item, bool withStatus) {
    std::string json = "{\"station\":" + JsonText::Quote(item.m_strStation) +
                       ",\"title\":" + JsonText::Quote(item.m_strTitle) +
                       ",\"description\":" + JsonText::Quote(item.m_strDescription) +
                       ",\"start\":" + DateTime(item.m_dtStart) +
                       ",\"end\":" + DateTime(item.m_dtEnd) +
                       ",\"transportStreamId\":" + std::to_string(item.m_nTransportStreamId) +
                       ",\"serviceId\":" + std::to_string(item.m_nServiceId);
    if (withStatus) {
        json += ",\"status\":" + std::to_string(static_cast<std::int32_t>(item.m_nStatus));
    }
    return json + "}";
}

namespace {

template <typename Events>
std::string ScheduleOf(const Events& items, const EventOutcomes* outcomes) {
    std::string json = "{\"events\":[";
    // Empty before the first event and "," after it, so there is no trailing comma; no items gives
    // {"events":[]}.
    const char* separator = "";
    for (const auto& item : items) {
        json += separator;
        json += EventJson::Event(*item, true);
        if (const EventOutcomes::Outcome* outcome =
                outcomes != nullptr ? outcomes->Of(*item) : nullptr) {
            // Event's text always ends in "}", so dropping that brace reopens the object for the
            // two extra keys.
            json.pop_back(); // the object's "}"
            json += ",\"outcome\":" + JsonText::Quote(outcome->kind) +
                    ",\"reason\":" + JsonText::Quote(outcome->reason) + "}";
        }
        separator = ",";
    }
    return json + "]}";
}

} // namespace

std::string EventJson::Schedule(const CItemArray& items) {
    return ScheduleOf(items, nullptr);
}

std::string EventJson::Schedule(const std::vector<const CItem*>& items,
                                const EventOutcomes* outcomes) {
    return ScheduleOf(items, outcomes);
}

} // namespace kora
