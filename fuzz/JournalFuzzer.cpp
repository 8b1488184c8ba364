// The recording journal as --journal reads it: a file the scheduler appends to, which a
// crash, a full disk or a person may have damaged. Whatever it holds, the command reads
// the outcomes it can, prints them as valid JSON (or as lines safe for a terminal) and
// counts the rest as damaged; outcomes printed as JSON and appended again print the same.
//
// Input: one byte whose lowest bit picks --json, then the journal's bytes.
#include "core/Utf8.h"
#include "fuzz/FuzzExpect.h"
#include "fuzz/MemoryFile.h"
#include "shell/cli/JournalCommand.h"
#include "store/RecordingJournal.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The journal the command reads, rewritten for every input.
const MemoryFile& Journal() {
    static const MemoryFile file("KoraScheduler.journal");
    return file;
}

// Valid UTF-8 without a control character besides the line feed.
void CheckPrintable(std::string_view text) {
    while (!text.empty()) {
        char32_t cp = 0;
        const std::size_t length = kora::Utf8::DecodeOne(text, cp);
        FUZZ_EXPECT(length > 0);
        FUZZ_EXPECT(cp >= 0x20 || cp == '\n');
        FUZZ_EXPECT(cp != 0x7F && (cp < 0x80 || cp > 0x9F));
        text.remove_prefix(length);
    }
}

struct Printed {
    int status = 0;
    std::string out;
    std::string err;
};

Printed Run(bool json) {
    std::ostringstream out;
    std::ostringstream err;
    Printed printed;
    printed.status = kora::JournalCommand::Run(Journal().Path(), json, out, err);
    printed.out = out.str();
    printed.err = err.str();
    return printed;
}

// The outcomes of --json output; the output must be one JSON object with that array.
QJsonArray Outcomes(const std::string& out) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
    FUZZ_EXPECT(error.error == QJsonParseError::NoError);
    FUZZ_EXPECT(document.isObject());
    FUZZ_EXPECT(document.object().value(QLatin1String("outcomes")).isArray());
    return document.object().value(QLatin1String("outcomes")).toArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool json = (data[0] & 1) != 0;
    Journal().Write(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    const Printed printed = Run(json);
    FUZZ_EXPECT(printed.status == 0);
    CheckPrintable(printed.err);
    if (!json) {
        CheckPrintable(printed.out);
        return 0;
    }

    // Each outcome printed, appended to an empty journal as the scheduler writes it,
    // prints again exactly as before.
    const QJsonArray outcomes = Outcomes(printed.out);
    std::string journal;
    for (const QJsonValue& value : outcomes) {
        const auto entry = kora::JournalCommand::EntryOf(value.toObject());
        FUZZ_EXPECT(entry.has_value());
        journal += kora::RecordingJournal::Json(*entry) + "\n";
    }
    Journal().Write(journal);
    const Printed again = Run(true);
    FUZZ_EXPECT(again.status == 0 && again.err.empty());
    FUZZ_EXPECT(again.out == printed.out);
    return 0;
}
