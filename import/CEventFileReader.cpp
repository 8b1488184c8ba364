#include "import/CEventFileReader.h"

#include "core/EpgTimeText.h"
#include "core/PrintableText.h"
#include "import/ComError.h"
#include "import/RegularFile.h"
#include "import/XmlEventTree.h"
#include "import/XmlMarkupLimits.h"

#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

namespace kora {
namespace {

constexpr const char* kParserDownload = "https://gitlab.gnome.org/GNOME/libxml2";

// While an event file is parsed: its bytes are handed to the parser, external entities
// are refused, the markup is counted before the parser builds it, and the first error the
// parser raises is kept as "line N: message" (its last error is often only a follow-up,
// such as the premature end after a tag mismatch). After the first fatal error the parser
// gets no more input: the file is refused already, and whatever follows (a flood of
// attributes after a broken declaration) would only cost time. The thread's previous error
// handler comes back afterwards.
class EventFileParse;
thread_local EventFileParse* t_parse = nullptr;
xmlExternalEntityLoader g_previousLoader = nullptr;

// Nothing outside an event file is ever read: the parse options already keep external
// entities and DTDs unloaded, and while an event file is parsed the entity loader
// refuses everything besides. Other users of libxml2 in the process keep the loader
// they had.
xmlParserInputPtr RefuseExternalEntity(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (t_parse != nullptr || g_previousLoader == nullptr) {
        return nullptr;
    }
    return g_previousLoader(url, id, context);
}

void SetUpParserOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        g_previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

struct EncodingHandlerCloser {
    void operator()(xmlCharEncodingHandler* handler) const { xmlCharEncCloseFunc(handler); }
};
struct BufferDeleter {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// Bytes in an encoding as UTF-8, up to the first that does not decode (where the parser
// stops too).
std::string Decoded(const char* encoding, std::string_view bytes) {
    const std::unique_ptr<xmlCharEncodingHandler, EncodingHandlerCloser> handler(
        xmlFindCharEncodingHandler(encoding));
    if (!handler) {
        return std::string(bytes); // the parser has one by that name: not reached
    }
    const std::unique_ptr<xmlBuffer, BufferDeleter> in(xmlBufferCreateSize(bytes.size()));
    const std::unique_ptr<xmlBuffer, BufferDeleter> out(xmlBufferCreateSize(bytes.size() * 2));
    if (!in || !out ||
        xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(bytes.data()),
                     static_cast<int>(bytes.size())) != 0) {
        throw std::bad_alloc();
    }
    // Each call converts what fits; a call that converts nothing met a byte that does not
    // decode.
    for (int left = xmlBufferLength(in.get()); left > 0;) {
        xmlCharEncInFunc(handler.get(), out.get(), in.get());
        const int now = xmlBufferLength(in.get());
        if (now == left) {
            break;
        }
        left = now;
    }
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                       static_cast<std::size_t>(xmlBufferLength(out.get())));
}

class EventFileParse {
public:
    explicit EventFileParse(std::string_view bytes)
        : m_bytes(bytes), m_previous(xmlStructuredError),
          m_previousContext(xmlStructuredErrorContext) {
        t_parse = this;
        xmlSetStructuredErrorFunc(this, &EventFileParse::Keep);
    }
    ~EventFileParse() {
        xmlSetStructuredErrorFunc(m_previousContext, m_previous);
        t_parse = nullptr;
    }
    EventFileParse(const EventFileParse&) = delete;
    EventFileParse& operator=(const EventFileParse&) = delete;

    const std::string& FirstError() const { return m_firstError; }
    // Why the markup was refused before it was built; empty when it was not.
    const std::string& TooComplex() const { return m_tooComplex; }
    bool OutOfMemory() const { return m_outOfMemory; }

    static int Input(void* self, char* buffer, int length) {
        auto* parse = static_cast<EventFileParse*>(self);
        if (parse->m_inputEnded || length <= 0) {
            return 0;
        }
        const std::string_view given =
            parse->m_bytes.substr(parse->m_given, static_cast<std::size_t>(length));
        std::memcpy(buffer, given.data(), given.size());
        parse->m_given += given.size();
        return static_cast<int>(given.size());
    }

