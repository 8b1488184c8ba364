#pragma once

#include "core/TranslatableText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kora {

// A message for a person, kept as its English template and its values so that whoever
// shows it can put it in the user's language; the layers below the windows compose
// messages without knowing that language. A template is made with KORA_TEXT (which
// lupdate reads), a value that is shown as it stands (a path, a parser's words, a number)
// with Text::Verbatim. "%1" to "%9" stand for the values in order, "%n" for the count.
// A value is put in once, as it stands: a "%1" inside a value is never replaced.
class Text {
public:
    // How a template is looked up: (context, English template, count or -1) -> the
    // template in the user's language, as UTF-8.
    using Translator = std::function<std::string(const char*, const char*, int)>;

    Text() = default;
    Text(const char* context, const char* source) : m_context(context), m_source(source) {}
    static Text Verbatim(std::string text);

    // Values for "%1", "%2" ... in order.
    Text& Arg(std::string value) &;
    Text&& Arg(std::string value) && { return std::move(Arg(std::move(value))); }
    Text& Arg(Text value) &;
    Text&& Arg(Text value) && { return std::move(Arg(std::move(value))); }
    // The count that chooses the plural form and stands for "%n".
    Text& Count(std::int64_t n) &;
    Text&& Count(std::int64_t n) && { return std::move(Count(n)); }
    // Another text after this one (a second sentence, a paragraph), each translated alone.
    Text& Then(Text more) &;
    Text&& Then(Text more) && { return std::move(Then(std::move(more))); }

    bool Empty() const { return m_source == nullptr && m_verbatim.empty() && m_then.empty(); }
    std::string English() const;
    std::string Render(const Translator& translate) const;

private:
    const char* m_context = nullptr;
    const char* m_source = nullptr; // null: m_verbatim is the whole text
    std::string m_verbatim;
    std::vector<Text> m_args;
    std::vector<Text> m_then;
    std::int64_t m_count = -1;
};

} // namespace kora

// A template of the layers below the windows; lupdate reads it as QT_TRANSLATE_NOOP.
#define KORA_TEXT(context, source) ::kora::Text(context, source)
// The same for a template with plural forms ("%n events"); give the count with Count().
#define KORA_TEXT_N(context, source) ::kora::Text(context, source)
