#pragma once

#include <QString>

namespace kora {

// What became of an event's recording, in the user's language: "recorded", "recorded
// with gaps", "failed", "missed", "interrupted", "cut short"; an outcome this version does
// not know is shown as it came.
class OutcomeText {
public:
    static QString Of(const std::string& kind);
    // The kind with its reason, for a tooltip or the status bar: "Failed: no channel ...".
    static QString WithReason(const std::string& kind, const std::string& reason);
    // Whether the outcome is a recording in full.
    static bool IsRecorded(const std::string& kind) { return kind == "recorded"; }
};

} // namespace kora
