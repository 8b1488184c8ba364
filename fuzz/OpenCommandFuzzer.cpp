// The desktop's open commands. Execute on KoraScheduler.System: the bus hands over a
// text, the scheduler takes its UTF-8 bytes and cuts the path out of them; the path of a
// command that the launcher built for a file is that file's path. Open on
// org.freedesktop.Application: a file:// URI gives an absolute path without a zero byte,
// and the URI a desktop writes for a file gives that file's path, byte for byte.
#include "core/Utf8.h"
#include "fuzz/FuzzExpect.h"
#include "shell/automation/OpenCommand.h"
#include "shell/dbus/ApplicationAdaptor.h"
#include "shell/launch/BusForwarder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <QString>

namespace {

bool ValidUtf8WithoutZero(std::string_view text) {
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = kora::Utf8::DecodeOne(text, cp);
        if (length == 0 || cp == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

void CheckCut(const std::string& text) {
    const auto path = kora::OpenCommand::Path(text);
    if (text.rfind("[Open(", 0) != 0) {
        FUZZ_EXPECT(!path);
        return;
    }
    FUZZ_EXPECT(path.has_value());
    if (text.size() <= 10) {
        FUZZ_EXPECT(path->empty());
    } else {
        FUZZ_EXPECT(path->size() == text.size() - 10);
        FUZZ_EXPECT(text.compare(7, path->size(), *path) == 0);
    }
}

// A file's URI as desktops write it: every byte but the unreserved ones and "/"
// percent-encoded.
QString FileUri(const std::string& host, const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://" + host;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return QString::fromStdString(uri);
}

void CheckUri(const std::string& bytes) {
    const QString uri = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (const auto path = kora::ApplicationAdaptor::LocalPath(uri)) {
        FUZZ_EXPECT(!path->empty() && path->front() == '/');
        FUZZ_EXPECT(path->find('\0') == std::string::npos);
    }
    const std::string path = "/" + bytes;
    const bool name = bytes.find('\0') == std::string::npos;
    for (const char* host : {"", "localhost"}) {
        const auto local = kora::ApplicationAdaptor::LocalPath(FileUri(host, path));
        FUZZ_EXPECT(name ? local && *local == path : !local);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CheckCut(bytes);

    // What a scheduler started with a file, or the launcher handing one over, sends.
    const auto forwarded = kora::OpenCommand::Path(kora::BusForwarder::OpenCommand(bytes));
    FUZZ_EXPECT(forwarded && *forwarded == bytes);

    // Execute's text arrives as a QString; the scheduler cuts its UTF-8 bytes. A bus
    // string is UTF-8 without zero bytes, and such a text reaches the cut unchanged but
    // for a leading byte order mark, which Qt's decoder drops (it is never part of a path:
    // the cut needs the text to start with "[Open(").
    const std::string received =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size)).toStdString();
    CheckCut(received);
    if (ValidUtf8WithoutZero(bytes)) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        const std::string_view expected = std::string_view(bytes).starts_with(kByteOrderMark)
                                              ? std::string_view(bytes).substr(3)
                                              : std::string_view(bytes);
        FUZZ_EXPECT(received == expected);
    }

    // The same bytes as UTF-16 units, lone surrogates and all, as another bus client may
    // send them: the cut never fails on what the conversion makes of them.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    CheckCut(QString::fromStdU16String(units).toStdString());

    CheckUri(bytes);
    return 0;
}
