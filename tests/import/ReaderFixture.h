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

    static std::string PointerReport() {
        return "Error\n\a\tCode = 80004003\n\a\tCode meaning = Invalid pointer"
               "\a\tSource = (null)\n\a\tDescription = (null)\n";
    }

    // The read failed with the report of code 80004003.
    void ExpectPointerReport(bool readResult, const std::string& what) {
        EXPECT_FALSE(readResult) << what;
        ASSERT_FALSE(messages.messages.empty()) << what;
        EXPECT_EQ(messages.messages.back(), PointerReport()) << what;
        messages.messages.clear();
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
