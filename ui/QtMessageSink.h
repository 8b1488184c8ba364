#pragma once

#include "core/IMessageSink.h"

class QWidget;

namespace kora {

// Messages to the user as modal message boxes: caption "KoraScheduler", an OK button,
// the exclamation icon unless another is named. The box's own event loop keeps the
// scheduler running (ticks and bus calls are served while it is open).
class QtMessageSink : public IMessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void ShowMessage(const std::string& text, Icon icon) override;
    std::string Words(const Text& text) const override;
    Answer AskYesNo(const std::string& text) override;
    void SetParent(QWidget* parent) { m_parent = parent; }

    static constexpr const char* kCaption = "KoraScheduler";

private:
    QWidget* m_parent;
};

} // namespace kora
