/*
 * Reads one XMLTV file, or a text in memory, into the reader's GuideBuilder. ReadFile and ReadText
 * register the file with the builder, then hand Read a Source that gives up to 64 KiB at a time.
 * Read tells gzip from the first bytes and checks the size limit, before the read for plain files
 * and during decompression for gzip. It feeds the bytes to one XmltvParse per file and then
 * finishes that parse. ReadFiles reads a list into one Guide with a fresh reader.
 */
#include "import/guide/XmltvReader.h"

#include "import/RegularFile.h"
#include "import/guide/GzipInflater.h"
#include "import/guide/XmltvParse.h"

#include <algorithm>

namespace kora::guide {
namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

Text SizeText(std::uint64_t bytes) {
    // Whole mebibytes are shown as such, other sizes in bytes. For example, 512 MiB gives "512
    // MiB" and 1000 gives "1000 bytes".
    if (bytes % (1024 * 1024) == 0) {
        return Text::Verbatim(std::to_string(bytes / (1024 * 1024)) + " MiB");
    }
    return KORA_TEXT("kora::guide::XmltvReader", "%1 bytes").Arg(std::to_string(bytes));
}

} // namespace

void XmltvReader::ReadFile(const std::string& path) {
    // Registered first, so that even an open failure has a file to name.
    const std::uint32_t file = m_builder.AddFile(path);
    RegularFile input;
    std::string error;
    if (!input.Open(path, error)) {
        m_builder.AddProblem(file, 0, Text::Verbatim(error));
        return;
    }
    // One buffer for the whole file; each view into it is fed before the next read overwrites it.
    std::string buffer(kReadBytes, '\0');
    Read(file, input.Size(), [&](std::string_view& bytes, std::string& why) {
        std::size_t got = 0;
        if (!input.Read(buffer.data(), buffer.size(), got, why)) {
            return false;
        }
        // At the end of the file `got` is 0, and the empty view ends Read's loop.
        bytes = std::string_view(buffer.data(), got);
        return true;
    });
}

void XmltvReader::ReadText(const std::string& name, std::string_view text) {
    const std::uint32_t file = m_builder.AddFile(name);
    Read(file, text.size(), [&text](std::string_view& bytes, std::string&) {
        // An in-memory text never fails; once it is used up, the empty view ends the loop.
        bytes = text.substr(0, kReadBytes);
        text.remove_prefix(bytes.size());
        return true;
    });
}

Guide XmltvReader::ReadFiles(const std::vector<std::string>& paths) {
    XmltvReader reader;
    for (const std::string& path : paths) {
        reader.ReadFile(path);
    }
    return reader.TakeGuide();
}

void XmltvReader::Read(std::uint32_t file, std::uint64_t size, const Source& next) {
    const auto refuse = [&](Text reason) {
        // Refusal drops everything the builder already took from this file, then lists the reason.
        m_builder.DiscardLastFile();
        m_builder.AddProblem(file, 0, std::move(reason));
    };
    std::string error;
    std::string_view bytes;
    if (!next(bytes, error)) {
        m_builder.AddProblem(file, 0, Text::Verbatim(error));
        return;
    }
    // Only the first bytes are looked at, so the magic bytes must come in the first read.
    const bool gzip = GzipInflater::IsGzip(bytes);
    // A plain file is refused before it is read; a gzip file only shows what it holds by
    // being decompressed, and is refused as soon as that passes the limit.
    if (!gzip && size > m_maxBytes) {
        m_builder.AddProblem(file, 0,
                             KORA_TEXT("kora::guide::XmltvReader",
                                       "the file is larger than %1, more than any programme "
                                       "guide; it is not read")
                                 .Arg(SizeText(m_maxBytes)));
        return;
    }
    XmltvParse parse(m_builder, file);
    GzipInflater inflater;
    std::uint64_t total = 0;
    bool overLimit = false;
    bool stopped = false; // over the limit, or the parse has stopped
    const auto feed = [&](std::string_view piece) {
        total += piece.size();
        // The check comes before Feed, so the piece that passes the limit is never parsed.
        overLimit = total > m_maxBytes;
        stopped = overLimit || !parse.Feed(piece);
        // Returning false also tells the inflater to stop giving pieces.
        return !stopped;
    };
    // A read that fails or gzip data that breaks ends the XML too: the parse is not
    // finished, which would only add that the XML is cut off.
    const auto broken = [&](Text why) {
        m_builder.AddProblem(file, 0,
                             KORA_TEXT("kora::guide::XmltvReader", "%1; what ends before is kept")
                                 .Arg(std::move(why)));
    };
    while (!bytes.empty() && !stopped) {
        if (gzip) {
            if (!inflater.Inflate(bytes, feed)) {
                return broken(inflater.Error());
            }
        } else {
            feed(bytes);
        }
        // No further read once stopped, so a read error after that is not reported.
        if (!stopped && !next(bytes, error)) {
            return broken(Text::Verbatim(error));
        }
    }
    // Over the limit wins over anything already read: the file is discarded even if its parse had
    // stopped earlier.
    if (overLimit) {
        return refuse((gzip ? KORA_TEXT("kora::guide::XmltvReader",
                                        "decompressed, the file is larger than %1, more than any "
                                        "programme guide; it is not read")
                            : KORA_TEXT("kora::guide::XmltvReader",
                                        "the file is larger than %1, more than any programme "
                                        "guide; it is not read"))
                          .Arg(SizeText(m_maxBytes)));
    }
    // Checks that the gzip data ended properly. This is skipped when stopped, since a partly read
    // stream would look damaged.
    if (!stopped && gzip && !inflater.Finish()) {
        return broken(inflater.Error());
    }
    // Runs even after the parse stopped, in which case it does nothing.
    parse.Finish();
}

} // namespace kora::guide
