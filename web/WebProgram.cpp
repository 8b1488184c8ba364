/*
 * Runs kora-web from parsed options to an exit status. Help and version print and return at once.
 * Every other mode first loads or makes the token; --token then prints it. Serving resolves the
 * listen address, builds the API and HTTP server around the token and the settings' Hosts=, and
 * blocks in sigwait until a termination signal stops the server.
 */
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

#include <csignal>
#include <ostream>
#include <pthread.h>

namespace kora::web {
namespace {

constexpr const char* kPrefix = "kora-web: ";

// Splits the Hosts= setting at semicolons, commas and spaces, dropping empty pieces; the appended
// ';' flushes the last name. Example: "a.lan, b.lan;" gives {"a.lan", "b.lan"}, and empty text
// gives no names.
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
    // Loaded before the mode is looked at, so --token also makes the file on a first run.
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
    // The command line wins over Listen= in the settings, which wins over ListenAddress::kDefault.
    const std::string listen = !options.listen.empty() ? options.listen
                               : !fromSettings.empty() ? fromSettings
                                                       : ListenAddress::kDefault;
    const auto address = ListenAddress::Parse(listen, why);
    if (!address) {
        // The settings file is named whenever no --listen was given.
        err << kPrefix << why
            << (options.listen.empty() ? " (Listen= in " + SettingsPath() + ")" : "") << "\n";
        return 2;
    }
    // The signals are taken by this thread alone, from before the server's thread starts.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, signal);
    }
    // The mask is set on this thread before server.Start, because threads created later inherit
    // it, which leaves the three signals to the sigwait below.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    // A browser that goes away while its answer is written is no reason to end.
    std::signal(SIGPIPE, SIG_IGN);

    const PageFiles pages;
    SchedulerLink link;
    WebApi api(
        *token,
        RequestGuard(address->Port(), HostNames(settings.GetProfileString("Web", "Hosts", ""))),
        link, pages);
    // The third callback interrupts the scheduler link; the first two forward to the API, the
    // second with its deadline.
    HttpServer server({
        [&api](const HttpRequest& request) { return api.Screen(request); },
        [&api](const HttpRequest& request, HttpServer::Clock::time_point deadline) {
            return api.Answer(request, deadline);
        },
        [&link] { link.Interrupt(); },
        &WebApi::BodyLimit,
        WebApi::Late(HttpServer::kAnswerTime),
        WebApi::Ending(),
    });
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
    // Blocks until one of the three signals arrives; whichever it is, the server is stopped and
    // the status is 0.
    sigwait(&ending, &signal);
    server.Stop();
    return 0;
}

} // namespace kora::web
