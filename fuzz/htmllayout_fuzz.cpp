// Fuzz target: the help-text panel's layout run and automatic conversions on arbitrary mark-up and
// widths, measured with fixed metrics. Two bytes give the width (negative ones too), one byte the
// conversions; the rest is the mark-up. The run must end, every link and hint it reports must carry
// a target or text that stands in the mark-up, and every link must open as a web address.
#include "controls/HTMLPanel.h"
#include "fuzz/FuzzRequire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using rs::fuzz::Require;

namespace {

// Widths from 0 to 12 pixels by code point, so zero-width and wide characters both occur.
class TFuzzCanvas : public rs::THTMLCanvas
{
public:
    void SetFontStyle(const rs::THTMLFontStyle&) override { }
    void SetFontColor(rs::TColor) override { }
    int32_t TextWidth(std::string_view text) override
    {
        int32_t width = 0;
        for (const char c : text)
            width += static_cast<unsigned char>(c) % 13;
        return width;
    }
    int32_t TextHeight(std::string_view) override { return 11; }
    void DrawText(int32_t, int32_t, std::string_view) override { }
    std::optional<rs::THTMLPictureSize> DrawPicture(std::string_view name, int32_t, int32_t, rs::TColor) override
    {
        if (name.size() % 2 == 0)
            return std::nullopt;
        return rs::THTMLPictureSize { int32_t(name.size()) * 1000003, int32_t(name.size()) * 7 };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Breaking a long run costs time in the square of its length; the panel shows short texts.
    if (size < 3 || size > 4096)
        return 0;
    const auto width = int16_t(uint16_t(data[0]) | uint16_t(data[1]) << 8);
    const uint8_t flags = data[2];
    const std::string_view markup(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string html = rs::ApplyHTMLAutoConversions(markup, flags & 1, flags & 2);

    rs::THTMLLayoutSettings settings;
    settings.Width = width;
    settings.Padding = flags & 4 ? 5 : 0;
    settings.EndX = flags & 8 ? 30 : 0;
    rs::THTMLLayoutMemory memory;
    TFuzzCanvas canvas;
    for (int run = 0; run < 2; ++run) {
        const rs::THTMLLayoutResult result = rs::LayoutHTML(html, settings, memory, canvas);
        for (const rs::THTMLRegion& link : result.Links) {
            Require(html.find("<a=" + link.Text + ">") != std::string::npos);
            const std::string address = rs::HTMLLinkAddress(link.Text, "&x", "a");
            Require(address.starts_with("http://") || address.starts_with("https://"));
        }
        for (const rs::THTMLRegion& hint : result.Hints)
            Require(html.find("<hint=" + hint.Text + ">") != std::string::npos);
        Require(result.HintRegionFound == !result.Hints.empty());
    }
    return 0;
}
