#pragma once

#include "core/CItem.h"

#include <string>

namespace kora {

// Turns a schedule into the bytes of the schedule file: the count, then each event
// behind its class tag (the class name for the first, a reference to it for the rest)
// with its eight fields. The layout is fixed by files that earlier runs wrote.
//
// Error contract: works in memory only; raises std::bad_alloc when memory runs out,
// std::length_error for a text or count the format cannot hold, and
// std::invalid_argument for a null entry. The array is never changed.
class ScheduleWriter {
public:
    static std::string Write(const CItemArray& items);
};

} // namespace kora
