/*
 * Checks the --dump listing and its JSON form, both by running the built program on schedule files
 * and by calling ScheduleDump::Line directly. Files are written with ScheduleFile::Save from CItem
 * objects, so each test sets every field the dump prints. The tests cover the exact output for a
 * fixture, bit-exact read-back of JSON doubles, escaping that keeps any text from driving a
 * terminal, number and date formatting against snprintf, per-byte escaping at every position, a
 * damaged file printing only the error, default-file lookup, help, version, unknown options, and a
 * full standard output.
 */
#include "core/CItem.h"
#include "shell/cli/ScheduleDump.h"
#include "store/ScheduleFile.h"
#include "tests/support/EventFileText.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace kora {
namespace {

using test::RunProcess;
using test::TempFolder;

const std::string kProgram = std::string(KORA_BINARY_DIR) + "/KoraScheduler";
// The fixture holds one event, which the two tests below expect on 2004-06-06 from 20:15 to 21:00.
const std::string kExample = std::string(KORA_FIXTURES_DIR) + "/one-event.tvpi";

// The JSON keeps dates as day counts: 38144.84375 is 20:15 (0.84375 × 24 = 20.25 hours) and
// 38144.875 is 21:00, the times the text listing prints; the event's status 1 appears there as
// [on].
TEST(DumpCommand, JsonOfTheExampleFile) {
    const auto result = RunProcess(kProgram, {"--dump", "--json", kExample});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"events\":[{\"station\":\"Station 1\",\"title\":\"News\",\"description\":\"\","
              "\"start\":{\"status\":0,\"dt\":38144.84375},"
              "\"end\":{\"status\":0,\"dt\":38144.875},"
              "\"transportStreamId\":1101,\"serviceId\":28106,\"status\":1}]}\n");
    EXPECT_EQ(result.err, "");
}

TEST(DumpCommand, TextOfTheExampleFile) {
    const auto result = RunProcess(kProgram, {"--dump", kExample});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // One line per event: number, status, start and end, station, title, then transport stream and
    // service id; the empty description does not appear.
    EXPECT_EQ(result.out, "1. [on] 2004-06-06 20:15:00 - 2004-06-06 21:00:00 | Station 1 | News"
                          " | tsid 1101, sid 28106\n");
}

TEST(DumpCommand, DoublesReadBackExactlyAndTextsStayValidJson) {
    TempFolder temp;
    // The doubles include values with no short decimal form, a huge 1e300, the smallest subnormal
    // 4.9e-324 and negative zero; each must come back bit for bit, so -0.0 must keep its sign.
    const double doubles[] = {38144.927083333336, 0.1, -1.25, 1e300, 4.9e-324, -0.0,
                              2958465.999988426};
    CItemArray items;
    for (double dt : doubles) {
        auto item = std::make_unique<CItem>();
        // A quote, a backslash, a newline, control byte 0x01 and a lone 0xFF that is not valid
        // UTF-8: the JSON must escape the first four and replace the last with a three-byte
        // sequence.
        item->m_strStation = "Qu\"ote\\ \n\x01 \xFF";
        item->m_dtStart = COleDateTime(dt, COleDateTime::valid);
        // The end is marked null, which the JSON shows as status 2, while the valid starts show
        // status 0.
        item->m_dtEnd = COleDateTime(dt, COleDateTime::null);
        // A status outside the named values must pass through as the number 9.
        item->m_nStatus = static_cast<EventStatus>(9);
        items.push_back(std::move(item));
    }
    ASSERT_FALSE(ScheduleFile().Save(temp.File("s.tvpi"), items));
    const auto result = RunProcess(kProgram, {"--dump", "--json", temp.File("s.tvpi")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"station\":\"Qu\\\"ote\\\\ \\n\\u0001 \xEF\xBF\xBD\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"end\":{\"status\":2,"), std::string::npos);
    EXPECT_NE(result.out.find("\"status\":9}"), std::string::npos);

    // The regex captures each start's dt up to the closing brace; matches are taken in output
    // order and compared with the input doubles by their bit patterns, so any rounding fails.
    const std::regex start("\"start\":\\{\"status\":0,\"dt\":([^}]+)\\}");
    std::size_t i = 0;
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), start);
         it != std::sregex_iterator(); ++it, ++i) {
        ASSERT_LT(i, std::size(doubles));
        const double back = std::strtod((*it)[1].str().c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(doubles[i]))
            << (*it)[1].str();
    }
    // Exactly seven starts must be found, no more and no fewer.
    EXPECT_EQ(i, std::size(doubles));

    const auto text = RunProcess(kProgram, {"--dump", temp.File("s.tvpi")});
    // The newline inside the station must not break the text listing: seven events give exactly
    // seven lines.
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 7) << "one line per event";
}

