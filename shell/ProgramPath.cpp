/*
 * Finds the running executable through /proc/self/exe, falling back to the bare program name.
 */
#include "shell/ProgramPath.h"

#include <unistd.h>
#include <vector>

namespace kora {

std::string ProgramPath::Executable() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the length it returns bounds the string; a failure gives
    // -1 and the fallback name.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length))
                      : std::string("KoraScheduler");
}

bool ProgramPath::InBuildFolder() {
    return ::access((Folder() + "/CMakeCache.txt").c_str(), F_OK) == 0;
}

std::string ProgramPath::Folder() {
    const std::string path = Executable();
    const auto slash = path.rfind('/');
    // The fallback name has no slash, which gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace kora
