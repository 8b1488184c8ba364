#include "core/guide/ChannelMatch.h"

#include <gtest/gtest.h>

namespace kora::guide {
namespace {

using How = ChannelMatch::How;

TEST(ChannelMatchTest, MatchesByCorrectionNameOrLooseName) {
    const std::vector<RecorderChannel> recorder = {
        {"Das Erste HD", 1019, 10301}, {"Das Erste", 1101, 28106}, {"ZDF HD", 1011, 11110},
        {"ZDF", 1079, 28006},          {"arte HD", 1011, 11120},   {"3sat", 1079, 28007},
        {"SAT.1", 1107, 17500},        {"ProSieben", 1107, 17501}, {"KiKA HD", 1011, 11160},
        {"Phoenix", 1101, 28725},
    };
    const ChannelMatch::Corrections corrections = {
        {"kika.de", {1079, 28008}}, // not in the recorder's list: still given, without a name
        {"phoenix.de", {0, 0}},     // not recorded
        {"rtl.de", {1107, 17501}},
    };
    const struct {
        GuideChannel channel;
        How how;
        const char* name; // of the recorder channel
        int tsid, sid;
    } cases[] = {
        {{"daserste.de", {"Das Erste"}}, How::Name, "Das Erste", 1101, 28106},
        {{"daserste.de", {"Das Erste HD"}}, How::Name, "Das Erste HD", 1019, 10301},
        {{"daserste.de", {"das erste hd"}}, How::Name, "Das Erste HD", 1019, 10301},
        {{"daserste.de", {"  Das Erste  "}}, How::Name, "Das Erste", 1101, 28106},
        {{"daserste.de", {"ARD", "Das Erste"}}, How::Name, "Das Erste", 1101, 28106},
        {{"ZDF", {"Zweites"}}, How::Name, "ZDF", 1079, 28006}, // the id is a name too
        {{"zdf.de", {"ZDF"}}, How::Name, "ZDF", 1079, 28006},
        {{"arte.de", {"arte"}}, How::LooseName, "arte HD", 1011, 11120},
        {{"arte.de", {"ARTE HD"}}, How::Name, "arte HD", 1011, 11120},
        {{"3sat.de", {"3 Sat"}}, How::LooseName, "3sat", 1079, 28007},
        {{"sat1.de", {"Sat 1"}}, How::LooseName, "SAT.1", 1107, 17500},
        {{"sat1.de", {}}, How::LooseName, "SAT.1", 1107, 17500}, // "sat1" from the id
        {{"DasErste.de", {}}, How::LooseName, "Das Erste", 1101, 28106},
        {{"zdf.de", {"Z.D.F. hd"}}, How::LooseName, "ZDF HD", 1011, 11110},
        {{"zdf.de", {"Z D F"}}, How::LooseName, "ZDF", 1079, 28006},
        {{"kika.de", {"KiKA HD"}}, How::Correction, "", 1079, 28008},
        {{"phoenix.de", {"Phoenix"}}, How::NotRecorded, nullptr, 0, 0},
        {{"rtl.de", {"RTL"}}, How::Correction, "ProSieben", 1107, 17501},
        {{"vox.de", {"VOX"}}, How::None, nullptr, 0, 0},
        {{"hd.de", {"HD"}}, How::None, nullptr, 0, 0}, // "HD" alone is not an empty name
        {{"", {"", "-"}}, How::None, nullptr, 0, 0},
    };
    std::vector<GuideChannel> channels;
    for (const auto& c : cases) {
        channels.push_back(c.channel);
    }
    const auto results = ChannelMatch::Match(channels, recorder, corrections);
    ASSERT_EQ(results.size(), std::size(cases));
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& c = cases[i];
        const std::string what =
            c.channel.id + " " + (c.channel.displayNames.empty() ? "" : c.channel.displayNames[0]);
        EXPECT_EQ(results[i].how, c.how) << what;
        if (c.name == nullptr) {
            EXPECT_FALSE(results[i].recorder.has_value()) << what;
            continue;
        }
        ASSERT_TRUE(results[i].recorder.has_value()) << what;
        EXPECT_EQ(results[i].recorder->name, c.name) << what;
        EXPECT_EQ(results[i].recorder->transportStreamId, c.tsid) << what;
        EXPECT_EQ(results[i].recorder->serviceId, c.sid) << what;
    }
}

TEST(ChannelMatchTest, NoRecorderChannelsMatchesNothing) {
    const auto results = ChannelMatch::Match({{"zdf.de", {"ZDF"}}}, {}, {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].how, How::None);
}

} // namespace
} // namespace kora::guide
