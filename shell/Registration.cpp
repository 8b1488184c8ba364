#include "shell/Registration.h"

#include "store/AtomicFileWriter.h"
#include "store/AutostartEntry.h"
#include "store/XdgFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace kora {
namespace {

// A file of the program's own data (data/ in the sources), built into the program.
std::string Resource(const char* name) {
    QFile file(QStringLiteral(":/kora/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

std::string Replaced(std::string text, const std::string& marker, const std::string& value) {
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              : std::string();
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// <prefix>/share for an executable <prefix>/bin/KoraScheduler when the desktop and the bus
// look there, else empty. Decided by the files, not by how the program was built, so that
// the same build registers per user from its build folder and not once installed.
std::string InstallationDataFolder(const std::string& executable) {
    const std::filesystem::path bin = std::filesystem::path(executable).parent_path();
    if (!bin.has_parent_path() || bin == bin.parent_path()) {
        return {};
    }
    const std::filesystem::path share = bin.parent_path() / "share";
    for (const std::string& folder : XdgFolders::SystemDataFolders()) {
        std::error_code error;
        if (std::filesystem::equivalent(share, folder, error)) {
            return share.string();
        }
    }
    return {};
}

// Starts a desktop tool without waiting for it; nothing happens when it is not installed.
void RunTool(const char* tool, const std::string& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (!program.isEmpty()) {
        QProcess::startDetached(program, {QString::fromStdString(folder)});
    }
}

} // namespace

Registration::Registration(std::string dataFolder, std::string configFolder, std::string executable)
    : m_dataFolder(std::move(dataFolder)), m_configFolder(std::move(configFolder)),
      m_executable(std::move(executable)), m_installedData(InstallationDataFolder(m_executable)) {}

Registration::Registration(std::string dataFolder, std::string executable)
    : Registration(std::move(dataFolder), XdgFolders::ConfigFolder(), std::move(executable)) {}

bool Registration::Installed(const File& file) const {
    std::error_code error;
    return !m_installedData.empty() &&
           std::filesystem::exists(m_installedData + "/" + file.relativePath, error);
}

std::string Registration::DBusExecArgument(const std::string& path) {
    // dbus-daemon splits Exec= as a shell would: double quotes, with a backslash before
    // the characters that are special inside them.
    if (!path.empty() && path.find_first_of(" \t\n\"'\\$`*?[]#~=%;&|<>(){}") == std::string::npos) {
        return path;
    }
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<Registration::File> Registration::ShellFiles() const {
    return {
        {"applications/org.koravia.KoraScheduler.desktop",
         Replaced(Resource("org.koravia.KoraScheduler.desktop.in"), "@KORA_DESKTOP_EXEC@",
                  AutostartEntry::ExecArgument(m_executable))},
        {"mime/packages/KoraScheduler.xml", Resource("KoraScheduler.xml")},
        {"icons/hicolor/scalable/apps/org.koravia.KoraScheduler.svg",
         Resource("icons/org.koravia.KoraScheduler.svg")},
        {"icons/hicolor/scalable/mimetypes/application-x-tvpi.svg",
         Resource("icons/application-x-tvpi.svg")},
        {"icons/hicolor/scalable/actions/kora-event.svg", Resource("icons/kora-event.svg")},
        {"icons/hicolor/scalable/actions/kora-event-off.svg", Resource("icons/kora-event-off.svg")},
        {"icons/hicolor/scalable/actions/kora-event-active.svg",
         Resource("icons/kora-event-active.svg")},
    };
}

std::vector<Registration::File> Registration::ClassFiles() const {
    const std::string exec = DBusExecArgument(m_executable);
    return {
        {"dbus-1/services/KoraScheduler.Document.service",
         Replaced(Resource("KoraScheduler.Document.service.in"), "@KORA_DBUS_EXEC@", exec)},
        {"dbus-1/services/org.koravia.KoraScheduler.service",
         Replaced(Resource("org.koravia.KoraScheduler.service.in"), "@KORA_DBUS_EXEC@", exec)},
    };
}

std::vector<std::string> Registration::Write(const std::vector<File>& files) {
    std::vector<std::string> changed;
    if (m_dataFolder.empty()) {
        return changed;
    }
    for (const File& file : files) {
        const std::string path = m_dataFolder + "/" + file.relativePath;
        if (Installed(file)) {
            // Only a copy of this very program's goes: one that names another executable
            // (a build folder's) is the user's to keep.
            if (!file.content.empty() && ReadFile(path) == file.content &&
                std::remove(path.c_str()) == 0) {
                changed.push_back(path);
            }
            continue;
        }
        if (file.content.empty() || ReadFile(path) == file.content) {
            continue;
        }
        if (!AtomicFileWriter::Write(path, file.content)) {
            changed.push_back(path);
        }
    }
    return changed;
}

void Registration::RefreshCaches(const std::vector<std::string>& changed) {
    bool mime = false;
    bool desktop = false;
    for (const std::string& path : changed) {
        mime = mime || EndsWith(path, ".xml");
        desktop = desktop || EndsWith(path, ".desktop");
    }
    if (mime) {
        RunTool("update-mime-database", m_dataFolder + "/mime");
    }
    if (desktop) {
        RunTool("update-desktop-database", m_dataFolder + "/applications");
    }
}

void Registration::WriteShellRegistration() {
    RefreshCaches(Write(ShellFiles()));
}

void Registration::WriteClassRegistration() {
    Write(ClassFiles());
}

void Registration::RemoveAll() {
    // As for the files below: what cannot be removed stays, and -Unregister still ends well.
    static_cast<void>(AutostartEntry(m_configFolder, m_executable).Remove());
    if (m_dataFolder.empty()) {
        return;
    }
    std::vector<std::string> removed;
    for (const auto& files : {ShellFiles(), ClassFiles()}) {
        for (const File& file : files) {
            const std::string path = m_dataFolder + "/" + file.relativePath;
            if (std::remove(path.c_str()) == 0) {
                removed.push_back(path);
            }
        }
    }
    RefreshCaches(removed);
}

} // namespace kora
