#pragma once

#include <cstdint>

namespace kora {

// A length of time in days (fractions allowed, may be negative).
class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

    // Longest span the value type accepts; beyond it the span is marked invalid.
    static constexpr double kMaxDays = 3615897.0;

    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days);

    // The span of a whole number of hours, as every time named by an event file or a
    // cancel request is shifted: hours times the double nearest to 1/24. This is a
    // multiplication on purpose; dividing by 24 differs in the last bit for some hours
    // and start times are matched bit for bit against values computed this way.
    static COleDateTimeSpan FromWholeHours(std::int32_t hours);

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

} // namespace kora
