#pragma once

#include <QString>

class QDateEdit;
class QHBoxLayout;
class QTimeEdit;
class QWidget;

namespace kora {

class DialogUnits;

// The date and time pickers of the event dialogs, alike in both: a date with the
// calendar and the user's short date format, over the years the schedule holds; a time
// in the given format, right-aligned; side by side in a row.
class DateTimePickers {
public:
    static QDateEdit* Date(QWidget* parent, const QString& name, const DialogUnits& du);
    static QTimeEdit* Time(QWidget* parent, const QString& name, const QString& format,
                           const DialogUnits& du);
    static QHBoxLayout* Row(QDateEdit* date, QTimeEdit* time, const DialogUnits& du);
};

} // namespace kora
