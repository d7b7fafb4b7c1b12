// The help-text panel: a painted control that lays out the program's own small mark-up (plain text
// with word wrap, style tags, colours, paragraph spacing, pen positioning, a column limit, pictures
// from the program's resources, hint regions and links). Mark-up is shown, never executed: there are
// no scripts, nothing is loaded from the network or from files named in the text, and a link only
// opens in the web browser when the user clicks it. The layout runs through a small canvas interface,
// so it can be measured and tested with fixed metrics; the panel's preferred height follows its text.
#pragma once

#include "controls/ControlTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace rs {

// The font style in force while a run is laid out.
struct THTMLFontStyle
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const THTMLFontStyle&) const = default;
};

struct THTMLPictureSize
{
    int32_t Width = 0;
    int32_t Height = 0;
};

// What the layout asks of a canvas. A measuring canvas draws nothing; both measure in the same font.
class THTMLCanvas
{
public:
    virtual ~THTMLCanvas() = default;
    virtual void SetFontStyle(const THTMLFontStyle& style) = 0;
    virtual void SetFontColor(TColor color) = 0;
    [[nodiscard]] virtual int32_t TextWidth(std::string_view text) = 0;
    [[nodiscard]] virtual int32_t TextHeight(std::string_view text) = 0;
    virtual void DrawText(int32_t x, int32_t y, std::string_view text) = 0;
    // Draws the named picture with its top-left corner at (x, y) and gives its size; nothing when no
    // picture of that name exists or its content is no picture.
    [[nodiscard]] virtual std::optional<THTMLPictureSize> DrawPicture(
        std::string_view name, int32_t x, int32_t y, TColor transparentColor)
        = 0;
};

// A link or hint region in client pixels: left <= x < right, top <= y < bottom.
struct THTMLRegion
{
    std::string Text;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    [[nodiscard]] bool Contains(int32_t x, int32_t y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
};

// The panel's geometry and colours as one layout run reads them.
struct THTMLLayoutSettings
{
    int32_t Width = 250;
    int32_t LineHeight = 0;
    int32_t ParagraphHeight = 10;
    int32_t ParagraphHeight2 = 10;
    TColor LinkColor = 0xFF0000;
    int32_t Padding = 0;
    int32_t PaddingTop = 0;
    int32_t PaddingRight = 0;
    int32_t PaddingBottom = 0;
    int32_t PaddingLeft = 0;
    int32_t StartX = 0;
    int32_t StartY = 0;
    int32_t EndX = 0;
    TColor TransparentColorBitmapRes = clNone;
};

// What survives from one run into the next.
struct THTMLLayoutMemory
{
    int32_t RememberedX = 0;
    int32_t RememberedY = 0;
    TColor SavedFontColor = clDefault;
};

struct THTMLLayoutResult
{
    std::vector<THTMLRegion> Links;
    std::vector<THTMLRegion> Hints;
    int32_t ContentHeight = 0;
    bool HintRegionFound = false;
};

// One layout run over the mark-up on the canvas. Every run starts in the regular style and the
// default colour, so an unclosed style tag never leaks into the next paint.
[[nodiscard]] THTMLLayoutResult LayoutHTML(
    std::string_view html, const THTMLLayoutSettings& settings, THTMLLayoutMemory& memory, THTMLCanvas& canvas);

// The address a clicked link target opens: always an http or https address, so mark-up can never
// name a local file or another scheme.
[[nodiscard]] std::string HTMLLinkAddress(
    std::string_view target, std::string_view urlAppendix, std::string_view urlAppendixForURLPart);

// CR LF pairs become "<p>" (when asked), and bare addresses of the form name.tld/path become links
// (when asked).
[[nodiscard]] std::string ApplyHTMLAutoConversions(std::string_view text, bool createLinks, bool createLineBreaks);

// Opens an address in the user's web browser. Replaceable, so tests can record clicks; the
// previous opener is returned. An empty function restores the standard opener.
using TOpenURLProc = std::function<void(const std::string& address)>;
TOpenURLProc SetHTMLPanelURLOpener(TOpenURLProc opener);

// Folders searched for the pictures of "<img=": Qt resource paths or plain folders; names compare
// without regard to case and are never joined into a path, so mark-up reaches nothing else.
[[nodiscard]] std::vector<std::string>& HTMLPanelPictureFolders();

class THTMLPanel : public QWidget
{
public:
    explicit THTMLPanel(QWidget* parent = nullptr);
    ~THTMLPanel() override;

