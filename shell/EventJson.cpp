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
std::string ScheduleOf(const Events& items) {
    std::string json = "{\"events\":[";
    const char* separator = "";
    for (const auto& item : items) {
        json += separator;
        json += EventJson::Event(*item, true);
        separator = ",";
    }
    return json + "]}";
}

} // namespace

std::string EventJson::Schedule(const CItemArray& items) {
    return ScheduleOf(items);
}

std::string EventJson::Schedule(const std::vector<const CItem*>& items) {
    return ScheduleOf(items);
}

} // namespace kora
