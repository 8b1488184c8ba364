/*
 * Streams an XMLTV document through libxml2's push parser and hands its channels and programmes to
 * a GuideBuilder. Feed holds the first four bytes until CheckEncoding has ruled out UTF-16, UTF-32
 * and EBCDIC. Parse then checks each chunk with StreamMarkupLimits and passes it to the parser in
 * pieces. The static SAX callbacks go through Guarded into Start, End and Characters, which track
 * element depth and fill member buffers that are reused from one channel or programme to the next.
 * EndChannel and EndProgramme check what was gathered and either pass it on or record a problem.
 * Refuse and ParserError set m_stopped, after which Feed returns false; Finish follows the last
 * Feed.
 */
#include "import/guide/XmltvParse.h"

#include "core/Utf8.h"
#include "core/guide/GuideText.h"
#include "core/guide/XmltvTime.h"

#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <mutex>

namespace kora::guide {
namespace {

// Follows the reason of a problem that stops the read after the root element.
Text RestNotRead() {
    return KORA_TEXT("kora::guide::XmltvParse", "; the rest of the file is not read");
}

// Strips XML whitespace, as StreamMarkupLimits::IsXmlSpace judges it, from both ends without
// copying; text that is all whitespace gives an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && StreamMarkupLimits::IsXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && StreamMarkupLimits::IsXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A null C string gives an empty view, so names and messages that libxml2 leaves out can be
// compared and quoted without a separate check.
std::string_view View(const char* text) {
    return text == nullptr ? std::string_view() : text;
}

std::string_view View(const xmlChar* text) {
    return View(reinterpret_cast<const char*>(text));
}

// An attribute value as the parser gives it without entity substitution: with every "&" as
// "&#38;", so that this one reference is all there is to undo. Into `value`, whose buffer is
// used again from one element to the next.
void AssignAttribute(std::string& value, const xmlChar* begin, const xmlChar* end) {
    // The value comes as begin and end pointers rather than a terminated string, so its length is
    // their difference.
    const std::string_view raw(reinterpret_cast<const char*>(begin),
                               static_cast<std::size_t>(end - begin));
    value.clear();
    std::size_t i = 0;
    // Copies the text between references and puts one '&' for each; the reference is five bytes
    // long, hence `amp + 5`. For example, raw "A&#38;B" finds the reference at 1, appends "A" and
    // '&', moves i to 6, finds nothing more and appends "B", giving "A&B".
    for (std::size_t amp = raw.find("&#38;"); amp != std::string_view::npos;
         amp = raw.find("&#38;", i)) {
        value += raw.substr(i, amp - i);
        value += '&';
        i = amp + 5;
    }
    value += raw.substr(i);
}

// "The programme "News"", or "A programme without a title".
Text ProgrammeName(const std::string& title) {
    return title.empty() ? KORA_TEXT("kora::guide::XmltvParse", "A programme without a title")
                         : KORA_TEXT("kora::guide::XmltvParse", "The programme %1")
                               .Arg(GuideText::Quoted(title));
}

// The parser's message on one line, without its line end.
std::string OneLine(const char* message) {
    // A null message becomes empty; trailing whitespace, including the final line end, is dropped
    // before inner line ends become spaces.
    std::string text = message == nullptr ? "" : message;
    while (!text.empty() && StreamMarkupLimits::IsXmlSpace(text.back())) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return text;
}

void SetUpParserOnce() {
    static std::once_flag once;
    // xmlInitParser sets up libxml2's global state; call_once runs it once for every parse in the
    // process, on whatever thread comes first.
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

// `file` is the builder's number for this document; it goes with every channel, programme and
// problem.
XmltvParse::XmltvParse(GuideBuilder& builder, std::uint32_t file)
    : m_builder(builder), m_file(file) {
    SetUpParserOnce();
}

XmltvParse::~XmltvParse() {
    // The context is made on the first Parse, so a document refused at its head, or never fed, has
    // none to free.
    if (m_context != nullptr) {
        // libxml2 makes a document of its own for an entity declaration even in SAX mode.
        if (m_context->myDoc != nullptr) {
            xmlFreeDoc(m_context->myDoc);
        }
        xmlFreeParserCtxt(m_context);
    }
}

bool XmltvParse::Feed(std::string_view bytes) {
    if (m_stopped) {
        return false;
    }
    // Until the head is checked, each call takes up to four bytes into m_head. For example,
    // Feed("<?") holds "<?" and asks for more. A following Feed("xml v...") makes the head "<?xml
    // " and passes only "v..." on as the rest.
    if (!m_headChecked) {
        // The first four bytes tell an encoding that is not ASCII-based.
        m_head += bytes.substr(0, 4);
        bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 4));
        // Fewer than four bytes so far: nothing is parsed yet, and true asks for more.
        if (m_head.size() < 4) {
            return true;
        }
        m_headChecked = true;
        // The held head goes to the parser before the rest of this chunk, so the parser gets the
        // bytes in order.
        if (!CheckEncoding(m_head) || !Parse(m_head, false)) {
            return false;
        }
    }
    // An empty rest still succeeds; Parse returns false once anything has stopped the parse.
    return bytes.empty() || Parse(bytes, false);
}

void XmltvParse::Finish() {
    if (m_stopped) {
        return;
    }
    // A document shorter than four bytes never passed the head check in Feed, so it is checked
    // here with what there is.
    if (!m_headChecked) {
        m_headChecked = true;
        if (m_head.empty()) {
            Problem(0, KORA_TEXT("kora::guide::XmltvParse", "the file is empty"));
            return;
        }
        if (!CheckEncoding(m_head) || !Parse(m_head, false)) {
            return;
        }
    }
    // Lets ParserError read errors raised at the end of input as a cut-off file.
    m_finishing = true;
    // An empty last chunk tells the parser that the input ends, so it reports any element still
    // open.
    Parse({}, true);
    // Only when nothing has stopped the parse, so a file the parser already rejected gets one
    // problem, not two.
    if (!m_stopped && !m_sawRoot) {
        Problem(0, KORA_TEXT("kora::guide::XmltvParse",
                             "the file holds no XML element: it is not a programme guide"));
    }
}

bool XmltvParse::CheckEncoding(std::string_view head) {
    // Matches byte-order marks, and the way '<' or "<?" come out in each wide encoding. An
    // ASCII-based file, with or without a UTF-8 mark, matches none of them and passes.
    const auto starts = [head](std::string_view bytes) { return head.starts_with(bytes); };
    const char* encoding = nullptr;
    using namespace std::string_view_literals;
    // UTF-32 is tested first because its little-endian mark FF FE 00 00 begins with UTF-16's FF
    // FE.
    if (starts("\x00\x00\xFE\xFF"sv) || starts("\xFF\xFE\x00\x00"sv) || starts("\x00\x00\x00<"sv) ||
        starts("<\x00\x00\x00"sv)) {
        encoding = "UTF-32";
    } else if (starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\x00<\x00?"sv) ||
               starts("<\x00?\x00"sv)) {
        encoding = "UTF-16";
    } else if (starts("\x4C\x6F\xA7\x94"sv)) {
        encoding = "EBCDIC";
    }
    if (encoding == nullptr) {
        return true;
    }
    Refuse(0, KORA_TEXT("kora::guide::XmltvParse",
                        "the file is written in %1, which is not read: programme guides are read "
                        "in UTF-8 or an encoding that keeps ASCII as it is, such as ISO-8859-1")
                  .Arg(encoding));
    return false;
}

bool XmltvParse::Parse(std::string_view bytes, bool last) {
    // A limit passed in this chunk leaves `within` false, and StoppedAt gives the offset in
    // `bytes` where the element that passed it begins.
    const bool within = m_limits.Scan(bytes);
    if (!within) {
        // What comes before the element that passed a limit is still read.
        bytes = bytes.substr(0, m_limits.StoppedAt());
        // The truncated chunk must not end the input: the parser would then report the document as
        // cut off and stop it, and the limit below would never be reported.
        last = false;
    }
    if (m_context == nullptr) {
        xmlSAXHandler sax{};
        // XML_SAX2_MAGIC makes libxml2 call the namespace-aware startElementNs and endElementNs
        // callbacks.
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &XmltvParse::StartElement;
        sax.endElementNs = &XmltvParse::EndElement;
        sax.characters = &XmltvParse::Characters;
        // Whitespace and CDATA reach the same collector as other text, so a field keeps them until
        // End trims its ends.
        sax.ignorableWhitespace = &XmltvParse::Characters;
        sax.cdataBlock = &XmltvParse::Characters;
        sax.entityDecl = &XmltvParse::EntityDeclared;
        sax.unparsedEntityDecl = &XmltvParse::UnparsedEntityDeclared;
        sax.attributeDecl = &XmltvParse::AttributeDeclared;
        sax.serror = &XmltvParse::Error;
        // No getEntity, externalSubset or resolveEntity: nothing is looked up or loaded.
        m_context = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
        if (m_context == nullptr) {
            // A null context is treated as running out of memory, the one exception this class
            // lets out.
            throw std::bad_alloc();
        }
        // Never the network, no external DTD, no entity substitution, no huge limits.
        xmlCtxtUseOptions(m_context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        // With no substitution, references in attribute values come back in the encoded form that
        // AssignAttribute undoes.
        m_context->replaceEntities = 0;
        m_context->loadsubset = 0;
        m_context->validate = 0;
    }
    // The parser takes at most INT_MAX bytes at a time.
    constexpr std::size_t kPiece = 1 << 20;
    // Pieces of 1 MiB. For example, 3.5 MiB makes four calls, and only the fourth may tell the
    // parser that the input ends, and only when `last` is set.
    do {
        const std::string_view piece = bytes.substr(0, kPiece);
        bytes.remove_prefix(piece.size());
        xmlParseChunk(m_context, piece.data(), static_cast<int>(piece.size()),
                      last && bytes.empty() ? 1 : 0);
        // The exception that a callback kept is thrown here, once xmlParseChunk has returned and
        // no C frame lies between.
        if (m_exception) {
            std::rethrow_exception(m_exception);
        }
    } while (!bytes.empty() && !m_stopped);
    // The limit is reported only if the bytes before it did not already stop the parse with a
    // problem of their own.
    if (!within && !m_stopped) {
        Refuse(m_limits.Line(),
               KORA_TEXT("kora::guide::XmltvParse", "too complex for a programme guide: %1")
                   .Arg(m_limits.Reason())
                   .Then(RestNotRead()));
    }
    return !m_stopped;
}

int XmltvParse::Line() const {
    // The parser's current line; inside a callback, the line of the markup being reported.
    return xmlSAX2GetLineNumber(m_context);
}

void XmltvParse::Problem(int line, Text reason) {
    m_builder.AddProblem(m_file, line, std::move(reason));
}

// Unlike Problem, stops the whole parse. The context may still be null when the refusal comes from
// CheckEncoding, before any Parse.
void XmltvParse::Refuse(int line, Text reason) {
    Problem(line, std::move(reason));
    m_stopped = true;
    if (m_context != nullptr) {
        xmlStopParser(m_context);
    }
}

// No exception may cross the parser's C frames: each callback keeps it for after the parser
// has returned.
template <typename Body>
void XmltvParse::Guarded(void* self, Body body) {
    auto* parse = static_cast<XmltvParse*>(self);
    try {
        body(*parse);
    } catch (...) {
        // The exception is kept and the parser stopped; Parse rethrows it after xmlParseChunk
        // returns.
        parse->m_exception = std::current_exception();
        parse->m_stopped = true;
        xmlStopParser(parse->m_context);
    }
}

void XmltvParse::StartElement(void* self, const xmlChar* localName, const xmlChar*, const xmlChar*,
                              int, const xmlChar**, int attributeCount, int,
                              const xmlChar** attributes) {
    // Only the local name is passed on, so prefixes and namespace URIs do not change which element
    // is recognised.
    Guarded(self,
            [&](XmltvParse& parse) { parse.Start(View(localName), attributeCount, attributes); });
}

void XmltvParse::EndElement(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(self, [](XmltvParse& parse) { parse.End(); });
}

void XmltvParse::Characters(void* self, const xmlChar* text, int length) {
    Guarded(self, [&](XmltvParse& parse) {
        // Text outside a collected field is dropped at once and is never buffered.
        if (parse.m_field == Field::None || length <= 0) {
            return;
        }
        const std::string_view more(reinterpret_cast<const char*>(text),
                                    static_cast<std::size_t>(length));
        // m_text never grows past kMaxTextBytes, so the subtraction cannot wrap.
        const std::size_t room = kMaxTextBytes - parse.m_text.size();
        if (more.size() > room) {
            // Only the part that CutBefore allows within `room` is added. Once the buffer is full,
            // later text in the field finds a room of 0, and End reports the cut once.
            parse.m_text += more.substr(0, Utf8::CutBefore(more, room));
            parse.m_cut = true;
        } else {
            parse.m_text += more;
        }
    });
}

void XmltvParse::EntityDeclared(void* self, const xmlChar* name, int, const xmlChar*,
                                const xmlChar*, xmlChar*) {
    Guarded(self, [&](XmltvParse& parse) {
        // Any entity declaration, internal or external, ends the read at its line.
        parse.Refuse(parse.Line(), KORA_TEXT("kora::guide::XmltvParse",
                                             "the file declares the entity %1; programme guides "
                                             "declare none, and entities are not expanded")
                                       .Arg(GuideText::Quoted(View(name)))
                                       .Then(RestNotRead()));
    });
}

void XmltvParse::UnparsedEntityDeclared(void* self, const xmlChar* name, const xmlChar*,
                                        const xmlChar*, const xmlChar*) {
    // An unparsed entity is refused the same way as any other entity.
    EntityDeclared(self, name, 0, nullptr, nullptr, nullptr);
}

void XmltvParse::AttributeDeclared(void* self, const xmlChar* element, const xmlChar* name, int,
                                   int, const xmlChar*, xmlEnumerationPtr tree) {
    // Freed before Guarded, so the tree is freed even when the body throws.
    xmlFreeEnumeration(tree); // ours to free
    Guarded(self, [&](XmltvParse& parse) {
        parse.Refuse(parse.Line(), KORA_TEXT("kora::guide::XmltvParse",
                                             "the file declares the attribute %1 of <%2> in its "
                                             "document type; programme guides declare none")
                                       .Arg(GuideText::Quoted(View(name)))
                                       .Arg(std::string(View(element)))
                                       .Then(RestNotRead()));
    });
}

void XmltvParse::Error(void* self, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) {
        return; // warnings change nothing that is read
    }
    Guarded(self, [error](XmltvParse& parse) { parse.ParserError(*error); });
}

// m_depth counts every element, including ignored ones, so that End, which counts down for each,
// stays in step.
void XmltvParse::Start(std::string_view name, int attributeCount, const xmlChar** attributes) {
    ++m_depth;
    if (m_depth == 1) {
        m_sawRoot = true;
        // The root is only checked by name; whatever it is, the method returns, and any element at
        // depth 2 is read only if the root was accepted.
        if (name != "tv") {
            Refuse(Line(), KORA_TEXT("kora::guide::XmltvParse",
                                     "the file's root element is <%1>, not <tv>: it is not an "
                                     "XMLTV programme guide")
                               .Arg(std::string(name)));
        }
        return;
    }
    if (m_depth == 2) {
        // Any other element at depth 2 sets Nothing, so it and everything inside it are skipped.
        m_in = name == "channel" ? In::Channel : name == "programme" ? In::Programme : In::Nothing;
        if (m_in == In::Nothing) {
            return;
        }
        // The start tag's line names the channel or programme in any later problem.
        m_line = Line();
        // The has-flags are reset for each element. m_channel, m_start and m_stop keep old text,
        // but the flags keep that text from being read.
        m_hasId = m_hasChannel = m_hasStart = m_hasStop = false;
        m_hasTitle = m_hasSubTitle = m_hasDescription = false;
        m_id.clear();
        m_names.clear();
        m_title.clear();
        m_subTitle.clear();
        m_description.clear();
        for (int i = 0; i < attributeCount; ++i) {
            // libxml2 gives five pointers per attribute, with the value as begin and end pointers.
            const xmlChar** attribute = attributes + 5 * i; // name, prefix, URI, value, end
            // Attributes with a namespace prefix are skipped; only an unprefixed id, channel,
            // start or stop counts.
            if (attribute[1] != nullptr) {
                continue;
            }
            const std::string_view attributeName = View(attribute[0]);
            const auto take = [&](bool& has, std::string& value) {
                has = true;
                AssignAttribute(value, attribute[3], attribute[4]);
            };
            if (m_in == In::Channel && attributeName == "id") {
                take(m_hasId, m_id);
            } else if (m_in == In::Programme && attributeName == "channel") {
                take(m_hasChannel, m_channel);
            } else if (m_in == In::Programme && attributeName == "start") {
                take(m_hasStart, m_start);
            } else if (m_in == In::Programme && attributeName == "stop") {
                take(m_hasStop, m_stop);
            }
        }
        return;
    }
    // Only direct children of a channel or programme are read, and only when no field is open.
    if (m_depth != 3 || m_field != Field::None) {
        return;
    }
    // The first of each text; a title in several languages gives its first.
    if (m_in == In::Channel && name == "display-name") {
        m_field = Field::DisplayName;
    } else if (m_in == In::Programme && name == "title" && !m_hasTitle) {
        m_field = Field::Title;
        m_hasTitle = true;
    } else if (m_in == In::Programme && name == "sub-title" && !m_hasSubTitle) {
        m_field = Field::SubTitle;
        m_hasSubTitle = true;
    } else if (m_in == In::Programme && name == "desc" && !m_hasDescription) {
        m_field = Field::Description;
        m_hasDescription = true;
    }
    // Starts a field's buffer; m_fieldDepth marks where its own end tag will come.
    if (m_field != Field::None) {
        m_fieldDepth = m_depth;
        m_text.clear();
        m_cut = false;
    }
}

void XmltvParse::End() {
    // The field closes only at its own depth. Text of elements nested inside it still reaches
    // m_text, but their end tags do not close it.
    if (m_field != Field::None && m_depth == m_fieldDepth) {
        std::string text(Trimmed(m_text));
        if (m_cut) {
            // Reported at the field's end tag, once per field however much was cut.
            Problem(Line(), KORA_TEXT("kora::guide::XmltvParse",
                                      "a text longer than %1 KiB ends here; only its first %1 KiB "
                                      "are kept")
                                .Arg(std::to_string(kMaxTextBytes / 1024)));
        }
        switch (m_field) {
        case Field::DisplayName:
            // A display-name that is empty once trimmed is not kept.
            if (!text.empty()) {
                m_names.push_back(std::move(text));
            }
            break;
        case Field::Title:
            m_title = std::move(text);
            break;
        case Field::SubTitle:
            m_subTitle = std::move(text);
            break;
        case Field::Description:
            m_description = std::move(text);
            break;
        case Field::None:
            break;
        }
        m_field = Field::None;
        m_text.clear();
    }
    // The channel or programme is complete only at its own end tag, at depth 2.
    if (m_depth == 2 && m_in == In::Channel) {
        EndChannel();
    } else if (m_depth == 2 && m_in == In::Programme) {
        EndProgramme();
    }
    if (m_depth == 2) {
        m_in = In::Nothing;
    }
    --m_depth;
}

void XmltvParse::EndChannel() {
    // An id of only whitespace counts as missing. A kept id is passed to the builder as written,
    // untrimmed.
    if (!m_hasId || Trimmed(m_id).empty()) {
        Problem(m_line, KORA_TEXT("kora::guide::XmltvParse",
                                  "A channel without an id attribute is left out"));
        return;
    }
    // The buffers are moved out and then cleared, so the next channel starts from empty buffers.
    m_builder.AddChannel(m_file, m_line, std::move(m_id), std::move(m_names));
    m_id.clear();
    m_names.clear();
}

void XmltvParse::EndProgramme() {
    // Named only for a problem: most programmes have none.
    const auto named = [this] { return ProgrammeName(m_title); };
    const auto channel = [this] { return GuideText::Quoted(m_channel); };
    // An empty channel attribute counts as missing. Unlike the channel id, it is not trimmed
    // first.
    if (!m_hasChannel || m_channel.empty()) {
        Problem(m_line,
                KORA_TEXT("kora::guide::XmltvParse", "%1 has no channel attribute; it is left out")
                    .Arg(named()));
        return;
    }
    if (!m_hasStart) {
        Problem(m_line, KORA_TEXT("kora::guide::XmltvParse",
                                  "%1 on the channel %2 has no start attribute; it is left out")
                            .Arg(named())
                            .Arg(channel()));
        return;
    }
    const XmltvTime::Parsed start = XmltvTime::Parse(m_start);
    if (!start.Ok()) {
        Problem(m_line, KORA_TEXT("kora::guide::XmltvParse",
                                  "%1 on the channel %2 has a start time that cannot be read: %3; "
                                  "it is left out")
                            .Arg(named())
                            .Arg(channel())
                            .Arg(start.error));
        return;
    }
    // With no stop attribute, `stop` stays default-made; m_hasStop tells the builder that its time
    // is not to be used as given.
    XmltvTime::Parsed stop;
    if (m_hasStop) {
        stop = XmltvTime::Parse(m_stop);
        if (!stop.Ok()) {
            Problem(m_line, KORA_TEXT("kora::guide::XmltvParse",
                                      "%1 on the channel %2 has a stop time that cannot be read: "
                                      "%3; it is left out")
                                .Arg(named())
                                .Arg(channel())
                                .Arg(stop.error));
            return;
        }
    }
    Programme programme;
    programme.start = start.utcSeconds;
    programme.stop = stop.utcSeconds;
    programme.title = std::move(m_title);
    programme.subTitle = std::move(m_subTitle);
    programme.description = std::move(m_description);
    // m_channel is passed without being moved, unlike the texts, which the next programme's start
    // tag does not clear.
    m_builder.AddProgramme(m_file, m_line, m_channel, std::move(programme), m_hasStop);
}

void XmltvParse::ParserError(const xmlError& error) {
    if (m_stopped) {
        // Once stopped, any later error only follows from the first one and is not listed.
        return; // only a follow-up of the error that stopped it
    }
    const std::string message = OneLine(error.message);
    const bool fatal = error.level == XML_ERR_FATAL;
    Text reason;
    // At the end of its input the push parser finds the elements still open as whatever
    // their last bytes make of them ("expected '>'", "Extra content"): the file is cut off.
    const bool cutOff = m_finishing && m_depth > 0 && fatal;
    switch (cutOff ? XML_ERR_TAG_NOT_FINISHED : error.code) {
    case XML_ERR_DOCUMENT_EMPTY:
        reason = KORA_TEXT("kora::guide::XmltvParse", "this is not an XML file");
        break;
    case XML_ERR_UNSUPPORTED_ENCODING:
        reason = KORA_TEXT("kora::guide::XmltvParse",
                           "the file declares the encoding %1, which is not known here")
                     .Arg(GuideText::Quoted(View(error.str1)));
        break;
    case XML_ERR_INVALID_CHAR:
        // libxml2's own words stay as they are, in parentheses.
        reason =
            message.starts_with("Input is not proper UTF-8")
                ? KORA_TEXT("kora::guide::XmltvParse",
                            "the bytes here are not UTF-8, though the file declares UTF-8 or "
                            "no encoding at all: its encoding is wrong or missing (%1)")
                      .Arg(message.substr(message.find("Bytes:")))
                : KORA_TEXT("kora::guide::XmltvParse", "a character that XML does not allow (%1)")
                      .Arg(message);
        break;
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_DOCUMENT_END:
        // Without a root, no element was read. At depth 0 the root has closed and the error lies
        // after it. Otherwise the open element is named as channel, programme or tv from m_in.
        if (!m_sawRoot) {
            reason = KORA_TEXT("kora::guide::XmltvParse",
                               "this is not an XML file (it holds no element)");
        } else if (m_depth == 0) {
            reason = KORA_TEXT("kora::guide::XmltvParse",
                               "there is more after the end of the <tv> element (%1)")
                         .Arg(message);
        } else {
            reason = KORA_TEXT("kora::guide::XmltvParse",
                               "the file ends inside the element <%1>: it is cut off; what ends "
                               "before is kept")
                         .Arg(m_in == In::Channel     ? "channel"
                              : m_in == In::Programme ? "programme"
                                                      : "tv");
        }
        // These errors end the read: they set m_stopped and return before the fatal handling
        // below, so no rest-not-read is added.
        Problem(error.line, std::move(reason));
        m_stopped = true;
        return;
    // An undefined entity is listed. The parse goes on unless libxml2 rated the error fatal.
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        reason = KORA_TEXT("kora::guide::XmltvParse",
                           "the entity &%1; is not defined (a guide uses only &amp; &lt; &gt; "
                           "&quot; &apos; and character references)")
                     .Arg(std::string(View(error.str1)));
        break;
    default:
        reason = KORA_TEXT("kora::guide::XmltvParse", "the XML is broken here (%1)").Arg(message);
        break;
    }
    // Errors that are not fatal are listed and the parse goes on. Before the root nothing has been
    // read, so the rest-not-read wording is added only after it.
    if (fatal) {
        if (m_sawRoot) {
            reason.Then(RestNotRead());
        }
        m_stopped = true;
    }
    Problem(error.line, std::move(reason));
}

} // namespace kora::guide
