/*
 * Walks a parsed libxml2 tree as the event file reader needs it: last children, skipping text made
 * only of XML white space; the first unprefixed child element by name; and an element's text
 * gathered from its descendants. TextCollector walks siblings and recurses into elements and
 * document-declared entities. It counts each node it visits and each byte it appends, and returns
 * false once either limit would be passed. Text clears the output first, so a failed collection
 * leaves at most a partial value.
 */
#include "import/XmlEventTree.h"

#include <libxml/entities.h>
#include <libxml/tree.h>

namespace kora {
namespace {

bool IsWhiteSpaceText(const xmlNode* node) {
    if (node->type != XML_TEXT_NODE) {
        return false;
    }
    // Null or empty content also counts as blank, so such text nodes are skipped too.
    for (const xmlChar* c = node->content; c != nullptr && *c != 0; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            return false;
        }
    }
    return true;
}

// Steps back over trailing blank text; gives null when there is no child or every child is blank.
xmlNode* LastNonBlank(xmlNode* last) {
    while (last != nullptr && IsWhiteSpaceText(last)) {
        last = last->prev;
    }
    return last;
}

class TextCollector {
public:
    explicit TextCollector(std::string& out) : m_out(out) {}

    bool Collect(const xmlNode* first) {
        for (const xmlNode* node = first; node != nullptr; node = node->next) {
            // The count runs over the whole walk, entity contents included, so an entity
            // referenced many times cannot multiply the work past the limit.
            if (++m_visited > XmlEventTree::kMaxVisitedNodes) {
                return false;
            }
            switch (node->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (!Append(node->content)) {
                    return false;
                }
                break;
            case XML_ELEMENT_NODE:
                if (!Collect(node->children)) {
                    return false;
                }
                break;
            case XML_ENTITY_REF_NODE: {
                // An entity declared in the document itself; external ones are never
                // loaded, so they have no content and add nothing.
                const xmlEntity* entity = xmlGetDocEntity(node->doc, node->name);
                if (entity != nullptr && !Collect(entity->children)) {
                    return false;
                }
                break;
            }
            default:
                break; // comments and processing instructions have no text
            }
        }
        return true;
    }

private:
    bool Append(const xmlChar* content) {
        if (content == nullptr) {
            return true;
        }
        const std::string_view text(reinterpret_cast<const char*>(content));
        // The room left is compared rather than a sum, which could overflow. The subtraction stays
        // in range because Text starts from an empty string and each append is checked, so
        // m_out.size() never exceeds kMaxValueBytes.
        if (text.size() > XmlEventTree::kMaxValueBytes - m_out.size()) {
            return false;
        }
        m_out.append(text);
        return true;
    }

    std::string& m_out;
    std::size_t m_visited = 0;
};

} // namespace

xmlNode* XmlEventTree::LastChild(xmlNode* parent) {
    // Only elements have children here: text, comments and instructions have none, and an
    // entity reference's content is not walked for the tree's structure.
    return parent != nullptr && parent->type == XML_ELEMENT_NODE ? LastNonBlank(parent->last)
                                                                 : nullptr;
}

// The document's last non-blank child, which the reader then requires to be the root element.
xmlNode* XmlEventTree::LastChild(xmlDoc* document) {
    return document != nullptr ? LastNonBlank(document->last) : nullptr;
}

xmlNode* XmlEventTree::FirstChildElement(xmlNode* parent, std::string_view name) {
    if (parent == nullptr || parent->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    for (xmlNode* node = parent->children; node != nullptr; node = node->next) {
        // Prefixed elements are passed over, so <x:station> never stands for <station>; an element
        // in a default namespace has no prefix and still matches.
        if (node->type == XML_ELEMENT_NODE &&
            (node->ns == nullptr || node->ns->prefix == nullptr) &&
            std::string_view(reinterpret_cast<const char*>(node->name)) == name) {
            return node;
        }
    }
    return nullptr;
}

bool XmlEventTree::Text(xmlNode* element, std::string& text) {
    text.clear();
    // Collection starts at the children, so the element's own name and attributes add nothing to
    // the text.
    return TextCollector(text).Collect(element->children);
}

} // namespace kora
