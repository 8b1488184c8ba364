/*
 * Implements --check-event. It reads one XML event file through CEventFileReader with the chosen
 * EPG offset, and the reader's messages go to err through a console sink. It then copies the
 * values read into a CItem and prints them as one JSON event without a status. Returns 1 when
 * reading or writing fails.
 */
#include "shell/EventCheck.h"

#include "import/CEventFileReader.h"
#include "shell/ConsoleMessageSink.h"
#include "shell/EventJson.h"

#include <ostream>

namespace kora {

int EventCheck::Run(const std::string& path, std::int32_t epgOffset, std::ostream& out,
                    std::ostream& err) {
    ConsoleMessageSink messages(err);
    CEventFileReader reader(messages);
    reader.m_nEpgTimeOffset = epgOffset;
    if (!reader.Read(path)) {
        return 1;
    }
    CItem values;
    values.m_strStation = reader.m_strStation;
    values.m_strTitle = reader.m_strTitle;
    values.m_strDescription = reader.m_strDescription;
    values.m_dtStart = reader.m_dtStart;
    values.m_dtEnd = reader.m_dtEnd;
    values.m_nTransportStreamId = reader.m_nTransportStreamId;
    values.m_nServiceId = reader.m_nServiceId;
    out << EventJson::Event(values, false) << "\n";
    out.flush();
    return out ? 0 : 1;
}

} // namespace kora