// A station name can carry a terminal escape sequence: every control character, C1 ones
// included (U+009B is a one-character CSI), and the line and paragraph separators come
// out escaped, in the listing and in the JSON.
TEST(DumpCommand, NothingInATextCanSteerTheTerminal) {
    TempFolder temp;
    CItemArray items;
    auto item = std::make_unique<CItem>();
    // ESC [2J, the C1 CSI, U+0085, the line and paragraph separators and DEL, each between plain
    // letters so their places in the output can be checked.
    item->m_strStation = "A\x1b[2JB\xC2\x9B"
                         "31mC\xC2\x85"
                         "D\xE2\x80\xA8"
                         "E\xE2\x80\xA9"
                         "F\x7F";
    // U+0080 and U+009F are C1 controls and must be escaped; U+00A0 is printable and must pass
    // through unchanged.
    item->m_strTitle = "\xC2\x80\xC2\x9F\xC2\xA0ok";
    item->m_dtStart = COleDateTime(38144.84375, COleDateTime::valid);
    item->m_dtEnd = COleDateTime(38144.875, COleDateTime::valid);
    items.push_back(std::move(item));
    ASSERT_FALSE(ScheduleFile().Save(temp.File("s.tvpi"), items));

    const auto text = RunProcess(kProgram, {"--dump", temp.File("s.tvpi")});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("| A\\x1b[2JB\\u009b31mC\\u0085D\\u2028E\\u2029F\\x7f | "
                            "\\u0080\\u009f\xC2\xA0ok |"),
              std::string::npos)
        << text.out;
    const auto json = RunProcess(kProgram, {"--dump", "--json", temp.File("s.tvpi")});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"station\":\"A\\u001b[2JB\\u009b31mC\\u0085D\\u2028E\\u2029F"
                            "\\u007f\""),
              std::string::npos)
        << json.out;
    // Both outputs are also scanned byte by byte: no byte below 0x20 but the newline, and no raw
    // CSI or line separator bytes.
    for (const std::string& out : {text.out, json.out}) {
        for (const unsigned char c : out) {
            EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c);
        }
        EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos);
        EXPECT_EQ(out.find("\xE2\x80\xA8"), std::string::npos);
    }
}

// Numbers and dates at their limits, against printf's way of writing them.
TEST(DumpCommand, NumbersAndDatesAtTheirLimits) {
    // Ids cover widths from one to ten digits, both signs and both int32 limits; the service id
    // derives a second value from each.
    const std::int32_t numbers[] = {0,    7,         9,         10,         99,
                                    100,  101,       12345,     -1,         -10,
                                    -100, INT32_MAX, INT32_MIN, 1000000000, -999999999};
    // Dates span years 100 to 9999, with 1899-12-30, day 0 of the COleDateTime scale, and a time
    // with nonzero seconds.
    const struct {
        int year, month, day, hour, minute, second;
    } dates[] = {{100, 1, 1, 0, 0, 0},
                 {1899, 12, 30, 0, 0, 0},
                 {2004, 6, 6, 20, 15, 9},
                 {9999, 12, 31, 23, 59, 59}};
    // Line numbers rotate with step, so widths from one to seven digits meet different ids and
    // dates.
    const std::size_t lineNumbers[] = {1, 9, 10, 99, 100, 12345, 1000000};
    // The texts set once and copied: GCC 12 at -O3 takes a short text assigned in this
    // loop for an overlapping copy (-Wrestrict, its bug 105329).
    CItem named;
    named.m_strStation = "S";
    named.m_strTitle = "T";
    std::size_t step = 0;
    for (const std::int32_t number : numbers) {
        for (const auto& d : dates) {
            // Each case copies named, so only the ids and dates differ between cases.
            CItem item = named;
            item.m_nTransportStreamId = number;
            item.m_nServiceId = -number / 7;
            ASSERT_EQ(
                item.m_dtStart.SetDateTime(d.year, d.month, d.day, d.hour, d.minute, d.second),
                COleDateTime::valid);
            // Start and end are equal, so both halves of the expected line carry the same date
            // text.
            item.m_dtEnd = item.m_dtStart;
            const std::size_t lineNumber = lineNumbers[step++ % std::size(lineNumbers)];
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month,
                          d.day, d.hour, d.minute, d.second);
            char expected[160];
            // The expected line is built with snprintf, so %d and the zero-padded fields define
            // the format Line must match, [expired] included for every case.
            std::snprintf(expected, sizeof expected,
                          "%zu. [expired] %s - %s | S | T | tsid %d, sid %d", lineNumber, date,
                          date, number, -number / 7);
            EXPECT_EQ(ScheduleDump::Line(lineNumber, item), expected);
        }
    }
}

