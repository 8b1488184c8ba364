#pragma once

#include "core/Text.h"

#include <string>

namespace kora {

// A message in the language of the translations installed in the application (English
// when none is, or when there is no application object).
std::string TranslatedText(const Text& text);

} // namespace kora
