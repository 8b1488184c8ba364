#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kora {

// The per-user profile the option records read and write: integer and string values
// by section and name. Implementations never throw for a missing or bad value; they
// return the default instead, and failures to write are theirs to ignore.
class IProfile {
public:
    virtual ~IProfile() = default;

    // The stored 32-bit integer, or `defaultValue` when missing or not a 32-bit integer.
    virtual std::int32_t GetProfileInt(const std::string& section, const std::string& name,
                                       std::int32_t defaultValue) = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& name,
                                 std::int32_t value) = 0;
    // The stored text, or `defaultValue` when missing.
    virtual std::string GetProfileString(const std::string& section, const std::string& name,
                                         const std::string& defaultValue) = 0;
    // No value (std::nullopt) deletes the entry.
    virtual void WriteProfileString(const std::string& section, const std::string& name,
                                    const std::optional<std::string>& value) = 0;
};

} // namespace kora
