#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kora::guide {

// How problems show what a file holds.
class GuideText {
public:
    // In double quotes, cut after about `limit` bytes (not inside a UTF-8 sequence) with
    // "...", control characters escaped: a file's text may hold anything.
    static std::string Quoted(std::string_view text, std::size_t limit = 60);
    // "2024-10-27 01:30 UTC", with ":ss" only where the seconds are not zero.
    static std::string Utc(std::int64_t utcSeconds);
};

} // namespace kora::guide
