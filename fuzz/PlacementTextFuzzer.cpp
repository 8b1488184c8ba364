// The window placement text from the settings file: read field by field exactly as the
// C library's sscanf with the same format reads it, and what is read formats back to a
// text that reads the same.
//
// Input: the text, up to its first zero byte (a settings value holds none).
#include "fuzz/FuzzExpect.h"
#include "store/PlacementText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using kora::WINDOWPLACEMENT;

bool SamePlacement(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) {
    return a.length == b.length && a.flags == b.flags && a.showCmd == b.showCmd &&
           a.ptMinPosition.x == b.ptMinPosition.x && a.ptMinPosition.y == b.ptMinPosition.y &&
           a.ptMaxPosition.x == b.ptMaxPosition.x && a.ptMaxPosition.y == b.ptMaxPosition.y &&
           a.rcNormalPosition.left == b.rcNormalPosition.left &&
           a.rcNormalPosition.top == b.rcNormalPosition.top &&
           a.rcNormalPosition.right == b.rcNormalPosition.right &&
           a.rcNormalPosition.bottom == b.rcNormalPosition.bottom;
}

void ReportField(const char* name, long long expected, long long actual) {
    if (expected != actual) {
        std::fprintf(stderr, "%s: sscanf gives %lld, Parse %lld\n", name, expected, actual);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(data);
    const std::string text(chars, strnlen(chars, size));

    const WINDOWPLACEMENT parsed = kora::PlacementText::Parse(text);

    unsigned flags = 0, showCmd = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0, left = 0, top = 0, right = 0, bottom = 0;
    const int fields = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &showCmd,
                                   &minX, &minY, &maxX, &maxY, &left, &top, &right, &bottom);
    WINDOWPLACEMENT expected;
    expected.length = sizeof(WINDOWPLACEMENT);
    if (fields < 1) {
        expected.flags = WINDOWPLACEMENT::kInvalidFlags;
    } else {
        expected.flags = flags;
        expected.showCmd = showCmd;
        expected.ptMinPosition = {minX, minY};
        expected.ptMaxPosition = {maxX, maxY};
        expected.rcNormalPosition = {left, top, right, bottom};
    }
    if (!SamePlacement(parsed, expected)) {
        ReportField("flags", expected.flags, parsed.flags);
        ReportField("showCmd", expected.showCmd, parsed.showCmd);
        ReportField("minX", expected.ptMinPosition.x, parsed.ptMinPosition.x);
        ReportField("minY", expected.ptMinPosition.y, parsed.ptMinPosition.y);
        ReportField("maxX", expected.ptMaxPosition.x, parsed.ptMaxPosition.x);
        ReportField("maxY", expected.ptMaxPosition.y, parsed.ptMaxPosition.y);
        ReportField("left", expected.rcNormalPosition.left, parsed.rcNormalPosition.left);
        ReportField("top", expected.rcNormalPosition.top, parsed.rcNormalPosition.top);
        ReportField("right", expected.rcNormalPosition.right, parsed.rcNormalPosition.right);
        ReportField("bottom", expected.rcNormalPosition.bottom, parsed.rcNormalPosition.bottom);
        FUZZ_EXPECT(SamePlacement(parsed, expected));
    }

    // A placement that was read is stored again as Format writes it.
    FUZZ_EXPECT(
        SamePlacement(kora::PlacementText::Parse(kora::PlacementText::Format(parsed)), parsed));
    return 0;
}
