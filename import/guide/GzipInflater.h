#pragma once

#include "core/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kora::guide {

// Decompresses gzip data as it comes, in pieces of at most kPieceBytes: what a file
// decompresses to is never held whole, so the caller can stop a gzip bomb at its size limit.
// Several gzip members one after another (as `cat a.gz b.gz` makes) are one stream; bytes
// after the last member that do not start another are ignored, as gzip does.
//
// Error contract: nothing throws but std::bad_alloc; damaged or cut-off data gives false and
// Error() says why in words.
class GzipInflater {
public:
    static constexpr std::size_t kPieceBytes = 64 * 1024;
    static bool IsGzip(std::string_view firstBytes) {
        return firstBytes.size() >= 2 && firstBytes[0] == '\x1f' && firstBytes[1] == '\x8b';
    }

    GzipInflater();
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    // The next compressed bytes; `piece` gets each decompressed piece and returns false to
    // stop (then Inflate returns true and the rest is not decompressed).
    bool Inflate(std::string_view compressed, const std::function<bool(std::string_view)>& piece);
    // After the last compressed bytes: false when the data ends inside a member.
    bool Finish();

    const Text& Error() const { return m_error; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::string m_out;
    bool m_inMember = false; // bytes of a member have come and its end has not
    bool m_done = false;     // after the last member
    Text m_error;
};

} // namespace kora::guide
