#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kora::test {

// A live TV stream on the loopback interface: ffmpeg makes a test picture and tone in real
// time as MPEG-TS (MPEG-2 video, MPEG audio) and serves it over HTTP to one client.
class LiveStream {
public:
    // Whether ffmpeg and ffprobe are there to make and check streams.
    static bool Available();
    // A TCP port on 127.0.0.1 that nothing listens on right now.
    static int FreePort();

    // ffmpeg's arguments for the picture and tone, in real time, before the output's.
    static std::vector<std::string> PictureAndTone();

    explicit LiveStream(int port) : m_port(port) {}
    ~LiveStream() { Stop(); }
    LiveStream(const LiveStream&) = delete;
    LiveStream& operator=(const LiveStream&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/live.ts"; }
    void Start();
    void Stop();

    // What ffprobe says of a recorded file: its duration in seconds (-1 when it cannot
    // read it; over a gap the stream's clock starts again, so this is not the time
    // recorded), the seconds of video it holds (its frames at 25 a second), and whether it
    // holds a video and an audio stream.
    struct Probe {
        double seconds = -1;
        double videoSeconds = 0;
        bool video = false;
        bool audio = false;
    };
    static Probe Check(const std::string& file);

private:
    int m_port;
    pid_t m_pid = -1;
};

} // namespace kora::test
