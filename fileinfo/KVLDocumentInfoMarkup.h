// The few values the document readers take from a markup text (an HTML file, an office file's XML
// part, a PDF file's XMP packet), read in one pass without building the document's tree: the
// markup document's tokenizer is followed byte for byte, but of the elements it would build only
// the names on the path from the root to the current one are kept (each as a small number, a run
// of one name as one number and its length), and
// of the elements asked for the markup or text they hold is written out as it goes by. So a text
// of millions of elements, wide or deep, takes memory for its path and the values alone, and the
// values are exactly those the tree's lookups give.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Which named references a markup text knows: XML's five (amp, lt, gt, quot, apos) or the names the
// HTML text helpers resolve (KnownHtmlNamedChar).
enum TMarkupReferenceNames { mrnXml, mrnHtml };

// Character and entity references in a value read from markup, as the characters they stand for: a
// known name, or a decimal or hexadecimal number ("&#x", in HTML also "&#X") of a character other than
// U+0000, a surrogate or one beyond U+10FFFF, each ended by ';'. Anything else (an unknown name, a
// number of no character, a '&' without a reference) stays as written.
[[nodiscard]] std::string DecodeMarkupReferences(std::string_view text, TMarkupReferenceNames names);
// An XML element's content as the text it stands for: CDATA sections give their content as written,
// and XML references outside them are decoded.
[[nodiscard]] std::string DecodeXmlText(const std::string& markup);

class TMarkupValueReader
{
public:
    // What is taken of the first element of a name (the first in document order, which is the
    // tree's pre-order): its inner markup as the tree writes it back, or the texts of the text
    // runs below it joined with a blank.
    enum TMarkupValueKind { mvkInnerMarkup, mvkText };

    // Asks for the first element of the name (matched exactly, prefix included, unless names are
    // compared in any case); gives the slot
    // under which its value is found after Read.
    int32_t Want(const std::string& name, TMarkupValueKind kind);
    // Calls onElement with the attribute text of every element of the name, in document order.
    void WantEvery(const std::string& name, std::function<void(const std::string& attributeText)> onElement);
    // With cdataWhole a CDATA section is always taken whole as text, also when it holds no '<' (the
    // tokenizer otherwise reads such a section as a tag), so that its content reaches the value as
    // written.
    void SetCDATAWhole(bool value) { m_cdataWhole = value; }
    // With namesInAnyCase element names are compared without regard to ASCII letter case, as HTML
    // compares them: the names asked for, the start tags and the end tags alike.
    void SetNamesInAnyCase(bool value) { m_namesInAnyCase = value; }

    void Read(const std::string& text);

    // Whether an element of the slot's name was found, its value (untrimmed) and the attribute
    // text of its tag.
    [[nodiscard]] bool Found(int32_t slot) const { return m_slots[size_t(slot)].found; }
    [[nodiscard]] const std::string& Value(int32_t slot) const { return m_slots[size_t(slot)].value; }
    [[nodiscard]] const std::string& AttributeText(int32_t slot) const { return m_slots[size_t(slot)].attributeText; }
    // Where the content of the slot's element begins in the text read (one past its start tag's
    // '>'); npos when none was found or it closed itself.
    [[nodiscard]] size_t ContentStart(int32_t slot) const { return m_slots[size_t(slot)].contentStart; }

private:
    struct TSlot
    {
        std::string name;
        TMarkupValueKind kind = mvkInnerMarkup;
        bool found = false;
        bool open = false; // the element is on the path and its value grows
        size_t depth = 0; // the path length with the element on it
        std::string value;
        std::string attributeText;
        size_t contentStart = std::string::npos;
    };
    struct TEvery
    {
        std::string name;
        std::function<void(const std::string&)> onElement;
    };

    std::vector<TSlot> m_slots;
    std::vector<TEvery> m_every;
    bool m_cdataWhole = false;
    bool m_namesInAnyCase = false;
};

} // namespace rs
