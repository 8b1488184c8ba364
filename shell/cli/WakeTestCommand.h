#pragma once

#include <cstdint>
#include <iosfwd>

namespace kora {

class IClock;

// The --test-wake mode: sets a wake-up from suspend that many seconds ahead, as the
// scheduler does for its next recording, and says whether this computer accepted it.
// When it did, the command stays until the time has come (the wake-up lasts only as long
// as the process that set it), so that the user can suspend the computer meanwhile and see
// it wake.
//
// Error contract: never throws. Returns 0 when the wake-up was accepted and went off; 1
// when the system refused it, with the reason and what to do instead on `err`.
class WakeTestCommand {
public:
    static int Run(std::int64_t seconds, IClock& clock, std::ostream& out, std::ostream& err);
};

} // namespace kora
