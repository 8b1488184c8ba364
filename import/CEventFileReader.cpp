#include "import/CEventFileReader.h"

#include "core/EpgTimeText.h"
#include "import/ComError.h"
#include "import/XmlEventTree.h"

#include <filesystem>
#include <fstream>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <memory>
#include <mutex>
#include <optional>

namespace kora {
namespace {

constexpr const char* kParserDownload = "https://gitlab.gnome.org/GNOME/libxml2";

// Nothing outside an event file is ever read: the parse options already keep external
// entities and DTDs unloaded, and while an event file is parsed the entity loader
// refuses everything besides. Other users of libxml2 in the process keep the loader
// they had.
thread_local bool t_parsingEventFile = false;
xmlExternalEntityLoader g_previousLoader = nullptr;

xmlParserInputPtr RefuseExternalEntity(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (t_parsingEventFile || g_previousLoader == nullptr) {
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

class EventFileParse {
public:
    EventFileParse() { t_parsingEventFile = true; }
    ~EventFileParse() { t_parsingEventFile = false; }
    EventFileParse(const EventFileParse&) = delete;
    EventFileParse& operator=(const EventFileParse&) = delete;
};

struct ParserContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// The file's bytes, or nothing when it is missing, unreadable, not a regular file (a
// named pipe would block) or larger than any event file.
std::optional<std::string> ReadEventFileBytes(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > CEventFileReader::kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One byte more than the size seen, to notice a file that grew meanwhile.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) > size) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

Document LoadDocument(xmlParserCtxt* context, const std::string& path) {
    const std::optional<std::string> bytes = ReadEventFileBytes(path);
    if (!bytes) {
        return nullptr; // read as an empty document, which has no root
    }
    // No entity substitution, DTD loading, XInclude or network; errors stay silent.
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const EventFileParse parsing;
    return Document(xmlCtxtReadMemory(context, bytes->data(), static_cast<int>(bytes->size()),
                                      nullptr, nullptr, kOptions));
}

std::string ValueText(xmlNode* event, const char* name) {
    xmlNode* element = XmlEventTree::FirstChildElement(event, name);
    std::string text;
    if (element == nullptr || !XmlEventTree::Text(element, text)) {
        throw ComError{};
    }
    return text;
}

// A date or time that does not compose; reported with the file's name.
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
                       const COleDateTimeSpan& offset) {
    const COleDateTime composed = EpgTimeText::Compose(date, time);
    const COleDateTime shifted = composed + offset;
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

std::string CEventFileReader::MissingParserMessage() {
    return std::string("This application requires the MSXML4 parser or later. Download at ") +
           kParserDownload;
}

bool CEventFileReader::Read(const std::string& path) {
    const ParserContext context(xmlNewParserCtxt());
    if (!context) {
        m_messages.ShowMessage(MissingParserMessage());
        return false;
    }
    try {
        const Document document = LoadDocument(context.get(), path);
        xmlNode* root = XmlEventTree::LastChild(document.get());
        xmlNode* event = XmlEventTree::LastChild(root);
        if (event == nullptr) {
            throw ComError{};
        }
        const COleDateTimeSpan offset = COleDateTimeSpan::FromWholeHours(m_nEpgTimeOffset);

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
        m_dtStart = EventTime("start", startDate, startTime, offset);
        const std::string endDate = ValueText(event, "end-date");
        const std::string endTime = ValueText(event, "end-time");
        m_dtEnd = EventTime("end", endDate, endTime, offset);
        m_strTitle = ValueText(event, "program-title");
        m_strDescription = ValueText(event, "program-description");
        return true;
    } catch (const ComError& error) {
        m_messages.ShowMessage(error.Report());
    } catch (const InvalidEventTime& invalid) {
        m_messages.ShowMessage("The event file " + path + " was not added: its " + invalid.which +
                               "-date " + Shown(invalid.date) + " and " + invalid.which + "-time " +
                               Shown(invalid.time) + " do not form a valid date and time.");
    }
    return false;
}

} // namespace kora
