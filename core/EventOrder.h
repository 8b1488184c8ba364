#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kora {

class CItem;

// The list's order of two events by one of its six columns: negative, zero or positive
// as the first goes before, with or after the second, reversed when descending.
// 0 "Event" and 3 "Recurrence": all equal. 1 "Setting": the stations, with only the ASCII
// letters folded to lower case and other bytes by their unsigned value. 2 "Next
// Occurrence": the starts by the date-time's ordering, equal when either is not valid.
// 4 "Status": the state numbers. 5 "Remark": the titles, as the stations are compared
// (the column shows the title, so it sorts by it). Any other column: all equal.
class EventOrder {
public:
    static int Compare(const CItem& first, const CItem& second, int column, bool ascending);
    // A text with its ASCII letters in lower case: two folded texts compare as their bytes
    // (unsigned, a shorter prefix first) exactly as CompareFolded compares the texts, so a
    // sort can fold each text once instead of at every comparison.
    static std::string Folded(std::string_view text);
    // The C library's _stricmp in the "C" locale.
    static int CompareFolded(const char* first, std::size_t firstLength, const char* second,
                             std::size_t secondLength);
};

} // namespace kora
