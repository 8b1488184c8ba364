#pragma once

// Marks a text of the layers below the windows that a person reads, so that the
// translation files hold it: whoever shows the text translates it in `context` (lupdate
// reads this macro as QT_TRANSLATE_NOOP). The text itself stays the English source.
#define KORA_TRANSLATE_NOOP(context, text) text
