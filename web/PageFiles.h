#pragma once

#include <map>
#include <string>

namespace kora::web {

// The page's files, built into the program (plain HTML, CSS and JavaScript; nothing is
// read from disk at run time, so no request can name a file). Read once at start.
class PageFiles {
public:
    struct File {
        std::string contentType;
        std::string bytes;
    };

    PageFiles();
    // The file served at this path ("/" is the page), or null.
    const File* Find(const std::string& path) const;

private:
    std::map<std::string, File> m_files;
};

} // namespace kora::web
