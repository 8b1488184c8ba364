#include "web/WebProgram.h"

#include "store/IniProfile.h"
#include "store/XdgFolders.h"
#include "web/HttpServer.h"
#include "web/ListenAddress.h"
#include "web/PageFiles.h"
#include "web/RequestGuard.h"
#include "web/SchedulerLink.h"
#include "web/WebApi.h"
#include "web/WebOptions.h"
#include "web/WebToken.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kora::web {
namespace {

constexpr const char* kPrefix = "kora-web: ";

std::vector<std::string> HostNames(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    for (const char c : text + ";") {
        if (c == ';' || c == ',' || c == ' ') {
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

} // namespace

std::string WebProgram::SettingsPath() {
    return XdgFolders::ConfigFolder() + "/" + IniProfile::kFolder + "/" + kSettingsFile;
}

std::string WebProgram::UploadFolder(std::string& why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/') {
        why = "XDG_RUNTIME_DIR is not set, so there is no private folder to hand event files "
              "over in";
        return {};
    }
    const std::string folder = std::string(runtime) + "/kora-web";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        why = folder + " is not a folder that only you can read";
        return {};
    }
    // A file handed over when kora-web was killed part way: the scheduler has it or never
    // will.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("event-", 0) == 0 && entry.path().extension() == ".tvpi") {
            std::filesystem::remove(entry.path(), error);
        }
    }
    return folder;
}

int WebProgram::Run(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const WebOptions options = WebOptions::Parse(arguments);
    if (!options.error.empty()) {
        err << kPrefix << options.error << "\n" << WebOptions::Usage();
        return 2;
    }
    switch (options.mode) {
    case WebOptions::Mode::help:
        out << WebOptions::Usage();
        return 0;
    case WebOptions::Mode::version:
        out << "kora-web " << KORA_VERSION << "\n";
        return 0;
    case WebOptions::Mode::token:
    case WebOptions::Mode::serve:
        break;
    }
    std::string why;
    const auto token = WebToken::LoadOrCreate(WebToken::DefaultPath(), why);
    if (!token) {
        err << kPrefix << why << "\n";
        return 1;
    }
    if (options.mode == WebOptions::Mode::token) {
        out << *token << "\n";
        return 0;
    }

    IniProfile settings(SettingsPath());
    const std::string fromSettings = settings.GetProfileString("Web", "Listen", "");
    const std::string listen = !options.listen.empty() ? options.listen
                               : !fromSettings.empty() ? fromSettings
                                                       : ListenAddress::kDefault;
    const auto address = ListenAddress::Parse(listen, why);
    if (!address) {
        err << kPrefix << why
            << (options.listen.empty() ? " (Listen= in " + SettingsPath() + ")" : "") << "\n";
        return 2;
    }
    const std::string uploads = UploadFolder(why);
    if (uploads.empty()) {
        err << kPrefix << why << "\n";
        return 1;
    }

    // The signals are taken by this thread alone, from before the server's thread starts.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, signal);
    }
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    // A browser that goes away while its answer is written is no reason to end.
    std::signal(SIGPIPE, SIG_IGN);

    const PageFiles pages;
    SchedulerLink link;
    WebApi api(
        *token,
        RequestGuard(address->Port(), HostNames(settings.GetProfileString("Web", "Hosts", ""))),
        link, pages, uploads);
    HttpServer server([&api](const HttpRequest& request) { return api.Serve(request); },
                      &WebApi::BodyLimit);
    if (const Result started = server.Start(*address); !started.Ok()) {
        err << kPrefix << started.Error() << "\n";
        return 1;
    }
    out << kPrefix << "the page is at http://" << address->Text()
        << "/ (its token: kora-web --token)" << std::endl;
    if (!address->IsLoopback()) {
        err << kPrefix << "listening on " << address->Text()
            << ", where other machines can reach it: the token guards it, but the traffic is "
               "not encrypted; an SSH tunnel to 127.0.0.1 is the safe way in from elsewhere\n";
    }
    int signal = 0;
    sigwait(&ending, &signal);
    server.Stop();
    return 0;
}

} // namespace kora::web
