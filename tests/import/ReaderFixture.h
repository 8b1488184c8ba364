#pragma once

#include "import/CEventFileReader.h"
#include "tests/support/EventFileText.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace kora::test {

// A reader with an offset of 2 hours, its recorded messages and a folder for files.
class ReaderFixture : public ::testing::Test {
protected:
    ReaderFixture() : reader(messages) { reader.m_nEpgTimeOffset = 2; }

    std::string Write(const std::string& text, const std::string& name = "event.tvpi") {
        const std::string path = temp.File(name);
        TempFolder::WriteFile(path, text);
        return path;
    }

    bool Read(const std::string& text) { return reader.Read(Write(text)); }
    bool Read(const EventFileText& event) { return Read(event.Text()); }

    // The report of code 80004003 as it is shown: without its bells, tabs as spaces.
    static std::string PointerReport() {
        return "Error\n    Code = 80004003\n    Code meaning = Invalid pointer"
               "    Source = (null)\n    Description = (null)\n";
    }

    // The read failed with one line naming the file and the reason, then the report of
    // code 80004003. Returns the reason.
    std::string ExpectPointerReport(bool readResult, const std::string& what) {
        EXPECT_FALSE(readResult) << what;
        if (messages.messages.empty()) {
            ADD_FAILURE() << what << ": no message";
            return {};
        }
        const std::string message = messages.messages.back();
        messages.messages.clear();
        EXPECT_EQ(message, reader.ErrorString()) << what;
        const auto lineEnd = message.find('\n');
        const auto colon = message.find(": ");
        EXPECT_TRUE(colon != std::string::npos && colon < lineEnd) << what << ": " << message;
        EXPECT_EQ(message.substr(lineEnd + 1), PointerReport()) << what;
        return colon < lineEnd ? message.substr(colon + 2, lineEnd - colon - 2) : std::string();
    }

    TempFolder temp;
    RecordingMessageSink messages;
    CEventFileReader reader;
};

inline COleDateTime LocalTime(int year, int month, int day, int hour, int minute) {
    COleDateTime value;
    value.SetDateTime(year, month, day, hour, minute, 0);
    return value;
}

// A date-time to the second, for comparing times reached by different arithmetic.
inline std::string Shown(const COleDateTime& value) {
    SYSTEMTIME st;
    if (!value.GetAsSystemTime(st)) {
        return "(none)";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond);
    return text;
}

} // namespace kora::test
