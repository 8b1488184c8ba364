/*
 * Orders two events for the list by one column, folding only ASCII capitals so the order matches
 * _stricmp in the "C" locale. Folded and CompareFolded share FoldedByte, which is what keeps a
 * sort on pre-folded texts in the same order as direct comparison.
 */
#include "core/EventOrder.h"

#include "core/CItem.h"

namespace kora {
namespace {

int FoldedByte(unsigned char c) {
    // Bytes above 127 keep their value, so 'é' in any single-byte encoding sorts after 'z'.
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

std::string EventOrder::Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = static_cast<char>(FoldedByte(static_cast<unsigned char>(c)));
    }
    return folded;
}

int EventOrder::CompareFolded(const char* first, std::size_t firstLength, const char* second,
                              std::size_t secondLength) {
    const std::size_t common = firstLength < secondLength ? firstLength : secondLength;
    for (std::size_t i = 0; i < common; ++i) {
        const int a = FoldedByte(static_cast<unsigned char>(first[i]));
        const int b = FoldedByte(static_cast<unsigned char>(second[i]));
        if (a != b) {
            // The difference of the folded bytes: "abc" against "ABD" gives 'c' - 'd' = -1.
            return a - b;
        }
    }
    // With a common prefix the shorter text goes first: "ab" before "abc".
    return firstLength == secondLength ? 0 : (firstLength < secondLength ? -1 : 1);
}

int EventOrder::Compare(const CItem& first, const CItem& second, int column, bool ascending) {
    int order = 0;
    switch (column) {
    case 1:
        order = CompareFolded(first.m_strStation.data(), first.m_strStation.size(),
                              second.m_strStation.data(), second.m_strStation.size());
        break;
    case 2:
        // Both tests are false when either start is not valid, so such events compare equal.
        order =
            first.m_dtStart > second.m_dtStart ? 1 : (first.m_dtStart < second.m_dtStart ? -1 : 0);
        break;
    case 4: {
        // The widened state values are compared, not subtracted.
        const auto a = static_cast<long long>(first.m_nStatus);
        const auto b = static_cast<long long>(second.m_nStatus);
        order = a > b ? 1 : (a < b ? -1 : 0);
        break;
    }
    case 5:
        order = CompareFolded(first.m_strTitle.data(), first.m_strTitle.size(),
                              second.m_strTitle.data(), second.m_strTitle.size());
        break;
    default:
        break;
    }
    // Sign reduces the byte difference to -1, 0 or 1 before descending order negates it.
    return ascending ? Sign(order) : -Sign(order);
}

} // namespace kora
