// Messages kept as templates and values: put together in English or through a
// translation, each value once and as it stands.
#include "core/Text.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

namespace kora {
namespace {

TEST(Text, PutsTheValuesInOnceAndAsTheyStand) {
    const struct {
        Text text;
        const char* english;
    } cases[] = {
        {Text(), ""},
        {Text::Verbatim("as it is: %1"), "as it is: %1"},
        {Text("c", "Added %1.").Arg("News"), "Added News."},
        {Text("c", "%2 before %1").Arg("a").Arg("b"), "b before a"},
        {Text("c", "its %1-date and %1-time").Arg("start"), "its start-date and start-time"},
        {Text("c", "%1 and %2").Arg("a value with %2 in it").Arg("b"),
         "a value with %2 in it and b"},
        {Text("c", "%1 has no %2"), "%1 has no %2"}, // missing values leave the marks
        {Text("c", "100% sure, %1").Arg("yes"), "100% sure, yes"},
        {Text("c", "%n events").Count(3), "3 events"},
        {Text("c", "%1 is %2").Arg("x").Arg(Text("c", "the element <%1>").Arg("a")),
         "x is the element <a>"},
        {Text("c", "First.").Then(Text("c", " Second %1.").Arg("2")), "First. Second 2."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.English(), c.english);
    }
    EXPECT_TRUE(Text().Empty());
    EXPECT_FALSE(Text::Verbatim("x").Empty());
    EXPECT_FALSE(Text("c", "").Empty());
}

// Each template, nested and following ones included, is looked up on its own with its
// context and count; the values are put into the translated template.
TEST(Text, EachTemplateIsTranslatedAlone) {
    const std::map<std::pair<std::string, std::string>, std::string> german = {
        {{"doc", "The file %1 could not be read: %2"},
         "Die Datei %1 konnte nicht gelesen werden: %2"},
        {{"error", "Access to %1 was denied."}, "Der Zugriff auf %1 wurde verweigert."},
        {{"doc", " %n events kept."}, " %n Ereignisse behalten."},
    };
    std::vector<int> counts;
    const Text::Translator translate = [&](const char* context, const char* source, int n) {
        counts.push_back(n);
        const auto found = german.find({context, source});
        return found == german.end() ? std::string(source) : found->second;
    };
    const Text text = Text("doc", "The file %1 could not be read: %2")
                          .Arg("/a/%2.tvpi")
                          .Arg(Text("error", "Access to %1 was denied.").Arg("/a"))
                          .Then(Text("doc", " %n events kept.").Count(2));
    EXPECT_EQ(text.Render(translate),
              "Die Datei /a/%2.tvpi konnte nicht gelesen werden: Der Zugriff auf /a wurde "
              "verweigert. 2 Ereignisse behalten.");
    EXPECT_EQ(counts, (std::vector<int>{-1, -1, 2}));
}

} // namespace
} // namespace kora
