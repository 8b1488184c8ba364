#pragma once

#include <string>
#include <string_view>

namespace kora {

// Text that comes from outside (a file name, a parser's message, a value read from a file)
// made fit to show, on a terminal as in a message box: nothing may ring the bell, move the
// cursor, start an escape sequence or show as a box of a missing glyph.
class PrintableText {
public:
    // Line feeds stay; a tab becomes four spaces; the bell character (the event file
    // reader's report uses it as a marker) is left out; every other control character, C1
    // controls included, is shown as an escape such as \x1b or \u009b; bytes that are not
    // UTF-8 become U+FFFD. Text that is printable already comes back as it is.
    static std::string Of(std::string_view text);
};

} // namespace kora