    // The parser has read the XML declaration and chosen the encoding, and built nothing
    // yet: the rest of the document, decoded as the parser will see it, is counted now.
    static void StartDocument(void* context) {
        xmlSAX2StartDocument(context);
        auto* parser = static_cast<xmlParserCtxt*>(context);
        EventFileParse* parse = t_parse;
        if (parse == nullptr || parse->m_counted || parser->input == nullptr) {
            return;
        }
        parse->m_counted = true;
        // No exception may cross the parser's C frames: running out of memory is passed on
        // once the parser has returned.
        try {
            XmlMarkupLimits limits;
            if (!limits.Check(parse->DecodedRest(*parser->input), parser->input->line)) {
                parse->m_tooComplex = limits.Reason();
                xmlStopParser(parser);
            }
        } catch (const std::bad_alloc&) {
            parse->m_outOfMemory = true;
            xmlStopParser(parser);
        }
    }

private:
    // What the parser has decoded and not parsed yet, then what it has not decoded yet:
    // the bytes it holds undecoded and those it has not been given.
    std::string DecodedRest(const xmlParserInput& input) const {
        std::string text(reinterpret_cast<const char*>(input.cur),
                         static_cast<std::size_t>(input.end - input.cur));
        const std::string_view unread = m_bytes.substr(m_given);
        const xmlParserInputBuffer* buffer = input.buf;
        if (buffer == nullptr || buffer->encoder == nullptr || buffer->encoder->name == nullptr) {
            text += unread;
            return text;
        }
        std::string raw;
        if (buffer->raw != nullptr) {
            raw.assign(reinterpret_cast<const char*>(xmlBufContent(buffer->raw)),
                       xmlBufUse(buffer->raw));
        }
        raw += unread;
        text += Decoded(buffer->encoder->name, raw);
        return text;
    }

    static void Keep(void* self, xmlError* error) {
        auto* parse = static_cast<EventFileParse*>(self);
        if (error == nullptr) {
            return;
        }
        if (error->level == XML_ERR_FATAL) {
            parse->m_inputEnded = true;
        }
        if (parse->m_firstError.empty() && error->level >= XML_ERR_ERROR &&
            error->message != nullptr) {
            std::string message = error->message;
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
                message.pop_back();
            }
            parse->m_firstError = "line " + std::to_string(error->line) + ": " + message;
        }
    }

    std::string_view m_bytes;
    std::size_t m_given = 0;
    bool m_inputEnded = false;
    bool m_counted = false;
    bool m_outOfMemory = false;
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
    std::string m_firstError;
    std::string m_tooComplex;
};

struct ParserContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// A failure of one read: the report's code with what went wrong, in words, for the line
// that names the file above the report.
struct ReadFailure {
    Text reason;
    ComError error;
};

[[noreturn]] void Fail(Text reason) {
    throw ReadFailure{std::move(reason), ComError{}};
}

[[noreturn]] void TooLarge() {
    Fail(KORA_TEXT("kora::CEventFileReader", "larger than 1 MiB, which no event file is"));
}

