/*
 * Formats event fields as text: names cut to a bounded length, the clock time, a full local stamp,
 * and an identity key that matches events by station and exact times.
 */
#include "shell/reliability/EventWords.h"

#include "core/CItem.h"
#include "core/Utf8.h"

#include <bit>
#include <cstdio>

namespace kora {

std::string EventWords::Shortened(const std::string& text) {
    // Text of exactly kLongestText (120) bytes is kept as it is; 121 bytes is cut.
    if (text.size() <= kLongestText) {
        return text;
    }
    // Cut where Utf8::CutBefore says, then "..." is added, so the result runs three bytes past the
    // cut.
    return text.substr(0, Utf8::CutBefore(text, kLongestText)) + "...";
}

std::string EventWords::Describe(const CItem& item) {
    return Shortened(item.m_strStation) + " \"" + Shortened(item.m_strTitle) + "\" " +
           Clock(item.m_dtStart) + "-" + Clock(item.m_dtEnd);
}

std::string EventWords::Clock(const COleDateTime& value) {
    SYSTEMTIME parts;
    // GetAsSystemTime fails for an invalid or unrepresentable date; "?" then stands in the text.
    if (!value.GetAsSystemTime(parts)) {
        return "?";
    }
    char text[32];
    // Seconds are dropped: 20:15:59 reads "20:15".
    std::snprintf(text, sizeof text, "%02u:%02u", parts.wHour, parts.wMinute);
    return text;
}

std::string EventWords::Stamp(const COleDateTime& value) {
    SYSTEMTIME parts;
    if (!value.GetAsSystemTime(parts)) {
        return "";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", parts.wYear, parts.wMonth,
                  parts.wDay, parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

std::string EventWords::Identity(const CItem& item, bool withEnd) {
    // The doubles' bits: starts are matched exactly everywhere else too.
    std::string identity = item.m_strStation + '\n' +
                           std::to_string(std::bit_cast<std::uint64_t>(item.m_dtStart.m_dt));
    // OutcomeKeeper uses the key without the end, so a changed end still matches; ConflictWatch
    // uses it with the end.
    if (withEnd) {
        identity += '\n' + std::to_string(std::bit_cast<std::uint64_t>(item.m_dtEnd.m_dt));
    }
    return identity;
}

} // namespace kora
