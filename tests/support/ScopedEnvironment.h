#pragma once

#include <map>
#include <optional>
#include <string>

namespace kora::test {

// Sets or clears environment variables for the life of the object and restores the
// previous values afterwards. A change of TZ also re-reads the time zone.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void Remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace kora::test
