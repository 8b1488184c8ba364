/*
 * Loads the page's files from Qt resources once, in the constructor, into a map keyed by the URL
 * path each is served at. Find looks a path up and serves "/index.html" as "/".
 */
#include "web/PageFiles.h"

#include <QFile>

namespace kora::web {

PageFiles::PageFiles() {
    const struct {
        const char* path;
        const char* resource;
        const char* contentType;
    } kFiles[] = {
        {"/", ":/kora-web/index.html", "text/html; charset=utf-8"},
        {"/app.js", ":/kora-web/app.js", "text/javascript; charset=utf-8"},
        {"/style.css", ":/kora-web/style.css", "text/css; charset=utf-8"},
        {"/icon.svg", ":/kora-web/org.koravia.KoraScheduler.svg", "image/svg+xml"},
    };
    for (const auto& file : kFiles) {
        QFile resource(QString::fromLatin1(file.resource));
        // A resource that cannot be opened is left out, so Find gives null for its path.
        if (resource.open(QIODevice::ReadOnly)) {
            m_files[file.path] = {file.contentType, resource.readAll().toStdString()};
        }
    }
}

const PageFiles::File* PageFiles::Find(const std::string& path) const {
    const auto found = m_files.find(path == "/index.html" ? "/" : path);
    return found == m_files.end() ? nullptr : &found->second;
}

} // namespace kora::web
