#pragma once

#include "core/COleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kora {

// Reading of the date, time and number texts that event files and cancel requests
// carry. Both compute a start from the same pieces with the same arithmetic, which is
// what lets a cancel request find an imported event by exact equality.
class EpgTimeText {
public:
    // The decimal value as the C library's atol gives it with a 32-bit long: leading
    // white space skipped, one optional sign, digits up to the first non-digit, 0 when
    // there are none; beyond the 32-bit range the nearest limit.
    static std::int32_t DecimalValue(std::string_view text);
    // The same, but nothing when no digit follows the white space and the sign (as sscanf
    // with "%d" reads a number).
    static std::optional<std::int32_t> ScanDecimal(std::string_view text);

    // `length` bytes from byte `first` (0-based); shortened at the end of the text, empty
    // when it starts past it.
    static std::string_view Piece(std::string_view text, std::size_t first, std::size_t length);

    // A date text YYYYMMDD and a time text HH:MM (any separator; anything after the
    // minute ignored) composed with second 0. Invalid when the pieces do not form a date.
    static COleDateTime Compose(std::string_view date, std::string_view time);

    // A programme-guide time as local time: plus the fixed offset in whole hours (the
    // TimeZone option), or, with `utc`, taken as UTC and turned into local time by the
    // system's time zone rules for that date (so that it follows daylight saving time).
    // The event file reader and the cancel request both use it, so their starts compare
    // bit for bit. In the UTC rule an invalid or unconvertible time stays invalid; the
    // offset rule keeps the status as the offset addition does.
    static COleDateTime ToLocal(const COleDateTime& epgTime, std::int32_t offsetHours, bool utc);

    // The other way: the date and time texts of an event file ("YYYYMMDD", "HH:MM") that
    // ToLocal turns into this time, so that an event made in the program reads exactly as
    // the same event from a file. Seconds are dropped, as the file has none.
    struct Texts {
        std::string date;
        std::string time;
    };
    // A local time to the minute. None for a date outside the years 100-9999 (either
    // side of the shift) or, in the UTC rule, one the C library cannot convert.
    static std::optional<Texts> FromLocal(int year, int month, int day, int hour, int minute,
                                          std::int32_t offsetHours, bool utc);
    // An exact moment, seconds since 1970 UTC, as the local time it is here.
    static std::optional<Texts> FromUtc(std::int64_t utcSeconds, std::int32_t offsetHours,
                                        bool utc);
};

} // namespace kora
