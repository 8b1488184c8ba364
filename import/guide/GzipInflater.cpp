#include "import/guide/GzipInflater.h"

#include <new>
#include <zlib.h>

namespace kora::guide {

struct GzipInflater::Stream {
    z_stream z{};
};

GzipInflater::GzipInflater() : m_stream(std::make_unique<Stream>()), m_out(kPieceBytes, '\0') {
    // 16 + the largest window: gzip's header and trailer, not a raw or zlib stream.
    if (inflateInit2(&m_stream->z, 16 + MAX_WBITS) != Z_OK) {
        throw std::bad_alloc();
    }
}

GzipInflater::~GzipInflater() {
    inflateEnd(&m_stream->z);
}

bool GzipInflater::Inflate(std::string_view compressed,
                           const std::function<bool(std::string_view)>& piece) {
    if (!m_error.Empty()) {
        return false;
    }
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    while (!m_done) {
        if (!m_inMember) {
            if (z.avail_in == 0) {
                break;
            }
            if (z.next_in[0] != 0x1f) {
                m_done = true; // not another member: ignored, as gzip does
                break;
            }
            m_inMember = true;
        }
        z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        z.avail_out = static_cast<uInt>(m_out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = m_out.size() - z.avail_out;
        if (result == Z_MEM_ERROR) {
            throw std::bad_alloc();
        }
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            m_error = KORA_TEXT("kora::guide::GzipInflater", "the gzip data is damaged");
            if (z.msg != nullptr) {
                m_error.Then(Text::Verbatim(std::string(" (") + z.msg + ")"));
            }
            return false;
        }
        if (produced > 0 && !piece(std::string_view(m_out.data(), produced))) {
            m_done = true;
            break;
        }
        if (result == Z_STREAM_END) {
            m_inMember = false;
            inflateReset(&z);
        } else if (z.avail_out != 0) {
            break; // all input taken: more is needed
        }
    }
    return true;
}

bool GzipInflater::Finish() {
    if (m_error.Empty() && m_inMember && !m_done) {
        m_error = KORA_TEXT("kora::guide::GzipInflater",
                            "the gzip data ends too early: the file is cut off");
    }
    return m_error.Empty();
}

} // namespace kora::guide
