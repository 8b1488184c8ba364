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
// message sink and returns false: the error report with code 80004003 for a missing,
// unreadable, oversized or malformed file or a missing element; a message naming the
// file when its dates and times do not form valid date-times; the missing-parser
// message when no parser could be had. Fields stored before the failure keep this
// file's values, later ones the previous values. Only running out of memory
// (std::bad_alloc) passes to the caller.
class CEventFileReader final : public EventFileReader {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    explicit CEventFileReader(IMessageSink& messages);
    bool Read(const std::string& path) override;

    static std::string MissingParserMessage();

private:
    IMessageSink& m_messages;
};

} // namespace kora
