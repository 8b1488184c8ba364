/*
 * Saves each variable's value before its first change and restores all saved values in the
 * destructor, re-reading the time zone after every change.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace kora::test {

// Only the first change of a name saves anything, so after several Sets the destructor still
// restores the value from before the first one; nullopt records that the variable was unset.
void ScopedEnvironment::Remember(const std::string& name) {
    if (m_saved.count(name) == 0) {
        const char* value = std::getenv(name.c_str());
        m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
    // tzset makes the C time functions pick up a changed TZ at once.
    tzset();
}

void ScopedEnvironment::Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
    tzset();
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    tzset();
}

} // namespace kora::test