// Texts are checked eight bytes at a time: every byte value, at every place of texts
// shorter than, as long as and longer than words, is kept as it is only when it is
// printable ASCII.
TEST(DumpCommand, EveryByteAtEveryPlaceOfAText) {
    // Each of the 256 byte values is placed at each position of titles of length 1, 7, 8, 9, 16
    // and 18: shorter than, equal to, just over, twice and over twice an eight-byte word, so both
    // whole words and leftover bytes see it.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<char>(value);
        const bool printable = value >= 0x20 && value < 0x7F;
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", value);
        for (const std::size_t length : {1, 7, 8, 9, 16, 18}) {
            for (std::size_t place = 0; place < length; ++place) {
                CItem item;
                item.m_strTitle = std::string(length, 'a');
                item.m_strTitle[place] = byte;
                item.m_dtStart = COleDateTime(38144.84375, COleDateTime::valid);
                item.m_dtEnd = COleDateTime(38144.875, COleDateTime::valid);
                const std::string line = ScheduleDump::Line(1, item);
                std::string expected = item.m_strTitle;
                if (!printable) {
                    // Unprintable bytes below 0x80 become \xNN, so 0x1b gives \x1b and 0x7f gives
                    // \x7f; every byte from 0x80 up stands alone in an ASCII text, is not valid
                    // UTF-8, and becomes the same three-byte sequence.
                    expected.replace(place, 1, value < 0x80 ? escape : "\xEF\xBF\xBD");
                }
                EXPECT_NE(line.find("| " + expected + " |"), std::string::npos)
                    << "byte " << value << " at " << place << " of " << length << ": " << line;
            }
        }
    }
}

// The listing is printed while the file is read; a file damaged after many good events
// still prints nothing but the error.
TEST(DumpCommand, ALargeScheduleDamagedAtTheEndPrintsOnlyTheError) {
    TempFolder temp;
    CItemArray items;
    // 5000 events, each one day after the last, with 100-byte titles.
    for (int i = 0; i < 5000; ++i) {
        auto item = std::make_unique<CItem>();
        item->m_strStation = "Station " + std::to_string(i);
        item->m_strTitle = std::string(100, 't');
        item->m_dtStart = COleDateTime(38144.84375 + i, COleDateTime::valid);
        item->m_dtEnd = COleDateTime(38144.875 + i, COleDateTime::valid);
        items.push_back(std::move(item));
    }
    ASSERT_FALSE(ScheduleFile().Save(temp.File("s.tvpi"), items));
    const auto good = RunProcess(kProgram, {"--dump", temp.File("s.tvpi")});
    ASSERT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(std::count(good.out.begin(), good.out.end(), '\n'), 5000);
    EXPECT_NE(good.out.find("\n5000. [expired] "), std::string::npos);

    std::string bytes = TempFolder::ReadFile(temp.File("s.tvpi"));
    // Dropping the last three bytes damages the file after every event; in both text and JSON form
    // standard output must stay empty, so lines formed before the damage is found must not reach
    // it.
    bytes.resize(bytes.size() - 3);
    TempFolder::WriteFile(temp.File("cut.tvpi"), bytes);
    for (const bool json : {false, true}) {
        std::vector<std::string> arguments = {"--dump", temp.File("cut.tvpi")};
        if (json) {
            arguments.insert(arguments.begin() + 1, "--json");
        }
        const auto cut = RunProcess(kProgram, arguments);
        EXPECT_EQ(cut.exitCode, 1);
        EXPECT_EQ(cut.out, "");
        EXPECT_EQ(cut.err,
                  "KoraScheduler: " + temp.File("cut.tvpi") + ": Unexpected file format.\n");
    }
}

