#pragma once

#include "core/IChime.h"

#include <atomic>
#include <string>
#include <thread>

namespace kora {

// The hourly chime: a short bell (a WAV of the program's own) played through the sound
// server (PulseAudio, or PipeWire's PulseAudio service) on a thread of its own, so Play
// returns at once. The sound library is loaded at the first chime, not before; without
// it, without a server or without a device nothing is heard and nothing else changes.
class SoundChime : public IChime {
public:
    SoundChime();
    // Stops a chime in progress.
    ~SoundChime() override;
    SoundChime(const SoundChime&) = delete;
    SoundChime& operator=(const SoundChime&) = delete;

    // A chime that comes while the previous one still sounds is dropped.
    void Play() override;

    // The PCM samples of the built-in WAV (16-bit mono); empty when it cannot be read.
    static std::string Samples(int& rate);

private:
    void Sound();

    std::thread m_player;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stop{false};
};

} // namespace kora
