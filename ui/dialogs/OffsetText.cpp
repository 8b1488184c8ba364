/*
 * Reads at most the first 63 characters of the text as one decimal integer.
 */
#include "ui/dialogs/OffsetText.h"

#include "core/EpgTimeText.h"

namespace kora {

std::optional<int> OffsetText::Parse(std::string_view text) {
    return EpgTimeText::ScanDecimal(text.substr(0, 63));
}

} // namespace kora
