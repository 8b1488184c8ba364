#include "core/EpgTimeText.h"

#include <ctime>
#include <limits>

namespace kora {

std::int32_t EpgTimeText::DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit + 1) {
            value = kLimit + 1; // saturated; more digits change nothing
        }
    }
    if (negative) {
        return static_cast<std::int32_t>(-value);
    }
    return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

std::string_view EpgTimeText::Piece(std::string_view text, std::size_t first, std::size_t length) {
    return first >= text.size() ? std::string_view() : text.substr(first, length);
}

COleDateTime EpgTimeText::Compose(std::string_view date, std::string_view time) {
    COleDateTime value;
    value.SetDateTime(DecimalValue(Piece(date, 0, 4)), DecimalValue(Piece(date, 4, 2)),
                      DecimalValue(Piece(date, 6, 2)), DecimalValue(Piece(time, 0, 2)),
                      DecimalValue(Piece(time, 3, 2)), 0);
    return value;
}

COleDateTime EpgTimeText::ToLocal(const COleDateTime& epgTime, std::int32_t offsetHours, bool utc) {
    if (!utc) {
        COleDateTime local = epgTime;
        local += COleDateTimeSpan::FromWholeHours(offsetHours);
        return local;
    }
    std::tm utcParts;
    if (!epgTime.GetAsTm(utcParts)) {
        return COleDateTime(epgTime.m_dt, COleDateTime::invalid);
    }
    const std::time_t seconds = timegm(&utcParts);
    return COleDateTime::FromEpochSeconds(static_cast<std::int64_t>(seconds));
}

} // namespace kora
