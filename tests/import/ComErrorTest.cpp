#include "import/ComError.h"

#include "import/CEventFileReader.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

TEST(ComError, ReportPieces) {
    EXPECT_EQ(ComError{}.Report(), "Error\n\a\tCode = 80004003\n\a\tCode meaning = Invalid pointer"
                                   "\a\tSource = (null)\n\a\tDescription = (null)\n");
    const ComError withInfo{0x80004005u, "msxml", "Bad thing\nhappened"};
    EXPECT_EQ(withInfo.Report(), "Error\n\a\tCode = 80004005\n\a\tCode meaning = Unspecified error"
                                 "\a\tSource = msxml\n\a\tDescription = Bad thing\nhappened\n");
}

TEST(ComError, CodeMeanings) {
    EXPECT_EQ(ComError::CodeMeaning(0x80004003u), "Invalid pointer");
    EXPECT_EQ(ComError::CodeMeaning(0x8007000Eu),
              "Not enough storage is available to complete this operation.");
    EXPECT_EQ(ComError::CodeMeaning(0x80040201u), "IDispatch error #1");
    EXPECT_EQ(ComError::CodeMeaning(0x8004FFFFu), "IDispatch error #65023");
    EXPECT_EQ(ComError::CodeMeaning(0x80040200u), "Unknown error 0x80040200");
    EXPECT_EQ(ComError::CodeMeaning(0x80050000u), "Unknown error 0x80050000");
    EXPECT_EQ(ComError::CodeMeaning(0x1u), "Unknown error 0x1");
}

TEST(ComError, MissingParserMessage) {
    const std::string text = CEventFileReader::MissingParserMessage().English();
    const std::string start = "This application requires the MSXML4 parser or later. Download at ";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_GT(text.size(), start.size());
}

} // namespace
} // namespace kora
