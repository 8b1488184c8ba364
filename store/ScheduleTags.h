#pragma once

#include <cstdint>

namespace kora {

// The object tags of the schedule file.
struct ScheduleTags {
    // Introduces a class by name; the class and the object that follows get new indices.
    static constexpr std::uint16_t kNewClassTag = 0xFFFF;
    // Announces a DWORD tag (never written, accepted when read).
    static constexpr std::uint16_t kBigObjectTag = 0x7FFF;
    // Marks a tag as a reference to a class rather than to an object.
    static constexpr std::uint16_t kClassTagFlag = 0x8000;
    static constexpr std::uint32_t kBigClassTagFlag = 0x80000000u;
    // Index 0 stands for no object; the first class read gets index 1.
    static constexpr std::uint16_t kFirstClassIndex = 1;
    // Class names of 64 bytes or more are refused.
    static constexpr std::uint16_t kMaxClassNameLength = 63;
};

} // namespace kora