// The file's bytes. A file that is missing, unreadable, not a regular file or larger than
// any event file fails with the reason. Nothing but a regular file is ever opened
// (RegularFile).
std::string ReadEventFileBytes(const std::string& path) {
    RegularFile file;
    std::string error;
    if (!file.Open(path, error)) {
        Fail(Text::Verbatim(error));
    }
    if (file.Size() > CEventFileReader::kMaxFileBytes) {
        TooLarge();
    }
    // One byte more than the size seen, to notice a file that grew meanwhile.
    std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        std::size_t got = 0;
        if (!file.Read(bytes.data() + used, bytes.size() - used, got, error)) {
            Fail(Text::Verbatim(error));
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    if (used > CEventFileReader::kMaxFileBytes) {
        TooLarge();
    }
    bytes.resize(used);
    return bytes;
}

Document LoadDocument(xmlParserCtxt* context, const std::string& bytes) {
    // No entity substitution, DTD loading, XInclude or network; errors stay silent.
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    EventFileParse parsing(bytes);
    context->sax->startDocument = &EventFileParse::StartDocument;
    Document document(xmlCtxtReadIO(context, &EventFileParse::Input, nullptr, &parsing, nullptr,
                                    nullptr, kOptions));
    if (parsing.OutOfMemory()) {
        throw std::bad_alloc();
    }
    if (!parsing.TooComplex().empty()) {
        Fail(KORA_TEXT("kora::CEventFileReader", "too complex for an event file: %1")
                 .Arg(parsing.TooComplex()));
    }
    if (!document) {
        // libxml2's own words for why the text is not an XML document.
        Fail(parsing.FirstError().empty()
                 ? KORA_TEXT("kora::CEventFileReader", "not an XML document")
                 : KORA_TEXT("kora::CEventFileReader", "not well-formed XML: %1")
                       .Arg(parsing.FirstError()));
    }
    return document;
}

Text NodeKind(const xmlNode* node) {
    switch (node->type) {
    case XML_COMMENT_NODE:
        return KORA_TEXT("kora::CEventFileReader", "a comment");
    case XML_PI_NODE:
        return KORA_TEXT("kora::CEventFileReader", "a processing instruction");
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return KORA_TEXT("kora::CEventFileReader", "text");
    case XML_ENTITY_REF_NODE:
        return KORA_TEXT("kora::CEventFileReader", "an entity reference");
    case XML_ELEMENT_NODE:
        return KORA_TEXT("kora::CEventFileReader", "the element <%1>")
            .Arg(reinterpret_cast<const char*>(node->name));
    default:
        return KORA_TEXT("kora::CEventFileReader", "a node of type %1")
            .Arg(std::to_string(node->type));
    }
}

std::string ElementName(const xmlNode* element) {
    // Appended, not "<" + std::string(...): GCC 12's -Wrestrict misreads the inlined
    // insert at the front of a temporary (its bug 105329) in optimised builds.
    std::string name = "<";
    name += reinterpret_cast<const char*>(element->name);
    name += '>';
    return name;
}

// The event element, found as the tree rules say, or the reason there is none.
xmlNode* EventElement(xmlDoc* document) {
    xmlNode* root = XmlEventTree::LastChild(document);
    if (root == nullptr) {
        Fail(KORA_TEXT("kora::CEventFileReader", "the document has no root element"));
    }
    if (root->type != XML_ELEMENT_NODE) {
        Fail(
            KORA_TEXT("kora::CEventFileReader", "%1 follows the root element").Arg(NodeKind(root)));
    }
    xmlNode* event = XmlEventTree::LastChild(root);
    if (event == nullptr) {
        Fail(KORA_TEXT("kora::CEventFileReader", "the root element %1 holds no event element")
                 .Arg(ElementName(root)));
    }
    if (event->type != XML_ELEMENT_NODE) {
        Fail(KORA_TEXT("kora::CEventFileReader",
                       "the last thing in the root element %1 is %2, not the event element")
                 .Arg(ElementName(root))
                 .Arg(NodeKind(event)));
    }
    return event;
}

// XML white space: what a parser that does not preserve it leaves off a value's ends.
std::string TrimmedXmlSpace(const std::string& text) {
    constexpr const char* kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string ValueText(xmlNode* event, const char* name) {
    xmlNode* element = XmlEventTree::FirstChildElement(event, name);
    if (element == nullptr) {
        Fail(KORA_TEXT("kora::CEventFileReader", "the event element %1 has no <%2> element")
                 .Arg(ElementName(event))
                 .Arg(name));
    }
    std::string text;
    if (!XmlEventTree::Text(element, text)) {
        Fail(KORA_TEXT("kora::CEventFileReader", "the value of <%1> is too long").Arg(name));
    }
    return TrimmedXmlSpace(text);
}

// A date or time that does not compose.
struct InvalidEventTime {
    const char* which; // "start" or "end"
    std::string date;
    std::string time;
};

std::string Shown(const std::string& text) {
    constexpr std::size_t kLimit = 40;
    return "\"" + (text.size() > kLimit ? text.substr(0, kLimit) + "..." : text) + "\"";
}

COleDateTime EventTime(const char* which, const std::string& date, const std::string& time,
                       std::int32_t offsetHours, bool utc) {
    const COleDateTime composed = EpgTimeText::Compose(date, time);
    // The reader's sum is always marked valid (as operator+ does); validity is checked
    // on the composed value and the shifted one's components.
    COleDateTime shifted = EpgTimeText::ToLocal(composed, offsetHours, utc);
    if (!utc) {
        shifted.m_status = COleDateTime::valid;
    }
    SYSTEMTIME check;
    // The shifted time must still be a date the rest of the system can show and compare.
    if (composed.GetStatus() != COleDateTime::valid || !shifted.GetAsSystemTime(check)) {
        throw InvalidEventTime{which, date, time};
    }
    return shifted;
}

} // namespace

CEventFileReader::CEventFileReader(IMessageSink& messages) : m_messages(messages) {
    SetUpParserOnce();
}

Text CEventFileReader::MissingParserMessage() {
    return KORA_TEXT("kora::CEventFileReader",
                     "This application requires the MSXML4 parser or later. Download at %1")
        .Arg(kParserDownload);
}

bool CEventFileReader::Read(const std::string& path) {
    return ReadFrom(path, [&path] { return ReadEventFileBytes(path); });
}

bool CEventFileReader::ReadText(const std::string& text, const std::string& name) {
    return ReadFrom(name, [&text] {
        if (text.size() > kMaxFileBytes) {
            TooLarge();
        }
        return text;
    });
}

template <typename Bytes>
bool CEventFileReader::ReadFrom(const std::string& path, Bytes bytes) {
    m_strError.clear();
    m_failure = Text();
    const ParserContext context(xmlNewParserCtxt());
    if (!context) {
        return Failed(MissingParserMessage());
    }
    try {
        const Document document = LoadDocument(context.get(), bytes());
        xmlNode* event = EventElement(document.get());

        const std::string channel = ValueText(event, "rf-channel");
        const auto comma = channel.find(',');
        if (comma == std::string::npos) {
            m_nTransportStreamId = 0;
            m_nServiceId = EpgTimeText::DecimalValue(channel);
        } else {
            m_nTransportStreamId =
                EpgTimeText::DecimalValue(std::string_view(channel).substr(0, comma));
            m_nServiceId = EpgTimeText::DecimalValue(std::string_view(channel).substr(comma + 1));
        }
        m_strStation = ValueText(event, "station");
        const std::string startDate = ValueText(event, "start-date");
        const std::string startTime = ValueText(event, "start-time");
        m_dtStart = EventTime("start", startDate, startTime, m_nEpgTimeOffset, m_bEpgTimesUtc);
        const std::string endDate = ValueText(event, "end-date");
        const std::string endTime = ValueText(event, "end-time");
        m_dtEnd = EventTime("end", endDate, endTime, m_nEpgTimeOffset, m_bEpgTimesUtc);
        m_strTitle = ValueText(event, "program-title");
        m_strDescription = ValueText(event, "program-description");
        return true;
    } catch (const ReadFailure& failure) {
        // The report after the reason keeps its fixed form (programs read it).
        return Failed(Text::Verbatim(path + ": ")
                          .Then(std::move(failure.reason))
                          .Then(Text::Verbatim("\n" + failure.error.Report())));
    } catch (const InvalidEventTime& invalid) {
        // %2 is the element names' "start" or "end", which stay as the file has them.
        return Failed(KORA_TEXT("kora::CEventFileReader",
                                "%1: its %2-date %3 and %2-time %4 do not form a valid date and "
                                "time; the event was not added.")
                          .Arg(path)
                          .Arg(invalid.which)
                          .Arg(Shown(invalid.date))
                          .Arg(Shown(invalid.time)));
    }
}

bool CEventFileReader::Failed(Text message) {
    // The report's bells and tabs, and whatever the file name or the file brought, would
    // show as boxes in a message box: the message is shown as --check-event prints it.
    m_strError = PrintableText::Of(message.English());
    if (m_bShowFailures) {
        m_messages.ShowMessage(PrintableText::Of(m_messages.Words(message)));
    }
    m_failure = std::move(message);
    return false;
}

} // namespace kora
