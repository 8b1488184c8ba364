#pragma once

#include "core/EventFileReader.h"
#include "core/IMessageSink.h"

#include <cstddef>
#include <string>

namespace kora {

// Reads one XML event file into its seven value fields with libxml2.
//
// The file's last child is the root element, the root's last child the event element,
// and under it the elements "rf-channel", "station", "start-date", "start-time",
// "end-date", "end-time", "program-title" and "program-description" (first of each
// name, any order) give the values, read and stored in that order. Dates and times are
// cut by byte position and shifted by m_nEpgTimeOffset hours.
//
// Safety: no network access, no external entity or DTD is ever loaded, entity
// expansion is bounded, and files over kMaxFileBytes or that are not regular files are
// not read.
//
// Error contract: Read never throws for a bad file. It shows every failure through the
// message sink, keeps the same text for ErrorString() and returns false. For a file that
// cannot be read or is not an event file the text is one line naming the file and the
// reason ("<path>: No such file or directory", "<path>: not well-formed XML: line 3:
// ...", "<path>: the event element <event> has no <station> element"), then the error
// report with code 80004003. Dates and times that do not form valid date-times give one
// line naming the file and the values; no parser at all gives the missing-parser
// message. The text holds no control character but line feeds (PrintableText::Of: the
// report's bells are left out, its tabs are spaces), so it shows as it is in a message
// box and on a terminal. Fields stored before the failure keep this file's values, later ones the
// previous values. Only running out of memory (std::bad_alloc) passes to the caller.
//
// Values are taken without the XML white space (space, tab, CR, LF) at their ends, as
// a parser that does not preserve white space gives them; white space inside stays.
class CEventFileReader final : public EventFileReader {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    explicit CEventFileReader(IMessageSink& messages);
    bool Read(const std::string& path) override;
    bool ReadText(const std::string& text, const std::string& name) override;

    // The text of the last failure in English (the sink shows it in its reader's language);
    // empty after a read that succeeded.
    const std::string& ErrorString() const { return m_strError; }

    static Text MissingParserMessage();

private:
    template <typename Bytes>
    bool ReadFrom(const std::string& name, Bytes bytes);
    bool Failed(Text message);

    IMessageSink& m_messages;
    std::string m_strError;
};

} // namespace kora
