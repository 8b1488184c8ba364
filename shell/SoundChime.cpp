/*
 * Plays the built-in WAV through libpulse-simple, which is loaded with dlopen on first use. Play
 * starts a thread running Sound unless a chime is already sounding. Sound reads the samples with
 * Samples, opens a playback stream and writes the samples in tenth-second pieces. It checks m_stop
 * between pieces, so the destructor, which sets m_stop and then joins, waits for about one piece
 * at most.
 */
#include "shell/SoundChime.h"

#include <cstring>
#include <dlfcn.h>
#include <pulse/simple.h>

#include <QFile>

namespace kora {
namespace {

// The few functions of libpulse-simple, found at run time.
struct PulseSimple {
    decltype(&pa_simple_new) create = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) free = nullptr;

    bool Load() {
        void* library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return false;
        }
        create = reinterpret_cast<decltype(create)>(dlsym(library, "pa_simple_new"));
        write = reinterpret_cast<decltype(write)>(dlsym(library, "pa_simple_write"));
        drain = reinterpret_cast<decltype(drain)>(dlsym(library, "pa_simple_drain"));
        free = reinterpret_cast<decltype(free)>(dlsym(library, "pa_simple_free"));
        return create != nullptr && write != nullptr && drain != nullptr && free != nullptr;
    }
};

// Reads `size` bytes with the first as the least significant: the bytes 0x44 0xAC 0x00 0x00 give
// 44100.
std::uint32_t LittleEndian(const char* bytes, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

} // namespace

SoundChime::SoundChime() = default;

SoundChime::~SoundChime() {
    m_stop = true;
    if (m_player.joinable()) {
        m_player.join();
    }
}

std::string SoundChime::Samples(int& rate) {
    QFile file(QStringLiteral(":/kora/chime.wav"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray wav = file.readAll();
    // RIFF/WAVE with a "fmt " chunk for 16-bit mono PCM, then "data".
    if (wav.size() < 12 || std::memcmp(wav.constData(), "RIFF", 4) != 0 ||
        std::memcmp(wav.constData() + 8, "WAVE", 4) != 0) {
        return {};
    }
    bool pcm = false;
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const char* chunk = wav.constData() + at;
        const std::uint32_t size = LittleEndian(chunk + 4, 4);
        // A chunk whose declared size runs past the end of the file ends the parse with no
        // samples.
        if (size > static_cast<std::uint32_t>(wav.size() - at - 8)) {
            return {};
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            // Format tag 1 (PCM), one channel and 16 bits per sample; the rate sits at offset 12
            // of the chunk.
            pcm = LittleEndian(chunk + 8, 2) == 1 && LittleEndian(chunk + 10, 2) == 1 &&
                  LittleEndian(chunk + 22, 2) == 16;
            rate = static_cast<int>(LittleEndian(chunk + 12, 4));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The data chunk counts only after a matching fmt chunk. Data that comes first, or
            // that follows a format other than 16-bit mono PCM, gives empty samples.
            return pcm ? std::string(chunk + 8, size) : std::string();
        }
        // Chunks are padded to an even length: after a chunk of 7 bytes the parse moves on by 8 +
        // 7 + 1 = 16.
        at += 8 + size + (size & 1);
    }
    return {};
}

void SoundChime::Play() {
    // exchange tests and sets the flag in one step, so two Play calls at the same moment start
    // only one thread.
    if (m_playing.exchange(true)) {
        return;
    }
    // m_playing was false, so any earlier thread has finished its work and join returns at once. A
    // joinable std::thread must be joined before it is assigned over.
    if (m_player.joinable()) {
        m_player.join(); // the previous chime, finished
    }
    m_player = std::thread([this] {
        Sound();
        m_playing = false;
    });
}

void SoundChime::Sound() {
    static PulseSimple pulse;
    static const bool loaded = pulse.Load();
    int rate = 0;
    const std::string samples = Samples(rate);
    if (!loaded || samples.empty()) {
        return;
    }
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(rate);
    spec.channels = 1;
    pa_simple* stream = pulse.create(nullptr, "KoraScheduler", PA_STREAM_PLAYBACK, nullptr,
                                     "Hourly chime", &spec, nullptr, nullptr, nullptr);
    if (stream == nullptr) {
        return; // no sound server or no device: no chime
    }
    // A tenth of a second at a time, so that the program can end during the chime.
    const std::size_t step = static_cast<std::size_t>(rate / 10) * 2;
    for (std::size_t at = 0; at < samples.size() && !m_stop; at += step) {
        if (pulse.write(stream, samples.data() + at, std::min(step, samples.size() - at), nullptr) <
            0) {
            break;
        }
    }
    // Draining waits for the queued sound to play out, so it is skipped when the program is
    // ending.
    if (!m_stop) {
        pulse.drain(stream, nullptr);
    }
    pulse.free(stream);
}

} // namespace kora
