#pragma once

class QWidget;

namespace kora {

// The colour rule of the dialogs drawn over a white picture (Welcome, Change Event):
// static texts, check boxes and buttons are black on white, whatever the desktop's
// theme, so they read on the picture's white area; other controls (pickers, lists,
// edits) keep the theme's colours.
class PaperColours {
public:
    static void Apply(QWidget* control);
};

} // namespace kora
