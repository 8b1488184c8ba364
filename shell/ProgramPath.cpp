#include "shell/ProgramPath.h"

#include <unistd.h>
#include <vector>

namespace kora {

std::string ProgramPath::Executable() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length))
                      : std::string("KoraScheduler");
}

std::string ProgramPath::Folder() {
    const std::string path = Executable();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace kora
