/*
 * Reads one event file with the scheduler's reader, with its report sent to `err`, copies the
 * values into a CItem, and prints them as one JSON line.
 */
#include "shell/cli/EventCheck.h"

#include "import/CEventFileReader.h"
#include "shell/ConsoleMessageSink.h"
#include "shell/EventJson.h"
#include "shell/cli/ConsoleText.h"

#include <ostream>

namespace kora {

int EventCheck::Run(const std::string& path, std::int32_t epgOffset, std::ostream& out,
                    std::ostream& err) {
    ConsoleMessageSink messages(err);
    CEventFileReader reader(messages);
    // Set before Read, so the file is read with this offset.
    reader.m_nEpgTimeOffset = epgOffset;
    // On failure the report has already gone to `err` through the sink and nothing is printed on
    // `out`.
    if (!reader.Read(path)) {
        return 1;
    }
    CItem values;
    reader.CopyTo(values);
    out << EventJson::Event(values, false) << "\n";
    return ConsoleText::Finish(out, err);
}

} // namespace kora
