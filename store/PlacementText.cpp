#include "store/PlacementText.h"

#include <cstdio>
#include <limits>

namespace kora {
namespace {

// One scanf integer conversion: white space skipped, an optional sign, decimal digits.
// glibc's scanf converts %u with strtoul and %d with strtol, then keeps the low 32 bits
// of the result. So a magnitude beyond 2^64 - 1 gives ULONG_MAX for %u whatever the sign,
// and %d saturates at LONG_MIN/LONG_MAX; a negative %u that fits is negated modulo 2^64.
bool ScanNumber(const std::string& text, std::size_t& pos, bool isSigned, std::uint32_t& bits) {
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    std::size_t at = pos;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return false;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const auto digit = static_cast<unsigned>(text[at] - '0');
        if (magnitude > (kMax - digit) / 10) {
            overflow = true;
        } else if (!overflow) {
            magnitude = magnitude * 10 + digit;
        }
    }
    std::uint64_t value = 0;
    if (!isSigned) {
        value = overflow ? kMax : (negative ? 0 - magnitude : magnitude);
    } else {
        constexpr std::uint64_t kLongMaxMagnitude = std::numeric_limits<std::int64_t>::max();
        if (negative) {
            // LONG_MIN's magnitude is one more than LONG_MAX's.
            value = overflow || magnitude > kLongMaxMagnitude + 1 ? kLongMaxMagnitude + 1
                                                                 : 0 - magnitude;
        } else {
            value = overflow || magnitude > kLongMaxMagnitude ? kLongMaxMagnitude : magnitude;
        }
    }
    bits = static_cast<std::uint32_t>(value);
    pos = at;
    return true;
}

} // namespace

std::string PlacementText::Format(const WINDOWPLACEMENT& wp) {
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                  wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y,
                  wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                  wp.rcNormalPosition.bottom);
    return text;
}

WINDOWPLACEMENT PlacementText::Parse(const std::string& text) {
    std::uint32_t fields[10] = {};
    std::size_t pos = 0;
    int count = 0;
    while (count < 10) {
        if (count > 0) {
            if (pos >= text.size() || text[pos] != ',') {
                break;
            }
            ++pos;
        }
        if (!ScanNumber(text, pos, count >= 2, fields[count])) {
            break;
        }
        ++count;
    }
    WINDOWPLACEMENT wp;
    wp.length = sizeof(WINDOWPLACEMENT);
    if (count == 0) {
        wp.flags = WINDOWPLACEMENT::kInvalidFlags;
        return wp;
    }
    const auto s = [&fields](int i) { return static_cast<std::int32_t>(fields[i]); };
    wp.flags = fields[0];
    wp.showCmd = fields[1];
    wp.ptMinPosition = {s(2), s(3)};
    wp.ptMaxPosition = {s(4), s(5)};
    wp.rcNormalPosition = {s(6), s(7), s(8), s(9)};
    return wp;
}

} // namespace kora
