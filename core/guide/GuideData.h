#pragma once

#include "core/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kora::guide {

// A channel as the programme guide declares it.
struct GuideChannel {
    std::string id;                        // the XMLTV channel id, such as "daserste.de"
    std::vector<std::string> displayNames; // in the file's order
};

// One broadcast. Texts are UTF-8 without the XML white space at their ends.
struct Programme {
    std::uint32_t channel = 0; // index into Guide::Channels()
    std::int64_t start = 0;    // seconds since 1970 UTC
    std::int64_t stop = 0;     // seconds since 1970 UTC, always after start
    std::string title, subTitle, description;
};

// Something in a file that could not be taken into the guide, in words for the user.
struct GuideProblem {
    std::string file;
    int line = 0; // 0: the file as a whole
    Text reason;  // begins in lower case where it is part of a sentence

    // The reason as a sentence in English, for logs and programs.
    std::string Sentence() const {
        std::string text = reason.English();
        if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
            text.front() = static_cast<char>(text.front() - 'a' + 'A');
        }
        return text;
    }
};

} // namespace kora::guide
