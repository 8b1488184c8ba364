#pragma once

#include "core/Text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kora::guide {

// Counts, in the bytes of a document as they stream past and before the parser sees them,
// the markup that libxml2 2.9 spends more than linear time on: the attributes of one element
// (its duplicate check compares each with all before it: 80,000 attributes on one element
// take seconds) and namespace declarations (each prefixed name is looked up among all in
// scope). A programme element has three attributes and a guide declares no namespace, so
// the limits are far above what a guide needs.
//
// The scan follows XML's lexical rules (comments, CDATA sections, processing instructions,
// quoted values, the document type declaration) for a well-formed document in an encoding
// where these characters are single ASCII bytes; where a document is not well-formed it may
// count differently, but the parser stops at such a place too.
//
// Error contract: Scan never throws; it returns false once a limit is passed, and Reason()
// and Line() then say which and where, and StoppedAt() where in the bytes last given.
class StreamMarkupLimits {
public:
    // XML's white space: space, tab, carriage return, line feed.
    static bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static constexpr std::size_t kMaxAttributesOnOneElement = 256;
    static constexpr std::size_t kMaxNamespaceDeclarations = 64;

    // The next bytes of the document.
    bool Scan(std::string_view bytes);

    const Text& Reason() const { return m_reason; }
    int Line() const { return m_line; }
    std::size_t StoppedAt() const { return m_stoppedAt; }

private:
    enum class State {
        Text,
        Open,        // after "<"
        Bang,        // after "<!": a comment, a CDATA section or a declaration
        Comment,     // up to "-->"
        CData,       // up to "]]>"
        Instruction, // up to "?>"
        Declaration, // <!DOCTYPE ...> with its internal subset
        SubsetOpen,  // after "<" inside the internal subset
        DeclLiteral, // a quoted literal in a declaration
        EndTag,      // up to ">"
        ElementName, // the start tag's name
        Tag,         // between attributes
        AttributeName,
        Value, // a quoted attribute value
    };

    std::size_t Step(std::string_view bytes, std::size_t i);
    std::size_t Refuse(std::string_view bytes, std::size_t at, Text why);

    State m_state = State::Text;
    bool m_inSubset = false;      // the comment or instruction is inside the internal subset
    int m_subsetDepth = 0;        // brackets open in the document type declaration
    char m_quote = 0;             // the quote that ends the literal or value
    std::string m_seen;           // after "<!" or the start of an attribute name, a few bytes
    std::size_t m_marks = 0;      // "-" or "]" seen in a row before a ">"
    std::size_t m_attributes = 0; // on the start tag being scanned
    std::size_t m_namespaces = 0;
    int m_line = 1;
    bool m_refused = false;
    std::size_t m_stoppedAt = 0;
    Text m_reason;
};

} // namespace kora::guide
