#pragma once

#include <cstdint>

namespace kora {

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// A window's placement: how it is shown and where it sits when restored.
struct WINDOWPLACEMENT {
    // `flags` when no placement is known.
    static constexpr std::uint32_t kInvalidFlags = 0xFFFFFFFFu;
    // `flags` of a window that was maximised.
    static constexpr std::uint32_t kRestoreToMaximized = 2;
    // `showCmd` values.
    static constexpr std::uint32_t SW_HIDE = 0;
    static constexpr std::uint32_t SW_SHOWNORMAL = 1;
    static constexpr std::uint32_t SW_SHOWMAXIMIZED = 3;

    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

} // namespace kora