    [[nodiscard]] const std::string& HTML() const { return m_html; }
    void SetHTML(const std::string& value);
    [[nodiscard]] std::string ApplyAutoConversions(const std::string& text) const;

    [[nodiscard]] int32_t LineHeight() const { return m_settings.LineHeight; }
    void SetLineHeight(int32_t value) { SetLayoutValue(m_settings.LineHeight, value); }
    [[nodiscard]] int32_t ParagraphHeight() const { return m_settings.ParagraphHeight; }
    void SetParagraphHeight(int32_t value) { SetLayoutValue(m_settings.ParagraphHeight, value); }
    [[nodiscard]] int32_t ParagraphHeight2() const { return m_settings.ParagraphHeight2; }
    void SetParagraphHeight2(int32_t value) { SetLayoutValue(m_settings.ParagraphHeight2, value); }
    // clDefault, the start value, paints links in the palette's link colour, so they stay readable
    // on a dark palette too; any other colour is painted as it stands.
    [[nodiscard]] TColor LinkColor() const { return m_settings.LinkColor; }
    void SetLinkColor(TColor value);
    [[nodiscard]] int32_t Padding() const { return m_settings.Padding; }
    void SetPadding(int32_t value) { SetLayoutValue(m_settings.Padding, value); }
    [[nodiscard]] int32_t PaddingTop() const { return m_settings.PaddingTop; }
    void SetPaddingTop(int32_t value) { SetLayoutValue(m_settings.PaddingTop, value); }
    [[nodiscard]] int32_t PaddingRight() const { return m_settings.PaddingRight; }
    void SetPaddingRight(int32_t value) { SetLayoutValue(m_settings.PaddingRight, value); }
    [[nodiscard]] int32_t PaddingBottom() const { return m_settings.PaddingBottom; }
    void SetPaddingBottom(int32_t value) { SetLayoutValue(m_settings.PaddingBottom, value); }
    [[nodiscard]] int32_t PaddingLeft() const { return m_settings.PaddingLeft; }
    void SetPaddingLeft(int32_t value) { SetLayoutValue(m_settings.PaddingLeft, value); }
    [[nodiscard]] int32_t StartX() const { return m_settings.StartX; }
    void SetStartX(int32_t value) { SetLayoutValue(m_settings.StartX, value); }
    [[nodiscard]] int32_t StartY() const { return m_settings.StartY; }
    void SetStartY(int32_t value) { SetLayoutValue(m_settings.StartY, value); }
    [[nodiscard]] int32_t EndX() const { return m_settings.EndX; }
    void SetEndX(int32_t value) { SetLayoutValue(m_settings.EndX, value); }
    [[nodiscard]] TColor TransparentColorBitmapRes() const { return m_settings.TransparentColorBitmapRes; }
    void SetTransparentColorBitmapRes(TColor value);
    // The background: clDefault shows the parent through the panel.
    [[nodiscard]] TColor Color() const { return m_color; }
    void SetColor(TColor value);

    // The height of the content found by the last layout run.
    [[nodiscard]] int32_t ContentHeight() const { return m_contentHeight; }

    bool AutoCreateLinks = false;
    bool AutoCreateLineBreaks = false;
    std::string URLAppendix;
    std::string URLAppendixForURLPart;

    // The link and hint regions of the last layout run.
    [[nodiscard]] const std::vector<THTMLRegion>& Links() const { return m_links; }
    [[nodiscard]] const std::vector<THTMLRegion>& Hints() const { return m_hints; }

    // One layout run; in measuring mode nothing is drawn. Both use the panel's own font.
    void LayoutText(bool AMeasureOnly);

    // Opens the first link whose region holds the client point; false when none does.
    bool ClickAt(int32_t x, int32_t y);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetLayoutValue(int32_t& field, int32_t value);
    void Run(THTMLCanvas& canvas, int32_t width) const;
    // Client x as the layout sees it: mirrored for a right-to-left panel.
    [[nodiscard]] int32_t LayoutX(int32_t x) const;

    std::string m_html;
    THTMLLayoutSettings m_settings;
    TColor m_color = clDefault;
    // Layout results are refreshed by measuring too, which Qt asks for through const members.
    mutable THTMLLayoutMemory m_memory;
    mutable std::vector<THTMLRegion> m_links;
    mutable std::vector<THTMLRegion> m_hints;
    mutable int32_t m_contentHeight = 0;
};

} // namespace rs
