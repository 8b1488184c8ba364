#include "store/PlacementText.h"

#include <cstdio>
#include <limits>

namespace kora {
namespace {

// One scanf integer conversion: white space skipped, an optional sign, decimal digits.
// The value is taken modulo 2^32, as a conversion into a 32-bit field keeps the low bits.
bool ScanNumber(const std::string& text, std::size_t& pos, std::uint32_t& bits) {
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
    std::uint64_t value = 0;
    bool saturated = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
            saturated = true;
        } else {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
        }
    }
    if (saturated) {
        value = std::numeric_limits<std::uint64_t>::max();
    }
    bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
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
        if (!ScanNumber(text, pos, fields[count])) {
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
