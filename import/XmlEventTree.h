#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct _xmlNode;
struct _xmlDoc;

namespace kora {

// The few tree operations the event file reader needs, on a libxml2 document, with the
// tree rules of event files: white space between elements is not a node; anything else
// (comment, processing instruction, text) is.
class XmlEventTree {
public:
    // Limits on the text of one value, entity references expanded: bytes produced and
    // nodes visited. They stop an entity-expansion bomb long before it grows.
    static constexpr std::size_t kMaxValueBytes = 1 << 20;
    static constexpr std::size_t kMaxVisitedNodes = 1 << 20;

    // The last child node of a document or node that is not white space between
    // elements; null when there is none.
    static _xmlNode* LastChild(_xmlNode* parent);
    static _xmlNode* LastChild(_xmlDoc* document);
    // The first child element with exactly this name and no prefix; null when none.
    static _xmlNode* FirstChildElement(_xmlNode* parent, std::string_view name);
    // The element's text content in UTF-8 with entity references expanded. Returns false
    // when the text exceeds the limits above.
    static bool Text(_xmlNode* element, std::string& text);
};

} // namespace kora
