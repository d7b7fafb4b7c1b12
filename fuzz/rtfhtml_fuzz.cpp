// Fuzz target for the RTF and HTML information readers and the office XML parts: any text is read
// without harm, every value found stays within a small multiple of the text (nothing is expanded;
// inner markup is written back with the end tags the text left out), no number is negative, and
// every text read from any bytes is valid UTF-8 within the value cap. The one-pass markup reader gives
// what the markup document's tree gives for the same text, and with names compared in any case what
// exact names give for the text in lower case.
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "platform/Ascii.h"
#include "platform/Utf8.h"
#include "textengine/KVLDocDOM.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The first element of each name through the tree and through the reader: found or not, its inner
// markup, its text and its attribute "name"; and the attribute "name" of every element of the name.
void CompareWithTheTree(const std::string& text)
{
    static const char* const kNames[] = { "title", "meta", "dc:title", "a" };
    rs::TDocDOM dom;
    dom.SetCaseSensitive(true);
    dom.LoadFromText(text);
    dom.SetCaseSensitive(true);
    rs::TMarkupValueReader inner;
    rs::TMarkupValueReader plain;
    std::string every[std::size(kNames)];
    for (size_t i = 0; i < std::size(kNames); ++i) {
        inner.Want(kNames[i], rs::TMarkupValueReader::mvkInnerMarkup);
        plain.Want(kNames[i], rs::TMarkupValueReader::mvkText);
        inner.WantEvery(kNames[i], [&every, i](const std::string& attributeText) {
            every[i] += rs::TDOMNode(nullptr, "", rs::dntNode, attributeText).GetAttribute("name") + '\n';
        });
    }
    inner.Read(text);
    plain.Read(text);
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) {
        const rs::TDOMNode* node = dom.GetElementByTagName(kNames[i]);
        if (inner.Found(i) != (node != nullptr))
            std::abort();
        if (node == nullptr)
            continue;
        if (inner.Value(i) != node->GetInnerMarkup() || plain.Value(i) != node->GetText(" "))
            std::abort();
        if (rs::TDOMNode(nullptr, "", rs::dntNode, inner.AttributeText(i)).GetAttribute("name")
            != node->GetAttribute("name"))
            std::abort();
        rs::TDOMNodeArray all;
        dom.GetElementsByTagName(kNames[i], true, all);
        std::string expected;
        for (const rs::TDOMNode* element : all)
            expected += element->GetAttribute("name") + '\n';
        if (expected != every[i])
            std::abort();
    }
}

// Names compared in any case find, in the text as written, what exact names find in the text in
// lower case: the same elements at the same places, with values that differ in letter case only.
// A CDATA section is known by its upper-case keyword, so a text with one is read otherwise in lower
// case and is left out.
void CompareNamesInAnyCase(const std::string& text)
{
    if (rs::AsciiLowerCase(text).find("<![cdata[") != std::string::npos)
        return;
    static const char* const kNames[] = { "TITLE", "meta", "Dc:Title" };
    rs::TMarkupValueReader anyCase;
    anyCase.SetNamesInAnyCase(true);
    rs::TMarkupValueReader lower;
    std::string everyAnyCase;
    std::string everyLower;
    for (const char* name : kNames) {
        anyCase.Want(name, rs::TMarkupValueReader::mvkInnerMarkup);
        lower.Want(rs::AsciiLowerCase(name), rs::TMarkupValueReader::mvkInnerMarkup);
    }
    anyCase.WantEvery(
        "Meta", [&](const std::string& attributes) { everyAnyCase += rs::AsciiLowerCase(attributes) + '\n'; });
    lower.WantEvery("meta", [&](const std::string& attributes) { everyLower += attributes + '\n'; });
    anyCase.Read(text);
    lower.Read(rs::AsciiLowerCase(text));
    for (int32_t i = 0; i < int32_t(std::size(kNames)); ++i) {
        if (anyCase.Found(i) != lower.Found(i) || anyCase.ContentStart(i) != lower.ContentStart(i)
            || rs::AsciiLowerCase(anyCase.Value(i)) != lower.Value(i))
            std::abort();
    }
    if (everyAnyCase != everyLower)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto check = [&](const rs::TDocumentInfo& info) {
        for (const std::string* value : { &info.MetaTitle(), &info.MetaAuthor(), &info.MetaKeywords(),
                 &info.MetaSubject(), &info.MetaDescription(), &info.MetaApplication(), &info.MetaCreatedWith(),
                 &info.MetaCreated(), &info.MetaModified(), &info.MetaPrinted() })
            if (value->size() > 4 * size + 64 || value->size() > rs::kMaxDocumentValueBytes || !rs::IsValidUTF8(*value))
                std::abort();
        for (const int32_t number : { info.PageCount(), info.ParagraphCount(), info.WordCount(),
                 info.CharCountWithSpaces(), info.CharCountWithoutSpaces(), info.EditingTime(), info.Revision() })
            if (number < 0)
                std::abort();
    };
    rs::TDocumentInfo info;
    info.ReadRTFText(text);
    check(info);
    info.Clear();
    info.ReadHTMLText(text);
    if (info.PageCount() != 1)
        std::abort();
    check(info);
    info.Clear();
    // The same text as a page's bytes, decoded by its mark, its declaration or detection.
    info.ReadHTMLBytes(text);
    if (info.PageCount() != 1)
        std::abort();
    check(info);
    info.Clear();
    info.ReadDOCXParts(text, text);
    info.ReadODTMeta(text);
    check(info);
    // The tree of a large input takes far more memory than the reader; the comparison keeps to
    // inputs the tree reads quickly.
    if (size <= 64 * 1024) {
        CompareWithTheTree(text);
        CompareNamesInAnyCase(text);
    }
    return 0;
}
