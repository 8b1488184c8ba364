// The fixtures meant to be valid, and what the figures' generator writes, pass XMLTV's own
// validator (tv_validate_file, in Debian's xmltv-util) where it is installed.
#include "tests/import/GuideTestSupport.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kora::guide {
namespace {

constexpr const char* kValidator = "/usr/bin/tv_validate_file";
// Without a DTD file the validator fetches one from the network.
constexpr const char* kDtd = "/usr/share/xmltv/xmltv.dtd";

bool ValidatorInstalled() {
    return ::access(kValidator, X_OK) == 0 && ::access(kDtd, R_OK) == 0;
}

::testing::AssertionResult Valid(const std::string& path) {
    const test::ProcessResult result = test::RunProcess(kValidator, {"--dtd-file", kDtd, path});
    if (result.exitCode == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << ": exit " << result.exitCode << "\n"
                                         << result.out << result.err;
}

TEST(XmltvValidateTest, TheValidFixturesAreValidXmltv) {
    if (!ValidatorInstalled()) {
        GTEST_SKIP() << kValidator << " or " << kDtd << " is missing (package xmltv-util)";
    }
    for (const char* name : {"berlin-october.xml", "extra-week.xml", "latin1.xml"}) {
        EXPECT_TRUE(Valid(test::GuideFixture(name)));
    }
}

TEST(XmltvValidateTest, TheFiguresGeneratorWritesValidXmltv) {
    if (!ValidatorInstalled() || ::access("/usr/bin/python3", X_OK) != 0) {
        GTEST_SKIP() << "needs " << kValidator << ", " << kDtd << " and python3";
    }
    test::TempFolder temp;
    const std::string path = temp.File("small.xml");
    const test::ProcessResult made = test::RunProcess(
        "/usr/bin/python3", {std::string(KORA_SOURCE_DIR) + "/bench/scripts/make_guide.py",
                             "--channels", "4", "--days", "2", "--output", path});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(Valid(path));
}

} // namespace
} // namespace kora::guide
