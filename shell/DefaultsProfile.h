#pragma once

#include "store/IProfile.h"

namespace kora {

// A profile that holds nothing and keeps nothing: every value reads as its default and
// writes are dropped. An automation start uses it, so that it leaves the user's options
// and autostart entry as they are.
class DefaultsProfile : public IProfile {
public:
    std::int32_t GetProfileInt(const std::string&, const std::string&,
                               std::int32_t defaultValue) override {
        return defaultValue;
    }
    void WriteProfileInt(const std::string&, const std::string&, std::int32_t) override {}
    std::string GetProfileString(const std::string&, const std::string&,
                                 const std::string& defaultValue) override {
        return defaultValue;
    }
    void WriteProfileString(const std::string&, const std::string&,
                            const std::optional<std::string>&) override {}
};

} // namespace kora
