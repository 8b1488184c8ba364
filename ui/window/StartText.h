#pragma once

#include "core/COleDateTime.h"

#include <QLocale>
#include <QString>

namespace kora {

// The text of a date-time in the list: the date in the user's short format (with the
// year in four digits), a space,
// the time with seconds; a time of exactly midnight gives the date only and day 0 (30
// December 1899) the time only. "Invalid DateTime" for an invalid value (or one outside
// the years 100-9999), empty for a null one.
class StartText {
public:
    static QString Of(const COleDateTime& value, const QLocale& locale = QLocale());
    static QString TimeFormatWithSeconds(const QLocale& locale);
    // The locale's short date format with a four-digit year.
    static QString DateFormat(const QLocale& locale);
};

} // namespace kora
