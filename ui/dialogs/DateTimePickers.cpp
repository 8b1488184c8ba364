#include "ui/dialogs/DateTimePickers.h"

#include "ui/DialogUnits.h"
#include "ui/window/StartText.h"

#include <algorithm>

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimeEdit>

namespace kora {

QDateEdit* DateTimePickers::Date(QWidget* parent, const QString& name, const DialogUnits& du) {
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(StartText::DateFormat(QLocale()));
    picker->setMinimumDate(QDate(100, 1, 1));
    picker->setMaximumDate(QDate(9999, 12, 31));
    // Never narrower than its longest text (a long month name, a four-digit year).
    picker->setMinimumWidth(std::max(du.X(102), picker->sizeHint().width()));
    picker->setAccessibleName(name);
    return picker;
}

QTimeEdit* DateTimePickers::Time(QWidget* parent, const QString& name, const QString& format,
                                 const DialogUnits& du) {
    auto* picker = new QTimeEdit(parent);
    picker->setDisplayFormat(format);
    picker->setAlignment(Qt::AlignRight);
    picker->setMinimumWidth(std::max(du.X(48), picker->sizeHint().width())); // "PM" too
    picker->setAccessibleName(name);
    return picker;
}

QHBoxLayout* DateTimePickers::Row(QDateEdit* date, QTimeEdit* time, const DialogUnits& du) {
    auto* row = new QHBoxLayout;
    row->setSpacing(du.X(6));
    row->addWidget(date);
    row->addWidget(time);
    row->addStretch();
    return row;
}

} // namespace kora
