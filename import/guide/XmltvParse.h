#pragma once

#include "core/guide/GuideBuilder.h"
#include "import/guide/StreamMarkupLimits.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

struct _xmlParserCtxt;
struct _xmlError;
struct _xmlEnumeration;

namespace kora::guide {

// One XMLTV document parsed as its bytes come (libxml2's push parser with SAX callbacks, no
// tree), its channels and programmes given to a GuideBuilder as each ends, its problems too.
//
// Nothing outside the document is ever read: no network, no external DTD or entity. The
// document may declare no entity and no attribute default (a guide needs none, and their
// expansion is how a small file asks for gigabytes); StreamMarkupLimits bounds what libxml2
// would spend more than linear time on. UTF-16, UTF-32 and EBCDIC documents are refused:
// that scan reads ASCII bytes. A text longer than kMaxTextBytes is cut there.
//
// A document that breaks part-way keeps what ended before the break; the problem names
// the line. Error contract: nothing throws but std::bad_alloc.
class XmltvParse {
public:
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    XmltvParse(GuideBuilder& builder, std::uint32_t file);
    ~XmltvParse();
    XmltvParse(const XmltvParse&) = delete;
    XmltvParse& operator=(const XmltvParse&) = delete;

    // The next bytes of the document; false once the parse has stopped (the rest is not
    // needed).
    bool Feed(std::string_view bytes);
    // After the last bytes.
    void Finish();

private:
    enum class In { Nothing, Channel, Programme };
    enum class Field { None, DisplayName, Title, SubTitle, Description };

    static void StartElement(void* self, const unsigned char* localName,
                             const unsigned char* prefix, const unsigned char* uri,
                             int namespaceCount, const unsigned char** namespaces,
                             int attributeCount, int defaultedCount,
                             const unsigned char** attributes);
    static void EndElement(void* self, const unsigned char* localName, const unsigned char* prefix,
                           const unsigned char* uri);
    static void Characters(void* self, const unsigned char* text, int length);
    static void EntityDeclared(void* self, const unsigned char* name, int type,
                               const unsigned char* publicId, const unsigned char* systemId,
                               unsigned char* content);
    static void UnparsedEntityDeclared(void* self, const unsigned char* name,
                                       const unsigned char* publicId, const unsigned char* systemId,
                                       const unsigned char* notationName);
    static void AttributeDeclared(void* self, const unsigned char* element,
                                  const unsigned char* name, int type, int def,
                                  const unsigned char* defaultValue, _xmlEnumeration* tree);
    static void Error(void* self, _xmlError* error);
    template <typename Body>
    static void Guarded(void* self, Body body);

    bool CheckEncoding(std::string_view head);
    bool Parse(std::string_view bytes, bool last);
    void Start(std::string_view name, int attributeCount, const unsigned char** attributes);
    void End();
    void EndChannel();
    void EndProgramme();
    void ParserError(const _xmlError& error);
    void Refuse(int line, Text reason);
    void Problem(int line, Text reason);
    int Line() const;

    GuideBuilder& m_builder;
    std::uint32_t m_file;
    _xmlParserCtxt* m_context = nullptr;
    StreamMarkupLimits m_limits;
    std::string m_head; // the first bytes, until the encoding is known
    bool m_headChecked = false;
    bool m_stopped = false;
    bool m_finishing = false; // the parser has been told the input ends
    bool m_sawRoot = false;
    std::exception_ptr m_exception; // thrown in a callback, rethrown after the parser returns

    int m_depth = 0;
    In m_in = In::Nothing;
    int m_line = 0; // of the channel or programme being read
    // The channel being read.
    bool m_hasId = false;
    std::string m_id;
    std::vector<std::string> m_names;
    // The programme being read.
    bool m_hasChannel = false, m_hasStart = false, m_hasStop = false;
    std::string m_channel, m_start, m_stop;
    bool m_hasTitle = false, m_hasSubTitle = false, m_hasDescription = false;
    std::string m_title, m_subTitle, m_description;
    // The text element being read.
    Field m_field = Field::None;
    int m_fieldDepth = 0;
    bool m_cut = false;
    std::string m_text;
};

} // namespace kora::guide
