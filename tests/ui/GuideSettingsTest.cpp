// Where the guide comes from and the corrections of its channels, in the settings.
#include "ui/guide/GuideSettings.h"

#include "tests/support/MemoryProfile.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace kora {
namespace {

TEST(GuideSettings, TheFolderInNameOrderThenTheNamedFiles) {
    test::TempFolder temp;
    test::ScopedEnvironment env;
    // Pointing the configuration home at the temporary folder makes Files look for its folder at
    // TEMP/Koravia/guide and nowhere else.
    env.Set("XDG_CONFIG_HOME", temp.path());
    test::MemoryProfile profile;
    EXPECT_TRUE(GuideSettings::Files(profile).empty()) << "no folder, nothing named";
    QDir().mkpath(QString::fromStdString(temp.path() + "/Koravia/guide"));
    for (const char* name : {"b.xml", "a.xml.gz", ".hidden.xml", "old.xml~"}) {
        test::TempFolder::WriteFile(temp.path() + "/Koravia/guide/" + name, "<tv/>");
    }
    // The named list is split on ';' with blanks trimmed; the empty middle entry yields no path.
    profile.WriteProfileString("Guide", "Files", std::string(" /srv/epg/tv.xml ; ;/tmp/x.xml"));
    const std::string folder = temp.path() + "/Koravia/guide/";
    // The folder's files come first in name order, so a.xml.gz precedes b.xml; the hidden file and
    // the one ending in '~' are left out.
    EXPECT_EQ(GuideSettings::Files(profile),
              (std::vector<std::string>{folder + "a.xml.gz", folder + "b.xml", "/srv/epg/tv.xml",
                                        "/tmp/x.xml"}));
}

TEST(GuideSettings, CorrectionsByChannelIdWithTheProfilesOwnCharactersEscaped) {
    test::MemoryProfile profile;
    EXPECT_EQ(GuideSettings::Key("DasErste.de"), "DasErste.de");
    // Each of '/', '=', ' ' and '%' becomes '%' plus its two hex digits, e.g. '/' to %2F, so the
    // key stays readable back.
    EXPECT_EQ(GuideSettings::Key("a/b=c d%"), "a%2Fb%3Dc%20d%25");
    GuideSettings::SetCorrection(profile, "a/b=c d%", {1019, 10301});
    GuideSettings::SetCorrection(profile, "arte.de", {0, 0});
    // Written raw, so Corrections must drop both: "1019" has one number and "70000,1" is refused;
    // none.de has no entry at all.
    profile.WriteProfileString("GuideChannels", "bad.de", std::string("1019"));
    profile.WriteProfileString("GuideChannels", "big.de", std::string("70000,1"));
    const auto corrections =
        GuideSettings::Corrections(profile, {"a/b=c d%", "arte.de", "bad.de", "big.de", "none.de"});
    EXPECT_EQ(corrections,
              (guide::ChannelMatch::Corrections{{"a/b=c d%", {1019, 10301}}, {"arte.de", {0, 0}}}));
    GuideSettings::RemoveCorrection(profile, "arte.de");
    EXPECT_EQ(GuideSettings::Corrections(profile, {"arte.de"}).size(), 0u);
}

} // namespace
} // namespace kora
