#pragma once

#include "store/WINDOWPLACEMENT.h"

#include <string>

namespace kora {

// The stored text of a window placement: ten decimal numbers separated by commas,
// "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom".
class PlacementText {
public:
    static std::string Format(const WINDOWPLACEMENT& placement);
    // Reads as glibc's sscanf with "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" does, overflow
    // included (%u as strtoul, %d as strtol, each cut to 32 bits): it stops at the first
    // thing that does not fit, and fields not supplied are zero. A text without a single
    // number gives the invalid placement (flags 4294967295). `length` is always set.
    static WINDOWPLACEMENT Parse(const std::string& text);
};

} // namespace kora
