#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kora::web {

// The secret that the first visit to the page asks for: 32 random bytes as 64 hex
// digits, kept in $XDG_CONFIG_HOME/Koravia/web-token, readable and writable by the user
// alone, made at the first start.
//
// Error contract: LoadOrCreate never throws. It gives the token, or nothing with the
// reason in words: a file that others can read, or that is not a regular file of this
// user, is refused rather than used (the token may have leaked), as is one that holds
// no token. Its kind is looked at before anything is read, so a named pipe or a device
// in its place is refused at once rather than waited on.
class WebToken {
public:
    static constexpr const char* kFileName = "web-token";
    static constexpr std::size_t kRandomBytes = 32;

    static std::string DefaultPath();
    static std::optional<std::string> LoadOrCreate(const std::string& path, std::string& why);
    // Hex digits of `bytes` bytes from the kernel's random source.
    static std::string Random(std::size_t bytes);
    // Compared in a time that does not depend on where they differ.
    static bool Matches(std::string_view given, std::string_view token);
};

} // namespace kora::web
