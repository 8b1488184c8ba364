#pragma once

#include "core/guide/Guide.h"
#include "core/guide/GuideBuilder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kora::guide {

// Reads XMLTV programme guides (files, or texts in memory), plain or gzip-compressed (told
// by the gzip magic bytes, not by the name), into one Guide; see GuideBuilder for how
// several files merge. The text streams through libxml2's push parser (XmltvParse), so
// memory grows with what the guide keeps, not with the file or a tree of it.
//
//     XmltvReader reader;
//     reader.ReadFile("/var/lib/epg/tv.xml.gz");
//     reader.ReadFile("/var/lib/epg/extra.xml");
//     const Guide guide = reader.TakeGuide();
//
// Safety: only regular files are opened; nothing outside the file is read (no network, no
// external DTD or entity); a file that declares an entity is refused at that line; a file
// larger than the size limit after decompression is refused, a gzip file as soon as it has
// decompressed that far.
//
// Error contract: never throws for anything a file holds or lacks; only running out of
// memory (std::bad_alloc) passes to the caller. Every problem becomes a GuideProblem naming
// the file, the line (0 for the file as a whole) and the reason in words for the user, and
// the rest of the guide still works:
//   - nothing of a file is kept when it cannot be opened ("No such file or directory", "Not
//     a regular file"), is over the size limit (even what was read of it goes), or is in
//     UTF-16, UTF-32 or EBCDIC;
//   - reading a file stops at the first fault that ends it, keeping the channels and
//     programmes that ended before: not XML, a root other than <tv>, an unknown encoding,
//     bytes not in the file's encoding, broken or cut-off XML, a declared entity or
//     attribute default, markup past StreamMarkupLimits, a read error, damaged or cut-off
//     gzip data (line 0);
//   - left out alone, the rest read on: a channel without an id, a programme without a
//     channel or a start, or with a time that is not an XMLTV time (XmltvTime), and what
//     GuideBuilder leaves out (unknown channels, stop not after start, overlaps, the last
//     programme without a stop); a reference to an undefined entity is dropped from its
//     text, and a text over XmltvParse::kMaxTextBytes is cut, each with a problem.
// At most GuideBuilder::kMaxProblemsPerFile problems are listed for one file.
class XmltvReader {
public:
    static constexpr std::uint64_t kMaxBytes = 512ull * 1024 * 1024;

    // `maxBytes`: how large a file may be after decompression.
    explicit XmltvReader(std::uint64_t maxBytes = kMaxBytes) : m_maxBytes(maxBytes) {}

    void ReadFile(const std::string& path);
    // `name` is how problems name the text.
    void ReadText(const std::string& name, std::string_view bytes);

    // The guide of everything read so far; the reader starts afresh.
    Guide TakeGuide() { return m_builder.Build(); }

    // The files, in this order, read into one guide.
    static Guide ReadFiles(const std::vector<std::string>& paths);

private:
    // Gives the next raw bytes of a file (empty at its end); false with a reason on failure.
    using Source = std::function<bool(std::string_view& bytes, std::string& error)>;
    void Read(std::uint32_t file, std::uint64_t size, const Source& next);

    std::uint64_t m_maxBytes;
    GuideBuilder m_builder;
};

} // namespace kora::guide
