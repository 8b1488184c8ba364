/*
 * Folds UTF-8 text byte by byte: ASCII letters are lowered directly, other sequences are decoded,
 * mapped by FoldCodePoint or turned into "ss", and encoded again only when their code point
 * changed. Query and guide texts go through the same Append, so a plain byte search over folded
 * texts compares them without regard to case.
 */
#include "core/guide/TextFold.h"

#include "core/Utf8.h"

namespace kora::guide {
namespace {

// Standard UTF-8 encoding by range: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Latin Extended-A pairs its capitals with the small letter that follows them, starting on
// an even code point in some runs and on an odd one in others.
char32_t FoldLatinExtendedA(char32_t cp) {
    // Only called for 0x0100 to 0x017F. Capitals on even code points in the first three ranges,
    // such as Š (0x0160), become 0x0161; capitals on odd ones in the last two, such as Ł (0x0141),
    // become 0x0142. Small letters fall outside these tests and are returned unchanged.
    const bool even = cp % 2 == 0;
    if ((cp <= 0x012F || (cp >= 0x0132 && cp <= 0x0137) || (cp >= 0x014A && cp <= 0x0177)) &&
        even) {
        return cp + 1;
    }
    if (((cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E)) && !even) {
        return cp + 1;
    }
    switch (cp) {
    case 0x0130: // capital I with dot above
        return U'i';
    case 0x0178: // capital Y with diaeresis
        return 0x00FF;
    case 0x017F: // long s
        return U's';
    default:
        return cp;
    }
}

char32_t FoldCodePoint(char32_t cp) {
    // Latin-1, Greek and the main Cyrillic capitals lie 0x20 below their small letters: Ä (0x00C4)
    // becomes 0x00E4; 0x00D7 is the multiplication sign and is left alone.
    if ((cp >= 0x00C0 && cp <= 0x00DE && cp != 0x00D7) || (cp >= 0x0391 && cp <= 0x03A9) ||
        (cp >= 0x0410 && cp <= 0x042F)) {
        return cp == 0x03A2 ? cp : cp + 0x20; // 0x03A2 is unassigned
    }
    if (cp >= 0x0100 && cp <= 0x017F) {
        return FoldLatinExtendedA(cp);
    }
    if (cp >= 0x0400 && cp <= 0x040F) {
        // Cyrillic capitals such as Ё (0x0401) lie 0x50 below their small letters (0x0451).
        return cp + 0x50;
    }
    // Folding final sigma into sigma lets a word match whichever form ends it.
    if (cp == 0x03C2) { // final sigma
        return 0x03C3;
    }
    return cp;
}

} // namespace

void TextFold::Append(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = Utf8::DecodeOne(text.substr(i), cp);
        // An undecodable byte is copied alone and the next byte is examined afresh, so one bad
        // byte does not swallow the following characters.
        if (length == 0) {
            out += c;
            ++i;
            continue;
        }
        if (cp == 0x00DF || cp == 0x1E9E) { // sharp s, small and capital
            out += "ss";
        } else {
            const char32_t folded = FoldCodePoint(cp);
            // An unchanged code point is copied as its original bytes, not encoded again.
            if (folded == cp) {
                out.append(text.substr(i, length));
            } else {
                AppendUtf8(folded, out);
            }
        }
        i += length;
    }
}

} // namespace kora::guide
