/*
 * Turns a COleDateTime into the list's text: Of splits the value into SYSTEMTIME parts, builds a
 * QDate and a QTime, and formats each with the locale's short formats, widened by
 * TimeFormatWithSeconds and DateFormat.
 */
#include "ui/window/StartText.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

namespace kora {

QString StartText::TimeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("ss"))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        // A short format "h:mm AP" becomes "h:mm:ss AP", since ":ss" goes right after "mm"; with
        // no "mm" at all the fixed "HH:mm:ss" is used.
        format = minutes < 0 ? QStringLiteral("HH:mm:ss") : format.insert(minutes + 2, ":ss");
    }
    return format;
}

QString StartText::DateFormat(const QLocale& locale) {
    // The locale's short date with the year in full: "12/16/26" reads ambiguously in a
    // schedule that is kept for years.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The check keeps an existing "yyyy" from being widened to "yyyyyyyy"; "M/d/yy" becomes
    // "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}

QString StartText::Of(const COleDateTime& value, const QLocale& locale) {
    if (value.GetStatus() == COleDateTime::null) {
        return {};
    }
    SYSTEMTIME parts;
    if (value.GetStatus() != COleDateTime::valid || !value.GetAsSystemTime(parts)) {
        return QCoreApplication::translate("kora::StartText", "Invalid DateTime");
    }
    const QDate date(parts.wYear, parts.wMonth, parts.wDay);
    const QTime time(parts.wHour, parts.wMinute, parts.wSecond);
    const QString timeText = locale.toString(time, TimeFormatWithSeconds(locale));
    // 30 December 1899 is day 0 of the OLE date, so a value with only a time gives the time alone.
    if (date == QDate(1899, 12, 30)) {
        return timeText;
    }
    const QString dateText = locale.toString(date, DateFormat(locale));
    return time == QTime(0, 0, 0) ? dateText : dateText + QLatin1Char(' ') + timeText;
}

} // namespace kora
