#include "ui/window/StateText.h"

#include <QCoreApplication>

namespace kora {

QString StateText::Of(int state) {
    // The list's context: the list is where a user meets these words first.
    static const char* const kTexts[kNamedStates] = {
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "expired"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "on"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "off"),
        QT_TRANSLATE_NOOP("kora::ScheduleModel", "active"),
    };
    return state >= 0 && state < kNamedStates
               ? QCoreApplication::translate("kora::ScheduleModel", kTexts[state])
               : QCoreApplication::translate("kora::ScheduleModel", "state %1").arg(state);
}

} // namespace kora
