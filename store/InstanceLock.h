#pragma once

#include <string>

namespace kora {

// One scheduler per user: a lock on a small file beside the schedule, held for as long
// as the scheduler keeps the schedule. It is taken before the schedule file is read, so
// that of two starts at the same moment only one goes on; the system lets it go when
// the process ends, however it ends (the file itself stays and means nothing).
//
// Error contract: never throws. TryAcquire answers `acquired`, `taken` (another process
// holds it) or `failed` with the file error's sentence in `why` (the folder cannot be
// made or written). The lock's descriptor is not handed to programs started later.
class InstanceLock {
public:
    enum class Result { acquired, taken, failed };
    static constexpr const char* kFileName = "KoraScheduler.lock";

    explicit InstanceLock(std::string path) : m_path(std::move(path)) {}
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The lock beside the user's schedule file.
    static std::string DefaultPath();

    Result TryAcquire(std::string& why);
    void Release();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace kora
