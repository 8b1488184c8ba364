/*
 * Turns an outcome kind, as a plain string, into text in the user's language by looking it up in a
 * fixed table. Find matches the kind exactly, Of gives the short word, and WithReason gives the
 * form that carries a reason. A kind not in the table is passed through unchanged, and its reason
 * is joined on after ": ".
 */
#include "ui/window/OutcomeText.h"

#include <QCoreApplication>

namespace kora {
namespace {

// The kind is matched as it arrives. The two texts are only marked for translation here and are
// translated when looked up, under the "kora::ScheduleModel" context.
struct Word {
    const char* kind;
    const char* text;
    const char* withReason; // %1: the reason, as the journal keeps it (English)
};

// The list's context, as the state names have it.
constexpr Word kWords[] = {
    {"recorded", QT_TRANSLATE_NOOP("kora::ScheduleModel", "recorded"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Recorded: %1")},
    {"recorded with gaps", QT_TRANSLATE_NOOP("kora::ScheduleModel", "recorded with gaps"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Recorded with gaps: %1")},
    {"failed", QT_TRANSLATE_NOOP("kora::ScheduleModel", "failed"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Recording failed: %1")},
    {"missed", QT_TRANSLATE_NOOP("kora::ScheduleModel", "missed"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Missed: %1")},
    {"interrupted", QT_TRANSLATE_NOOP("kora::ScheduleModel", "interrupted"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Interrupted: %1")},
    {"cut", QT_TRANSLATE_NOOP("kora::ScheduleModel", "cut short"),
     QT_TRANSLATE_NOOP("kora::ScheduleModel", "Cut short: %1")},
};

// A linear search over the six entries. A null return means the kind is not in the table.
const Word* Find(const std::string& kind) {
    for (const Word& word : kWords) {
        if (kind == word.kind) {
            return &word;
        }
    }
    return nullptr;
}

} // namespace

QString OutcomeText::Of(const std::string& kind) {
    const Word* word = Find(kind);
    return word != nullptr ? QCoreApplication::translate("kora::ScheduleModel", word->text)
                           : QString::fromStdString(kind);
}

QString OutcomeText::WithReason(const std::string& kind, const std::string& reason) {
    const Word* word = Find(kind);
    const QString why = QString::fromStdString(reason);
    if (word == nullptr) {
        return QString::fromStdString(kind) + QStringLiteral(": ") + why;
    }
    // With no reason there is nothing to put in %1, so the short word is given instead: ("failed",
    // "") gives "failed" and not "Recording failed: ".
    if (why.isEmpty()) {
        return QCoreApplication::translate("kora::ScheduleModel", word->text);
    }
    return QCoreApplication::translate("kora::ScheduleModel", word->withReason).arg(why);
}

} // namespace kora
