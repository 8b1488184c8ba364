#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kora {

// A small file beside the schedule ("KoraScheduler.heartbeat") that holds the last time
// the scheduler was known to run, seconds since 1970 UTC, renewed every minute. At the
// next start it tells which recordings fell into the time the scheduler was not running.
//
// Error contract: never throws; a beat that cannot be written is dropped, a file that
// cannot be read or holds no number reads as nothing.
class Heartbeat {
public:
    static constexpr const char* kFileName = "KoraScheduler.heartbeat";

    explicit Heartbeat(std::string path) : m_path(std::move(path)) {}

    void Beat(std::int64_t utcSeconds);
    std::optional<std::int64_t> Last() const;

private:
    std::string m_path;
};

} // namespace kora
