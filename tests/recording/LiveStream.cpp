/*
 * Runs ffmpeg as a child process that serves a generated test picture and tone as MPEG-TS over
 * HTTP on a loopback port, and reads recorded files back through ffprobe. Start calls Stop first,
 * so one object runs at most one child, then spawns ffmpeg and polls until the port is bound. Stop
 * kills and reaps the child. Check parses ffprobe's key=value lines into a Probe.
 */
#include "tests/recording/LiveStream.h"

#include "tests/support/ProcessRunner.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so that ffmpeg inherits the test's environment.
extern char** environ;

namespace kora::test {
namespace {

// A program's path by the PATH; empty when it is not there.
std::string Which(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // Using <= visits the last entry, which has no colon after it. For PATH "/usr/bin:/bin", the
    // first pass tries "/usr/bin/ffmpeg" (colon 8), the second tries "/bin/ffmpeg" (colon clamped
    // to 12), and at 13 the loop ends. The colon > at test skips empty entries.
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', at), folders.size());
        const std::string candidate = folders.substr(at, colon - at) + "/" + name;
        if (colon > at && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        at = colon + 1;
    }
    return {};
}

} // namespace

bool LiveStream::Available() {
    return !Which("ffmpeg").empty() && !Which("ffprobe").empty();
}

int LiveStream::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // sin_port is left zero, so bind takes a port the kernel chooses and getsockname reads it
    // back; -1 when either call fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

std::vector<std::string> LiveStream::PictureAndTone() {
    return {"-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-re",
            "-f",
            "lavfi",
            "-i",
            "testsrc=size=320x240:rate=25",
            "-f",
            "lavfi",
            "-i",
            "sine=frequency=440:sample_rate=48000",
            "-c:v",
            "mpeg2video",
            "-b:v",
            "1M",
            "-c:a",
            "mp2"};
}

void LiveStream::Start() {
    Stop();
    const std::string url = Url();
    std::vector<std::string> words = {"ffmpeg"};
    const std::vector<std::string> input = PictureAndTone();
    words.insert(words.end(), input.begin(), input.end());
    words.insert(words.end(), {"-f", "mpegts", "-listen", "1", url});
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Its complaints when a client goes (a broken pipe) are no news here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawn(&m_pid, Which("ffmpeg").c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_pid = -1;
        return;
    }
    // Listening: a connection is taken (and ffmpeg then serves only that one, so wait for
    // the port to be bound by looking, not by connecting).
    for (int i = 0; i < 100; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        // The bind fails once ffmpeg holds the port, which is the sign that it listens.
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (!free) {
            return;
        }
        ::usleep(50 * 1000);
    }
}

void LiveStream::Stop() {
    // A child that was never started or failed to spawn has -1 and is skipped. The waitpid reaps
    // the killed child before a later Start runs.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

LiveStream::Probe LiveStream::Check(const std::string& file) {
    const ProcessResult result =
        RunProcess(Which("ffprobe"), {"-v", "error", "-count_packets", "-show_entries",
                                      "format=duration:stream=codec_type,nb_read_packets", "-of",
                                      "default=noprint_wrappers=1", file});
    Probe probe;
    const std::size_t at = result.out.find("duration=");
    if (result.exitCode == 0 && at != std::string::npos) {
        // 9 is the length of "duration="; atof stops at the line's end.
        probe.seconds = std::atof(result.out.c_str() + at + 9);
    }
    const std::size_t video = result.out.find("codec_type=video");
    probe.video = video != std::string::npos;
    probe.audio = result.out.find("codec_type=audio") != std::string::npos;
    // The search starts at the video stream's codec_type, so it reads the video's packet count
    // rather than the audio's.
    if (const std::size_t packets = result.out.find("nb_read_packets=", video);
        probe.video && packets != std::string::npos) {
        // 16 skips "nb_read_packets="; the divisor matches rate=25 in PictureAndTone, so 100
        // packets give 4.0 s.
        probe.videoSeconds = std::atof(result.out.c_str() + packets + 16) / 25.0;
    }
    return probe;
}

} // namespace kora::test
