/*
 * Stands in for the profile the settings records read and write, keeping each value under its
 * section and name as either an integer or a string.
 */
#pragma once

#include "store/IProfile.h"

#include <map>
#include <stdexcept>
#include <string>
#include <variant>

namespace kora::test {

// A profile held in memory, as typed values the way the registry holds them: an
// integer reads back only from an integer. Can be told to fail on one value name.
class MemoryProfile : public IProfile {
public:
    using Value = std::variant<std::int32_t, std::string>;

    // Check runs before the lookup, so the failing name throws even when no value is stored; a
    // value of the other type reads as the default.
    std::int32_t GetProfileInt(const std::string& section, const std::string& name,
                               std::int32_t defaultValue) override {
        Check(name);
        const auto it = values.find({section, name});
        if (it == values.end() || !std::holds_alternative<std::int32_t>(it->second)) {
            return defaultValue;
        }
        return std::get<std::int32_t>(it->second);
    }
    void WriteProfileInt(const std::string& section, const std::string& name,
                         std::int32_t value) override {
        Check(name);
        values[{section, name}] = value;
        ++writes;
    }
    std::string GetProfileString(const std::string& section, const std::string& name,
                                 const std::string& defaultValue) override {
        Check(name);
        const auto it = values.find({section, name});
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) {
            return defaultValue;
        }
        return std::get<std::string>(it->second);
    }
    // An empty optional erases the value instead of storing one, and writes counts erasures too.
    void WriteProfileString(const std::string& section, const std::string& name,
                            const std::optional<std::string>& value) override {
        Check(name);
        if (value) {
            values[{section, name}] = *value;
        } else {
            values.erase({section, name});
        }
        ++writes;
    }

    // Looks only in the "Settings" section, the one the records in these tests use.
    bool Has(const std::string& name) const { return values.count({"Settings", name}) != 0; }

    std::map<std::pair<std::string, std::string>, Value> values;
    int writes = 0;
    std::string failOn; // a value name whose access throws

private:
    // Throws before any read or write, so a failing access leaves values and writes unchanged.
    void Check(const std::string& name) const {
        if (name == failOn) {
            throw std::runtime_error("profile failure");
        }
    }
};

} // namespace kora::test
