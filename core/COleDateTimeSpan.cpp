/*
 * Builds spans from a day count, marking counts beyond kMaxDays either way invalid, and from whole
 * hours by multiplication.
 */
#include "core/COleDateTimeSpan.h"

namespace kora {
namespace {
// 0x3FA5555555555555, the double nearest to 1/24.
constexpr double kOneHourInDays = 0x1.5555555555555p-5;
} // namespace

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days) {
    // A NaN day count fails both tests and stays valid.
    if (m_span < -kMaxDays || m_span > kMaxDays) {
        m_status = invalid;
    }
}

COleDateTimeSpan COleDateTimeSpan::FromWholeHours(std::int32_t hours) {
    return COleDateTimeSpan(static_cast<double>(hours) * kOneHourInDays);
}

} // namespace kora