TEST(DumpCommand, DefaultFileAndFailures) {
    TempFolder temp;
    // XDG_DATA_HOME points at the empty temporary folder, so the default file is looked for as
    // KoraScheduler.tvpi inside it.
    const std::map<std::string, std::string> env{{"XDG_DATA_HOME", temp.path()}};

    // With no file given and none at the default place, the run fails and the message names the
    // default path.
    const auto missing = RunProcess(kProgram, {"--dump"}, env);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(temp.path() + "/KoraScheduler.tvpi"), std::string::npos)
        << missing.err;

    // Once the fixture is copied to the default place, --dump with no file reads it.
    TempFolder::WriteFile(temp.File("KoraScheduler.tvpi"), TempFolder::ReadFile(kExample));
    const auto found = RunProcess(kProgram, {"--dump", "--json"}, env);
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_NE(found.out.find("Station 1"), std::string::npos);

    // A one-byte file gets the same 'Unexpected file format.' message as a cut one.
    TempFolder::WriteFile(temp.File("bad"), "\x01");
    const auto bad = RunProcess(kProgram, {"--dump", temp.File("bad")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "KoraScheduler: " + temp.File("bad") + ": Unexpected file format.\n");
    EXPECT_EQ(bad.out, "");

    // A folder given as the file fails with the prefix and the folder's path; the reason's wording
    // is not checked.
    const auto folder = RunProcess(kProgram, {"--dump=" + temp.path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err.rfind("KoraScheduler: ", 0), 0u) << folder.err;
    EXPECT_NE(folder.err.find(temp.path()), std::string::npos);
    EXPECT_EQ(missing.err.rfind("KoraScheduler: ", 0), 0u) << missing.err;
}

TEST(DumpCommand, HelpVersionAndUnknownOptions) {
    const auto version = RunProcess(kProgram, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line is compared exactly.
    EXPECT_EQ(version.out, "KoraScheduler 1.0.0.1\n");

    const auto help = RunProcess(kProgram, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help must mention each of these; -h prints the same text.
    for (const char* listed : {"--dump", "--check-event", "-h, --help", "--version", "FILE"}) {
        EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(RunProcess(kProgram, {"-h"}).out, help.out);

    const auto unknown = RunProcess(kProgram, {"--frobnicate"});
    // An unknown option exits 2, the usage-error code, and is named in the message.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.rfind("KoraScheduler: ", 0), 0u) << unknown.err;
    EXPECT_NE(unknown.err.find("--frobnicate"), std::string::npos);
}

TEST(DumpCommand, AFullOutputFailsEveryMode) {
    TempFolder temp;
    TempFolder::WriteFile(temp.File("e.tvpi"), test::EventFileText{}.Text());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"--version"},
                                                 {"--dump", kExample},
                                                 {"--dump", "--json", kExample},
                                                 {"--check-event", temp.File("e.tvpi")}}) {
        // Standard output goes to /dev/full, so every write to it fails; each mode that prints,
        // help and version included, must notice, exit 1 and say so on standard error.
        const auto result = RunProcess(kProgram, args, {}, "/dev/full");
        EXPECT_EQ(result.exitCode, 1) << args.front();
        EXPECT_EQ(result.err, "KoraScheduler: cannot write to standard output\n") << args.front();
    }
}

} // namespace
} // namespace kora
