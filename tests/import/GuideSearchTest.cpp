/*
 * Checks TextFold's case folding and GuideSearch's word search over guides built in memory.
 * MakeGuide gives GuideBuilder one channel and programmes that follow each other without gaps, so
 * a programme's index in the built guide is its position in the input list, and the expected index
 * lists depend on that. Find takes a query and a limit and returns programme indices in guide
 * order. The cases show that each query word must occur inside one single text (title, subtitle or
 * description), while different words may sit in different texts.
 */
#include "core/guide/GuideSearch.h"

#include "core/guide/GuideBuilder.h"
#include "core/guide/TextFold.h"

#include <gtest/gtest.h>

namespace kora::guide {
namespace {

// The three searchable texts of one programme, copied by MakeGuide into title, subTitle and
// description.
struct Texts {
    const char* title;
    const char* subTitle;
    const char* description;
};

// Builds a one-file, one-channel guide: the channel "c" is declared before any programme, so none
// is dropped as naming an undeclared channel.
Guide MakeGuide(const std::vector<Texts>& texts) {
    GuideBuilder builder;
    const auto file = builder.AddFile("a.xml");
    builder.AddChannel(file, 1, "c", {});
    std::int64_t start = 0;
    for (const Texts& text : texts) {
        Programme programme;
        programme.start = start;
        // The stop equals the next start, so programmes touch but never overlap and none is left
        // out: the third entry runs from 1200 to 1800 and keeps index 2.
        programme.stop = start + 600;
        programme.title = text.title;
        programme.subTitle = text.subTitle;
        programme.description = text.description;
        builder.AddProgramme(file, 1, "c", std::move(programme), true);
        start += 600;
    }
    return builder.Build();
}

// Besides case, ß and capital ẞ both become "ss", and capital sigma becomes σ, not the final form;
// marks such as umlauts, accents and strokes stay on the letter.
TEST(GuideSearchTest, FoldsCaseOfAsciiLatinGreekAndCyrillic) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"TATORT", "tatort"},
        {"ÄÖÜ äöü", "äöü äöü"},
        {"Straße STRASSE ẞ", "strasse strasse ss"},
        {"ÉCOLE Ça Ñ Ø Þ ×", "école ça ñ ø þ ×"}, // the multiplication sign is no letter
        {"ŁÓDŹ ŠKODA Œ Ÿ İ", "łódź škoda œ ÿ i"},
        {"ΑΘΗΝΑ ΟΔΟΣ", "αθηνα οδοσ"},
        {"МОСКВА ЁЖ", "москва ёж"},
        {"1,2 & 3 - 4!", "1,2 & 3 - 4!"},
        {"\xFF\xC3 x", "\xFF\xC3 x"}, // not UTF-8: passes unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFold::Of(c.text), c.folded) << c.text;
        // Folding a folded text again must change nothing, so a query folded once matches text
        // folded once.
        EXPECT_EQ(TextFold::Of(c.folded), c.folded) << c.folded;
    }
}

// Matching is by substring after folding: "ort tat" finds 0, 3 and 5 because both occur inside
// "tatort", and finds 6 because "tat" is in its title and "ort" in its description.
TEST(GuideSearchTest, FindsEveryWordWithoutRegardToCase) {
    const Guide guide = MakeGuide({
        {"Tatort", "Der Fall Holdt", "Kommissarin Lindholm ermittelt in einem Entführungsfall."},
        {"Tagesschau", "", "Nachrichten aus aller Welt."},
        {"Die Küchenschlacht", "", "Kochen in der Großen Straße."},
        {"Polizeiruf 110", "TATORT-Reiniger", ""},
        {"ÄRGER IM ÖLHAFEN", "", "Übel."},
        {"Wetter", "", "tatort"},
        {"Tat", "", "ort"}, // the word is not found across two texts
    });
    const GuideSearch search(guide);
    // All seven are counted, including the one that no query here reaches.
    EXPECT_EQ(search.ProgrammeCount(), 7u);
    const struct {
        const char* query;
        std::vector<std::uint32_t> found;
    } cases[] = {
        {"tatort", {0, 3, 5}},
        {"TaTort", {0, 3, 5}},
        {"t", {0, 1, 2, 3, 5, 6}},
        {"tatort lindholm", {0}},      // two words, in different texts
        {"  lindholm\ttatort  ", {0}}, // in any order, any white space
        {"tatort lindholm xyz", {}},
        {"entführung", {0}},
        {"ENTFÜHRUNG", {0}},
        {"küchen", {2}},
        {"KÜCHEN", {2}},
        {"strasse", {2}},
        {"straße", {2}},
        {"STRASSE", {2}},
        {"ärger ölhafen", {4}},
        {"übel", {4}},
        {"uebel", {}},  // no transliteration
        {"kuchen", {}}, // accents stay
        {"110", {3}},
        {"reiniger tatort", {3}},
        {"tatort tatort", {0, 3, 5}},
        {"tator", {0, 3, 5}}, // a prefix as it is typed
        {"", {}},
        {"   ", {}},
        {"tatortx", {}},
        {"ort tat", {0, 3, 5, 6}},
    };
    for (const auto& c : cases) {
        // A limit of 100 is above the seven programmes, so no case is cut short.
        EXPECT_EQ(search.Find(c.query, 100), c.found) << '"' << c.query << '"';
    }
}

// Fifty programmes match, so a limit of 10 returns the first ten indices 0..9, a limit of 0
// returns none and a limit of 1000 returns all 50.
TEST(GuideSearchTest, StopsAtTheLimitInGuideOrder) {
    std::vector<Texts> texts(50, Texts{"Nachrichten", "", ""});
    const Guide guide = MakeGuide(texts);
    const GuideSearch search(guide);
    const std::vector<std::uint32_t> first = search.Find("nachrichten", 10);
    ASSERT_EQ(first.size(), 10u);
    for (std::uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(first[i], i);
    }
    EXPECT_TRUE(search.Find("nachrichten", 0).empty());
    EXPECT_EQ(search.Find("nachrichten", 1000).size(), 50u);
}

TEST(GuideSearchTest, AnEmptySearchFindsNothing) {
    // Neither a default-constructed search nor one over an empty guide has anything to find.
    EXPECT_TRUE(GuideSearch().Find("x", 10).empty());
    EXPECT_TRUE(GuideSearch(Guide()).Find("x", 10).empty());
}

} // namespace
} // namespace kora::guide
