#include "store/AutostartEntry.h"

#include "store/AtomicFileWriter.h"
#include "store/FileError.h"
#include "store/XdgFolders.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

namespace kora {
namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes every string value of a desktop file takes.
std::string EscapeStringValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

AutostartEntry::AutostartEntry(std::string configFolder, std::string executable)
    : m_configFolder(std::move(configFolder)), m_executable(std::move(executable)) {}

AutostartEntry AutostartEntry::ForUser(std::string executable) {
    return AutostartEntry(XdgFolders::ConfigFolder(), std::move(executable));
}

std::string AutostartEntry::Path() const {
    return m_configFolder + "/autostart/" + kFileName;
}

std::string AutostartEntry::ExecArgument(const std::string& path) {
    const bool quote = path.empty() || path.find_first_of(kReserved) != std::string::npos;
    std::string argument = quote ? "\"" : "";
    for (const char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            argument += '\\';
        }
        argument += c;
        if (c == '%') {
            argument += '%'; // a literal percent sign, not a field code
        }
    }
    if (quote) {
        argument += '"';
    }
    return EscapeStringValue(argument);
}

std::string AutostartEntry::Content() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Koravia Scheduler\n"
           "Comment=Recording scheduler for the Koravia recorder\n"
           "Exec=" +
           ExecArgument(m_executable) +
           " /tray\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Result AutostartEntry::Write() {
    if (m_configFolder.empty()) {
        return {};
    }
    const std::string content = Content();
    std::ifstream existing(Path(), std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing),
                                std::istreambuf_iterator<char>()) == content) {
        return {};
    }
    if (const auto failure = AtomicFileWriter::Write(Path(), content)) {
        return Result::Failure(failure->Message());
    }
    return {};
}

Result AutostartEntry::Remove() {
    if (m_configFolder.empty() || std::remove(Path().c_str()) == 0 || errno == ENOENT ||
        errno == ENOTDIR) {
        return {};
    }
    const int error = errno;
    return Result::Failure(FileError{Path(), error}.Message());
}

} // namespace kora
