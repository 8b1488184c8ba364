#pragma once

#include "core/Text.h"

#include <string>

namespace kora {

// A failure of the file system on one path, with the system's error number.
struct FileError {
    std::string path;
    int error = 0; // errno

    // The sentence shown to the user, naming the path: "Access to <path> was denied.",
    // "Disk full while accessing <path>." and so on, with the system's own text for
    // errors that have no sentence of their own.
    Text Message() const;
};

} // namespace kora
