#pragma once

#include "tests/support/TempFolder.h" // FolderEntries

#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace kora::test {

// The saver of this build (tools/save-torture).
extern const std::string kSaver;

// A saver that runs: its standard output is a pipe this process reads, its standard
// error goes to a file.
struct SaverProcess {
    pid_t pid = -1;
    int output = -1;
};

// Starts the saver. With a file-size limit the child gets it, and ignores SIGXFSZ so
// that an over-long write fails with EFBIG as on a full disk instead of ending it.
SaverProcess StartSaver(const std::vector<std::string>& arguments, const std::string& errorPath,
                        std::optional<rlim_t> fileSizeLimit = {});
// Reads until a whole line is buffered; false at the end of the output or after `seconds`.
bool ReadLine(int fd, std::string& buffered, double seconds);
// Reads what is left up to the end of the output (the writer has ended).
std::string ReadRest(int fd);

struct SaverResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string err;
};
// Runs the saver to its end.
SaverResult RunSaver(const std::vector<std::string>& arguments, const std::string& errorPath,
                     std::optional<rlim_t> fileSizeLimit = {});

// Every path under a folder, relative to it, sorted.
std::vector<std::string> TreeEntries(const std::string& folder);

// Gives the calling thread, and the processes it starts afterwards, a mount namespace of
// its own whose mounts never reach the machine's and vanish with the test. Empty on
// success, otherwise why it cannot (not root, no CAP_SYS_ADMIN, a container's filter).
std::string EnterPrivateMounts();

// A mount on a folder, undone (lazily, so that a process still inside cannot block it)
// when the object goes. `error` is empty when the mount is in place.
class ScopedMount {
public:
    static ScopedMount Tmpfs(const std::string& folder, const std::string& size);
    // The folder stays where it is, but nothing can be written in it.
    static ScopedMount ReadOnly(const std::string& folder);

    ScopedMount(ScopedMount&& other) noexcept;
    ScopedMount& operator=(ScopedMount&&) = delete;
    ~ScopedMount();

    std::string error;

private:
    ScopedMount() = default;
    std::string m_folder; // empty when nothing is mounted
};

} // namespace kora::test
