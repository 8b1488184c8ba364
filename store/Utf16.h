#pragma once

#include <cstddef>
#include <string>

namespace kora {

// Converts `units` little-endian UTF-16 code units to UTF-8, stopping at the first zero
// unit. An unpaired surrogate becomes U+FFFD, the replacement character, so the result
// is always valid UTF-8.
std::string Utf16LeToUtf8(const unsigned char* data, std::size_t units);

} // namespace kora
