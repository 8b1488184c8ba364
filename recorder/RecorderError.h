#pragma once

#include <stdexcept>
#include <string>

namespace kora {

// A call to the recorder that failed: an error answer, a result of the wrong type, or
// no answer in time. what() is the text the error box shows: the recorder's own
// message where it gave one, otherwise the system's text for the failure.
class RecorderError : public std::runtime_error {
public:
    RecorderError(const std::string& text, std::string name)
        : std::runtime_error(text), m_name(std::move(name)) {}

    // The error's name on the bus (such as org.freedesktop.DBus.Error.NoReply), or the
    // conversion's failure code (such as DISP_E_TYPEMISMATCH).
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

} // namespace kora
