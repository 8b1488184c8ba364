#pragma once

#include "core/COleDateTime.h"
#include "core/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kora::guide {

// Times as XMLTV writes them: "YYYYMMDDhhmmss +hhmm", the time possibly cut to
// YYYYMMDDhhmm, YYYYMMDDhh or YYYYMMDD (the rest counts as zero), the zone a numeric offset
// "+hhmm" or "-hhmm" with or without the space before it, "UTC", "GMT", "Z", or absent (then
// UTC). The offset is in the text, so no time zone database is asked.
//
// Error contract: Parse never throws (but std::bad_alloc). A text that is not exactly such a
// time gives an error naming the text and what is wrong with it, in words for the user:
// "\"20241301\" is not an XMLTV time: there is no month 13".
class XmltvTime {
public:
    struct Parsed {
        std::int64_t utcSeconds = 0; // seconds since 1970 UTC; 0 on error
        Text error;                  // empty when the text was read
        bool Ok() const { return error.Empty(); }
    };

    static Parsed Parse(std::string_view text);

    // The local time (the process time zone) of a count of seconds since 1970 UTC; invalid
    // before 1970 and after 9999.
    static COleDateTime LocalTime(std::int64_t utcSeconds) {
        return COleDateTime::FromEpochSeconds(utcSeconds);
    }
};

} // namespace kora::guide
