// The yardstick for kora-web's figures: files from a folder, read into memory at start,
// served by the same library (libmicrohttpd) with the same threading and the same
// security headers, and nothing else (no Host, cookie or bus). Ends on SIGTERM or SIGINT.
// Usage: web_static_server PORT FOLDER
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <microhttpd.h>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> g_files;

MHD_Result Serve(void*, MHD_Connection* connection, const char* url, const char*, const char*,
                 const char*, std::size_t*, void** state) {
    if (*state == nullptr) { // the headers are in
        *state = connection;
        return MHD_YES;
    }
    const auto found = g_files.find(url);
    const std::string& body = found != g_files.end() ? found->second : g_files["/missing"];
    MHD_Response* reply = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(reply, "Content-Security-Policy", "default-src 'self'");
    MHD_add_response_header(reply, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(reply, "Cache-Control", "no-store");
    const MHD_Result queued =
        MHD_queue_response(connection, found != g_files.end() ? 200 : 404, reply);
    MHD_destroy_response(reply);
    return queued;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: web_static_server PORT FOLDER\n";
        return 2;
    }
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        std::ifstream in(entry.path(), std::ios::binary);
        g_files["/" + entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    g_files["/missing"] = "{}";
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD, static_cast<std::uint16_t>(std::atoi(argv[1])), nullptr,
        nullptr, &Serve, nullptr, MHD_OPTION_CONNECTION_LIMIT, 64u, MHD_OPTION_END);
    if (daemon == nullptr) {
        std::cerr << "web_static_server: cannot listen on port " << argv[1] << "\n";
        return 1;
    }
    int signal = 0;
    sigwait(&ending, &signal);
    MHD_stop_daemon(daemon);
    return 0;
}
