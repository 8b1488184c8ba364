#pragma once

#include <string>
#include <string_view>

namespace kora::guide {

// UTF-8 text folded for comparing without regard to case: ASCII, Latin-1 (Ä Ö Ü É ...),
// Latin Extended-A (Ł Š Ž ...), Greek and Cyrillic capitals become small letters, and ß
// (or ẞ) becomes "ss", so that "STRASSE" and "Straße" fold alike. Accents stay: "Müller" is
// not "Muller". Bytes that are not UTF-8 pass unchanged. Folding never changes an ASCII
// character into another length, and a folded text folds to itself.
class TextFold {
public:
    static void Append(std::string_view text, std::string& out);
    // White space between words: space, tab, line feed, carriage return, form feed,
    // vertical tab.
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    static std::string Of(std::string_view text) {
        std::string folded;
        Append(text, folded);
        return folded;
    }
};

} // namespace kora::guide
