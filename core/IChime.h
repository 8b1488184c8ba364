#pragma once

namespace kora {

// Starts the hourly chime and returns at once; whether a sound is heard is not reported.
class IChime {
public:
    virtual ~IChime() = default;
    virtual void Play() = 0;
};

} // namespace kora
