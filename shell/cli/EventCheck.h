#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kora {

// The --check-event mode: reads one event file as the scheduler would and prints its
// seven values as JSON. Returns 0, or 1 after printing the reader's report on `err`.
class EventCheck {
public:
    static int Run(const std::string& path, std::int32_t epgOffset, std::ostream& out,
                   std::ostream& err);
};

} // namespace kora
