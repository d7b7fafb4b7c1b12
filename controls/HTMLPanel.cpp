// The help-text panel: the mark-up layout run, link addresses, the automatic conversions and the
// painted control around them.
//
// Design note: one function lays the mark-up out for both painting and measuring, so the height the
// panel asks for is exactly the height it paints. It walks the text from tag to tag; the text
// between two tags (a run) is word-wrapped at the usable width, and each tag changes the pen, the
// font or the colour. All pen arithmetic is done in 64 bits and clamped to the 32-bit range, so
// huge or negative numbers in positioning tags can move the pen far away but never overflow.
#include "controls/HTMLPanel.h"

#include "controls/FontHelpers.h"
#include "platform/Integers.h"
#include "platform/ShellInfo.h"
#include "platform/Utf8.h"
#include "textengine/KVLRegExprHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace rs {
namespace {

    // Runs its 64-bit pen arithmetic into the int32_t range; for example, 3,000,000,000 comes back
    // as 2,147,483,647, and anything below the minimum comes back as the minimum.
    int32_t Clamp32(int64_t value)
    {
        return int32_t(
            std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    // Reads hex digits as RRGGBB and returns the colour with red in the low byte, blue in the
    // third byte. For example, "FF8000" gives red 0xFF, green 0x80, blue 0x00, so TColor 0x0080FF.
    // Any non-hex character gives nullopt, so the caller keeps its colour.
    std::optional<TColor> ParseHexColor(std::string_view digits)
    {
        uint32_t value = 0;
        for (const char c : digits) {
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return std::nullopt;
            value = value * 16 + digit;
        }
        // Only the low 24 bits count; the shifts and masks pull the three channels out of the
        // RRGGBB value.
        const uint32_t red = (value >> 16) & 0xFF;
        const uint32_t green = (value >> 8) & 0xFF;
        const uint32_t blue = value & 0xFF;
        return TColor(red | (green << 8) | (blue << 16));
    }

    // Space and every control byte count as blank. The unsigned cast keeps UTF-8 lead and
    // continuation bytes (0x80 and up) from being read as negative and taken for blanks.
    bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

    std::string_view StripLeadingBlanks(std::string_view text)
    {
        size_t pos = 0;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        return text.substr(pos);
    }

    // A link or hint opened by its tag and not yet closed: the tag's text and the pen position
    // where its active part starts.
    struct TOpenRegion
    {
        bool Open = false;
        std::string Text;
        int64_t X = 0;
        int64_t Y = 0;
    };

    // The state of one layout run.
    class TLayoutRun
    {
    public:
        // Holds references only, so the settings, memory and canvas must outlive the run. Run
        // moves the result out, so each object is used for a single run.
        TLayoutRun(const THTMLLayoutSettings& settings, THTMLLayoutMemory& memory, THTMLCanvas& canvas)
            : m_settings(settings)
            , m_memory(memory)
            , m_canvas(canvas)
        { }

        // Lays out the whole mark-up once and returns the links, hints and content height. Whether
        // anything is painted depends only on the canvas given.
        THTMLLayoutResult Run(std::string_view html)
        {
            // A clean canvas state for every run.
            m_canvas.SetFontStyle(m_style);
            // Pushing the default style and colour first means nothing left on the canvas by an
            // earlier run leaks into this one.
            m_canvas.SetFontColor(m_color);
            // Geometry.
            m_h = int64_t(m_canvas.TextHeight("Wg")) + m_settings.LineHeight;
            // m_x0 is the left start of every line, m_r the right edge inside the padding, and m_e
            // the wrap limit. For example, Width 250, Padding 4, PaddingRight 2 and EndX 10 give
            // m_r 244 and m_e 234.
            m_x0 = int64_t(m_settings.Padding) + m_settings.PaddingLeft + m_settings.StartX;
            m_r = int64_t(m_settings.Width) - m_settings.Padding - m_settings.PaddingRight;
            m_e = m_r - m_settings.EndX;
            m_x = m_x0;
            m_y = int64_t(m_settings.Padding) + m_settings.PaddingTop + m_settings.StartY;
            m_greatestY = m_y;
            // From tag to tag.
            size_t p = 0;
            // The "<=" lets a text ending in a tag still pass once more, with p at the end, so
            // DrawRun gets the empty tail and the loop leaves through its break.
            while (p <= html.size()) {
                const size_t open = html.find('<', p);
                // A ">" is looked for only after the "<", so text such as "a > b" before any tag
                // stays text.
                const size_t close = open == std::string_view::npos ? open : html.find('>', open);
                if (open == std::string_view::npos || close == std::string_view::npos) {
                    // No further tag: the rest, including a "<" that no ">" closes, is text.
                    DrawRun(html.substr(p));
                    break;
                }
                // The text before the tag is drawn in the old style; the tag then changes the pen,
                // the font or the colour for what follows.
                DrawRun(html.substr(p, open - p));
                p = close + 1;
                ApplyTag(html.substr(open, close - open + 1));
                // sety, movey and setremy can move the pen up again, so the lowest pen position is
                // tracked after every tag.
                m_greatestY = std::max(m_greatestY, m_y);
            }
            // The content ends below the lowest line drawn, padding included.
            m_y = std::max(m_y, m_greatestY);
            m_result.ContentHeight
                = Clamp32(m_y + m_h + int64_t(m_settings.Padding) + int64_t(m_settings.PaddingBottom));
            // Moving the result out empties it; this is why a TLayoutRun is not run twice.
            return std::move(m_result);
        }

    private:
        int32_t Width(std::string_view text) { return m_canvas.TextWidth(text); }

        void Draw(std::string_view text) { m_canvas.DrawText(Clamp32(m_x), Clamp32(m_y), text); }

        // Starts a new line at the left start, one line height lower.
        void NewLine()
        {
            m_x = m_x0;
            m_y = Clamp32(m_y + m_h);
            // An open link or hint starts again on the new line, so only its last line is active.
            for (TOpenRegion* region : { &m_link, &m_hint })
                if (region->Open) {
                    region->X = m_x;
                    region->Y = m_y;
                }
        }

        // Draws one stretch of text between tags, wrapping at m_e. The numbered steps below are
        // checked in order, and each one may end the call.
        void DrawRun(std::string_view run)
        {
            // 4.1: a first word that does not fit any more starts a new line.
            if (m_x > m_x0) {
                // The first word keeps its trailing space, so "word " must fit with room for the
                // space. For example, at m_x 200 with m_e 234, a 40-pixel word moves to the next
                // line.
                const std::string_view stripped = StripLeadingBlanks(run);
                const size_t space = stripped.find(' ');
                const std::string_view word
                    = space == std::string_view::npos ? stripped : stripped.substr(0, space + 1);
                // Only when the pen is not already at the line start; a word too long for an empty
                // line is left to step 4.4 instead.
                if (!word.empty() && Width(word) + m_x >= m_e) {
                    NewLine();
                    run = StripLeadingBlanks(run);
                }
            }
            // 4.2: blanks alone draw nothing and leave the pen.
            if (StripLeadingBlanks(run).empty())
                return;
            // 4.3: the run fits on the line.
            const int32_t w = Width(run);
            // The run ends strictly before m_e; a run that would reach m_e exactly is broken.
            if (w + m_x < m_e) {
                Draw(run);
                m_x = Clamp32(m_x + w);
                return;
            }
            // 4.4: break the run into lines. An address is broken only behind one of its separators,
            // so that no word of it is cut ("unicode-file-" / "formats", never "format" / "s"); only
            // an address part longer than the whole line is cut where the line ends.
            const bool address = m_link.Open;
            // These characters are the places where an address may break; the break goes after the
            // character.
            const auto isSeparator = [](char32_t c) {
                return c == U'/' || c == U'-' || c == U'.' || c == U'_' || c == U'?' || c == U'&' || c == U'='
                    || c == U'#' || c == U'~' || c == U'+' || c == U',' || c == U';' || c == U':';
            };
            // Each pass finds the longest prefix that fits from the pen, measured code point by
            // code point. It then prefers the last allowed break inside that prefix.
            while (!run.empty()) {
                size_t fitting = 0;
                size_t lastBreak = 0;
                while (fitting < run.size()) {
                    const TCodePoint cp = DecodeCodePoint(run, fitting);
                    const size_t next = fitting + cp.length;
                    // Measures the whole prefix each time rather than adding up widths, so kerning
                    // and joined glyphs count as they are drawn.
                    if (Width(run.substr(0, next)) + m_x >= m_e)
                        break;
                    // In an address, a break goes before a space or after a separator. A separator
                    // that ends the run gives no break, so a closing "/" or "." is never left
                    // alone at the line start.
                    if (address) {
                        if (cp.value == U' ')
                            lastBreak = fitting;
                        else if (isSeparator(cp.value) && next < run.size())
                            lastBreak = next;
                    } else if (cp.value == U' ' || (cp.valid && cp.value > 10000)) {
                        // In plain text, a break goes before a space or before any valid code
                        // point above 10000. A lastBreak of 0 is treated as "no break found", so a
                        // break at the very start is never used.
                        lastBreak = fitting;
                    }
                    fitting = next;
                }
                // Without a break, the run is cut where the line ends. If not even one code point
                // fits (offset 0), the whole rest is drawn on this line and overflows rather than
                // looping forever.
                const size_t breakOffset = lastBreak > 0 ? lastBreak : fitting;
                std::string_view part;
                if (breakOffset == 0) {
                    part = run;
                    run = {};
                } else {
                    part = run.substr(0, breakOffset);
                    run = run.substr(breakOffset);
                }
                // The part is drawn at the current pen and the line then ends. The blanks that led
                // the rest are dropped, so the next line starts with a character.
                Draw(part);
                NewLine();
                run = StripLeadingBlanks(run);
                // A rest that now fits on the fresh line is drawn at once and the pen stays behind
                // it. Otherwise the loop breaks it again, starting from m_x0.
                if (!run.empty()) {
                    const int32_t restWidth = Width(run);
                    if (restWidth + m_x < m_e) {
                        Draw(run);
                        m_x = Clamp32(m_x + restWidth);
                        run = {};
                    }
                }
            }
        }

        // flag is a pointer to one member of THTMLFontStyle, so each style tag switches just its
        // own flag. The canvas gets the whole style again so its font and metrics follow.
        void SetStyle(bool THTMLFontStyle::*flag, bool on)
        {
            m_style.*flag = on;
            m_canvas.SetFontStyle(m_style);
        }

        void SetColor(TColor color)
        {
            m_color = color;
            m_canvas.SetFontColor(color);
        }

        // The tag must be longer than longerThan as well as start with head, so it has some value
        // before ">". For example, "<a=" needs at least two characters, while "<setx=" needs one.
        static bool Begins(std::string_view tag, std::string_view head, size_t longerThan)
        {
            return tag.size() > longerThan && tag.starts_with(head);
        }

        // The number between the tag's head and its closing ">".
        static std::optional<int32_t> Number(std::string_view tag, size_t headLength)
        {
            // The tag always ends in ">", which is cut off. A value that ReadDecimalInteger32
            // rejects gives nullopt, and the tag then moves nothing.
            return ReadDecimalInteger32(tag.substr(headLength, tag.size() - headLength - 1));
        }

        // The region runs from its start to the current pen, down to the bottom of the current
        // line. Because NewLine moves the start, a wrapped link covers only its last line.
        void CloseRegion(TOpenRegion& region, std::vector<THTMLRegion>& list)
        {
            list.push_back({ region.Text, Clamp32(region.X), Clamp32(region.Y), Clamp32(m_x), Clamp32(m_y + m_h) });
            region = TOpenRegion();
        }

        // Tags are compared exactly, so case and spaces matter. Anything that is not recognised
        // falls through to the end and is drawn as text.
        void ApplyTag(std::string_view tag)
        {
            using S = THTMLFontStyle;
            // The opening tag has its letter at index 1 and the closing tag has "/", so tag[1]
            // decides on or off.
            if (tag == "<b>" || tag == "</b>")
                return SetStyle(&S::Bold, tag[1] == 'b');
            if (tag == "<i>" || tag == "</i>")
                return SetStyle(&S::Italic, tag[1] == 'i');
            if (tag == "<u>" || tag == "</u>")
                return SetStyle(&S::Underline, tag[1] == 'u');
            if (tag == "<s>" || tag == "</s>")
                return SetStyle(&S::StrikeOut, tag[1] == 's');
            // All three start a new line; <p> and <p2> add their paragraph gap. For example, with
            // a line height of 16 and ParagraphHeight 6, the pen moves down 22.
            if (tag == "<p>" || tag == "<p2>" || tag == "<br>") {
                const int64_t extra = tag == "<p>" ? m_settings.ParagraphHeight
                    : tag == "<p2>"                ? m_settings.ParagraphHeight2
                                                   : 0;
                m_x = m_x0;
                m_y = Clamp32(m_y + m_h + extra);
                return;
            }
            // Size 12 is "<col=" plus six digits plus ">", and size 9 is the same with three
            // digits. Three digits are doubled, so "f80" becomes "ff8800". Digits that are not hex
            // leave the colour unchanged.
            if (tag.starts_with("<col=") && (tag.size() == 12 || tag.size() == 9)) {
                std::string digits(tag.substr(5, tag.size() - 6));
                if (digits.size() == 3)
                    digits = { digits[0], digits[0], digits[1], digits[1], digits[2], digits[2] };
                if (const auto color = ParseHexColor(digits))
                    SetColor(*color);
                return;
            }
            if (tag == "</col>")
                return SetColor(clDefault);
            // The colour before the link is saved in the memory and given back at "</a>". A second
            // "<a=" without a close replaces the open link and saves the link colour itself.
            if (Begins(tag, "<a=", 5)) {
                m_memory.SavedFontColor = m_color;
                SetColor(m_settings.LinkColor);
                m_link = { true, std::string(tag.substr(3, tag.size() - 4)), m_x, m_y };
                return;
            }
            // A closing tag with nothing open fails the test and is drawn as plain text at the
            // end.
            if (tag == "</a>" && m_link.Open) {
                SetColor(m_memory.SavedFontColor);
                CloseRegion(m_link, m_result.Links);
                return;
            }
            if (Begins(tag, "<hint=", 7)) {
                m_hint = { true, std::string(tag.substr(6, tag.size() - 7)), m_x, m_y };
                return;
            }
            if (tag == "</hint>" && m_hint.Open) {
                CloseRegion(m_hint, m_result.Hints);
                m_result.HintRegionFound = true;
                return;
            }
            // setx and sety take the number as an absolute pen position in panel coordinates, with
            // padding not added.
            if (Begins(tag, "<setx=", 7)) {
                if (const auto n = Number(tag, 6))
                    m_x = *n;
                return;
            }
            if (Begins(tag, "<sety=", 7)) {
                if (const auto n = Number(tag, 6))
                    m_y = *n;
                return;
            }
            if (Begins(tag, "<movex=", 8)) {
                if (const auto n = Number(tag, 7))
                    m_x = Clamp32(m_x + *n);
                return;
            }
            if (Begins(tag, "<movey=", 8)) {
                if (const auto n = Number(tag, 7))
                    m_y = Clamp32(m_y + *n);
                return;
            }
            // The wrap limit becomes a width measured from the left start, so "<column=100>" wraps
            // 100 pixels right of m_x0. "</column>" brings back m_r, the edge inside the padding.
            if (Begins(tag, "<column=", 9)) {
                if (const auto n = Number(tag, 8))
                    m_e = Clamp32(m_x0 + *n);
                return;
            }
            if (tag == "</column>") {
                m_e = m_r;
                return;
            }
            // The remembered values live in THTMLLayoutMemory rather than in the run, so a later
            // run can return to a position noted by an earlier one.
            if (tag == "<remx>") {
                m_memory.RememberedX = Clamp32(m_x);
                return;
            }
            if (tag == "<remy>") {
                m_memory.RememberedY = Clamp32(m_y);
                return;
            }
            if (tag == "<setremx>") {
                m_x = m_memory.RememberedX;
                return;
            }
            if (tag == "<setremy>") {
                m_y = m_memory.RememberedY;
                return;
            }
            // The new left start counts from the padding, not from StartX. The pen returns to the
            // left start even when the number is not read.
            if (Begins(tag, "<setstartx=", 12)) {
                if (const auto n = Number(tag, 11))
                    m_x0 = Clamp32(int64_t(*n) + m_settings.Padding + m_settings.PaddingLeft);
                m_x = m_x0;
                return;
            }
            if (Begins(tag, "<setendx=", 10)) {
                if (const auto n = Number(tag, 9))
                    m_e = Clamp32(m_r - *n);
                return;
            }
            // The picture's top-left is the pen. For example, a picture 40 high with a line height
            // of 16 moves y down by 24, so the next new line starts 40 below the picture's top. x
            // moves past the picture's width.
            if (Begins(tag, "<img=", 6)) {
                const std::string_view name = tag.substr(5, tag.size() - 6);
                if (const auto size
                    = m_canvas.DrawPicture(name, Clamp32(m_x), Clamp32(m_y), m_settings.TransparentColorBitmapRes)) {
                    m_y = Clamp32(m_y + size->Height - m_h);
                    m_x = Clamp32(m_x + size->Width);
                }
                return;
            }
            // Any other tag, and a known tag in other case, is plain text.
            Draw(tag);
            m_x = Clamp32(m_x + Width(tag));
        }

        // m_h is the line height, m_x0 the left start, m_r the right edge, m_e the wrap limit, and
        // m_x and m_y the pen (the top of the current line). m_greatestY is the lowest y seen. All
        // are 64-bit so sums cannot overflow before Clamp32.
        const THTMLLayoutSettings& m_settings;
        THTMLLayoutMemory& m_memory;
        THTMLCanvas& m_canvas;
        THTMLLayoutResult m_result;
        THTMLFontStyle m_style;
        TColor m_color = clDefault;
        TOpenRegion m_link;
        TOpenRegion m_hint;
        int64_t m_h = 0;
        int64_t m_x0 = 0;
        int64_t m_r = 0;
        int64_t m_e = 0;
        int64_t m_x = 0;
        int64_t m_y = 0;
        int64_t m_greatestY = 0;
    };

    // The opener is a function-local static, so it exists from first use. It stays empty until
    // SetHTMLPanelURLOpener fills it.
    TOpenURLProc& URLOpener()
    {
        static TOpenURLProc opener;
        return opener;
    }

    // An opener set by the program takes every address. Without one, the address is encoded in
    // tolerant mode and handed to the system's default application, and the result is ignored.
    void OpenURL(const std::string& address)
    {
        if (URLOpener())
            URLOpener()(address);
        else
            // The program's own opener: the program it starts runs in the user's own folder.
            (void)OpenAddressWithDefaultApplication(
                QUrl(QString::fromStdString(address), QUrl::TolerantMode).toEncoded().toStdString());
    }

    // The picture file whose name, with or without its extension, equals the name in any case.
    QString FindPicture(std::string_view name)
    {
        // An empty name finds nothing, instead of matching the first file that has no base name.
        const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
        if (wanted.isEmpty())
            return {};
        // Each folder is searched with its subfolders, and the first match is taken. A match is a
        // whole file name or a name with the last extension removed, ignoring case.
        for (const std::string& folder : HTMLPanelPictureFolders()) {
            // raw-lookup: the help's own pictures (the program's resources)
            QDirIterator it(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                // raw-lookup: the help's own pictures (the program's resources)
                const QFileInfo info(it.next());
                if (info.fileName().compare(wanted, Qt::CaseInsensitive) == 0
                    || info.completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0)
                    return info.filePath();
            }
        }
        return {};
    }

    // The canvas of the panel: measures in the panel's font and, with a painter, draws with it.
    class TPanelCanvas : public THTMLCanvas
    {
    public:
        // A null painter makes this a measuring canvas: widths, heights and picture sizes come out
        // the same, but nothing is drawn. width is the panel width used to mirror in right-to-left
        // mode.
        TPanelCanvas(const QWidget& widget, QPainter* painter, int32_t width)
            : m_widget(widget)
            , m_painter(painter)
            , m_font(widget.font())
            , m_metrics(m_font)
            , m_width(width)
            , m_mirrored(widget.layoutDirection() == Qt::RightToLeft)
        {
            if (m_painter)
                m_painter->setFont(m_font);
        }

        void SetFontStyle(const THTMLFontStyle& style) override
        {
            // The metrics are rebuilt from the changed font, so widths measured after a bold or
            // italic tag match what is drawn.
            m_font.setBold(style.Bold);
            m_font.setItalic(style.Italic);
            m_font.setUnderline(style.Underline);
            m_font.setStrikeOut(style.StrikeOut);
            m_metrics = QFontMetrics(m_font);
            if (m_painter)
                m_painter->setFont(m_font);
        }

        void SetFontColor(TColor color) override
        {
            if (!m_painter)
                return;
            // PaintColor resolves clDefault from the palette's window-text role. A colour it
            // cannot give (nullopt) sets no pen, so the text is not drawn, though it is still
            // measured.
            const std::optional<QColor> paint = PaintColor(color, m_widget, QPalette::WindowText);
            m_painter->setPen(paint ? QPen(*paint) : QPen(Qt::NoPen));
        }

        int32_t TextWidth(std::string_view text) override
        {
            return m_metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }

        int32_t TextHeight(std::string_view text) override
        {
            // The height is for one line of the given text; Run uses "Wg" so that both the ascent
            // and the descent are in it.
            return m_metrics.size(Qt::TextSingleLine, QString::fromUtf8(text.data(), qsizetype(text.size()))).height();
        }

        void DrawText(int32_t x, int32_t y, std::string_view text) override
        {
            if (!m_painter)
                return;
            const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
            if (!m_mirrored) {
                // The layout's y is the top of the line, while drawText wants the baseline, hence
                // the ascent added.
                m_painter->drawText(QPoint(x, y + m_metrics.ascent()), shown);
                return;
            }
            // Mirrored, a run's logical start is its right edge, so its leading blanks stand on the
            // right and its trailing blanks on the left, where the next run follows; drawn as they
            // are, a trailing blank would end up on the wrong side and the runs would touch.
            qsizetype from = 0;
            qsizetype to = shown.size();
            while (from < to && shown[from] == QLatin1Char(' '))
                ++from;
            while (to > from && shown[to - 1] == QLatin1Char(' '))
                --to;
            const QString core = shown.mid(from, to - from);
            const int32_t leading = m_metrics.horizontalAdvance(shown.left(from));
            const int32_t width = m_metrics.horizontalAdvance(core);
            // The run's span is mirrored across the panel. For example, with a panel 300 wide, x
            // 10, no leading blanks and a core 50 wide, the run from 10 to 60 is drawn from 240 to
            // 290.
            const int32_t left = Clamp32(int64_t(m_width) - x - leading - width);
            // A run of right-to-left words reads right to left; a run without such words (an address,
            // a name) keeps its own order, its closing "/" or "." included.
            const bool rightToLeft = std::any_of(core.begin(), core.end(),
                [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
            const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip
                | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
            m_painter->drawText(QRect(left, y, width, m_metrics.height()), flags, core);
        }

        // Returns the picture's size even while measuring, so a measured layout moves the pen
        // exactly as a painted one. A missing or unreadable file returns nullopt and the pen
        // stays.
        std::optional<THTMLPictureSize> DrawPicture(
            std::string_view name, int32_t x, int32_t y, TColor transparentColor) override
        {
            const QString path = FindPicture(name);
            if (path.isEmpty())
                return std::nullopt;
            // raw-lookup: the help's own pictures (the program's resources)
            QImageReader reader(path);
            QImage image = reader.read();
            // Content that is no picture draws nothing; the run goes on.
            if (image.isNull())
                return std::nullopt;
            if (m_painter) {
                QPixmap pixmap = QPixmap::fromImage(image);
                // clNone and clDefault mean no transparency; any other colour is masked out of the
                // pixmap.
                if (transparentColor != clNone && transparentColor != clDefault)
                    pixmap.setMask(pixmap.createMaskFromColor(ColorFromTColor(transparentColor)));
                const int32_t left = m_mirrored ? Clamp32(int64_t(m_width) - x - image.width()) : x;
                m_painter->drawPixmap(left, y, pixmap);
            }
            return THTMLPictureSize { image.width(), image.height() };
        }

    private:
        const QWidget& m_widget;
        QPainter* m_painter;
        QFont m_font;
        QFontMetrics m_metrics;
        int32_t m_width;
        bool m_mirrored;
    };

} // namespace

THTMLLayoutResult LayoutHTML(
    std::string_view html, const THTMLLayoutSettings& settings, THTMLLayoutMemory& memory, THTMLCanvas& canvas)
{
    // A fresh TLayoutRun for each call, so no pen state is carried between calls except what is in
    // memory.
    return TLayoutRun(settings, memory, canvas).Run(html);
}

std::string HTMLLinkAddress(
    std::string_view target, std::string_view urlAppendix, std::string_view urlAppendixForURLPart)
{
    std::string address;
    // A full http or https address is taken as it stands; everything else becomes a web address,
    // so no other scheme (file:, javascript: ...) can ever be opened from mark-up.
    if (target.starts_with("http://") || target.starts_with("https://"))
        address = target;
    else if (target.starts_with("es.") || target.starts_with("fr.") || target.starts_with("www."))
        address = "http://" + std::string(target);
    else
        address = "http://www." + std::string(target);
    // The appendix is added only when the address contains urlAppendixForURLPart, compared in
    // lower case. An empty part never adds it.
    if (!urlAppendixForURLPart.empty()
        && UTF8LowerCase(address).find(UTF8LowerCase(urlAppendixForURLPart)) != std::string::npos)
        address += urlAppendix;
    return address;
}

// Turns CRLF line ends into "<p>" tags and, when asked, turns plain addresses into "<a=...>"
// links.
std::string ApplyHTMLAutoConversions(std::string_view text, bool createLinks, bool createLineBreaks)
{
    std::string result(text);
    if (createLineBreaks)
        result = RegExprReplaceAll(result, "\r\n", "<p>");
    if (createLinks) {
        // The four patterns need a space before a lowercase host with a dot, a two-to-four-letter
        // ending, "/" and a path. The forms followed by a period come first, because the path
        // characters include "." and would otherwise take the sentence's closing period into the
        // link.
        result = RegExprReplaceAll(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)\\. ", " <a=$1>$1</a>\\. ");
        result = RegExprReplaceAll(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)\\.$", " <a=$1>$1</a>\\.");
        result = RegExprReplaceAll(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+) ", " <a=$1>$1</a> ");
        result = RegExprReplaceAll(result, " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)$", " <a=$1>$1</a>");
    }
    return result;
}

// Returns the opener it replaces, so a caller can put it back later.
TOpenURLProc SetHTMLPanelURLOpener(TOpenURLProc opener)
{
    TOpenURLProc previous = std::move(URLOpener());
    URLOpener() = std::move(opener);
    return previous;
}

// Starts with the Qt resource root ":/". It is returned by reference so the program can add or
// replace folders before pictures are looked up.
std::vector<std::string>& HTMLPanelPictureFolders()
{
    static std::vector<std::string> folders { ":/" };
    return folders;
}

THTMLPanel::THTMLPanel(QWidget* parent)
    : QWidget(parent)
{
    // Left at clDefault, the link colour is taken from the palette's link role at every run, so it
    // follows palette changes.
    m_settings.LinkColor = clDefault;
    resize(250, 50);
    // Tracking moves without a pressed button lets mouseMoveEvent keep the hint tooltip and the
    // hand cursor current.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height-for-width policy makes layouts ask heightForWidth, which runs the same layout as
    // painting.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

THTMLPanel::~THTMLPanel()
{
    m_links.clear();
    m_hints.clear();
}

std::string THTMLPanel::ApplyAutoConversions(const std::string& text) const
{
    return ApplyHTMLAutoConversions(text, AutoCreateLinks, AutoCreateLineBreaks);
}

void THTMLPanel::SetHTML(const std::string& value)
{
    // The conversions are applied once, here. Changing AutoCreateLinks or AutoCreateLineBreaks
    // later does not touch the text already set.
    m_html = AutoCreateLinks || AutoCreateLineBreaks ? ApplyAutoConversions(value) : value;
    // The preferred height follows the text, so a panel in a layout grows and shrinks with it.
    updateGeometry();
    update();
}

void THTMLPanel::SetLayoutValue(int32_t& field, int32_t value)
{
    if (field == value)
        return;
    field = value;
    updateGeometry();
    update();
}

void THTMLPanel::SetLinkColor(TColor value)
{
    if (m_settings.LinkColor == value)
        return;
    m_settings.LinkColor = value;
    update();
}

void THTMLPanel::SetTransparentColorBitmapRes(TColor value)
{
    if (m_settings.TransparentColorBitmapRes == value)
        return;
    m_settings.TransparentColorBitmapRes = value;
    update();
}

void THTMLPanel::SetColor(TColor value)
{
    if (m_color == value)
        return;
    m_color = value;
    update();
}

// Called from const methods, yet it stores the links, hints, content height and memory of the run.
// Each run, measuring ones included, replaces the regions, so they hold those of the latest run.
void THTMLPanel::Run(THTMLCanvas& canvas, int32_t width) const
{
    THTMLLayoutSettings settings = m_settings;
    settings.Width = width;
    if (settings.LinkColor == clDefault)
        if (const std::optional<QColor> link = PaintColor(clDefault, *this, QPalette::Link))
            settings.LinkColor = TColor(link->red()) | TColor(link->green()) << 8 | TColor(link->blue()) << 16;
    THTMLLayoutResult result = LayoutHTML(m_html, settings, m_memory, canvas);
    m_links = std::move(result.Links);
    m_hints = std::move(result.Hints);
    m_contentHeight = result.ContentHeight;
}

void THTMLPanel::LayoutText(bool AMeasureOnly)
{
    if (AMeasureOnly) {
        TPanelCanvas canvas(*this, nullptr, width());
        Run(canvas, width());
        return;
    }
    // The painting branch draws onto the widget itself, so it is meant for use while the widget
    // paints.
    QPainter painter(this);
    TPanelCanvas canvas(*this, &painter, width());
    Run(canvas, width());
}

int THTMLPanel::heightForWidth(int width) const
{
    TPanelCanvas canvas(*this, nullptr, width);
    Run(canvas, width);
    // A negative content height, which can come from large negative sety values, is reported as 0.
    return std::max(m_contentHeight, 0);
}

// Before the panel has a width, the height is measured for the default width of 250.
QSize THTMLPanel::sizeHint() const { return { 250, heightForWidth(width() > 0 ? width() : 250) }; }

// Zero lets a layout shrink the panel freely; the text is then clipped rather than pushing the
// layout larger.
QSize THTMLPanel::minimumSizeHint() const { return { 0, 0 }; }

void THTMLPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only a set colour fills the background; clDefault leaves whatever Qt has drawn behind the
    // widget.
    if (const auto background = m_color == clDefault ? std::nullopt : PaintColor(m_color, *this, QPalette::Window))
        painter.fillRect(rect(), *background);
    TPanelCanvas canvas(*this, &painter, width());
    Run(canvas, width());
}

// Regions are stored in layout coordinates, which run left to right, so mouse positions are
// mirrored back. For example, in a panel 300 wide, x 289 becomes 10.
int32_t THTMLPanel::LayoutX(int32_t x) const { return layoutDirection() == Qt::RightToLeft ? width() - 1 - x : x; }

// The first link containing the point is opened. Returns whether a link was hit.
bool THTMLPanel::ClickAt(int32_t x, int32_t y)
{
    for (const THTMLRegion& link : m_links)
        if (link.Contains(x, y)) {
            OpenURL(HTMLLinkAddress(link.Text, URLAppendix, URLAppendixForURLPart));
            return true;
        }
    return false;
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the panel. OnClick then fires
    // before any link opens, even when no link is hit.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (OnClick)
        OnClick(this);
    const QPoint point = event->position().toPoint();
    ClickAt(LayoutX(point.x()), point.y());
}

void THTMLPanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    const int32_t x = LayoutX(point.x());
    // The last hint region under the mouse wins; leaving all of them clears the hint.
    std::string hint;
    for (const THTMLRegion& region : m_hints)
        if (region.Contains(x, point.y()))
            hint = region.Text;
    setToolTip(QString::fromStdString(hint));
    const bool overLink = std::any_of(
        m_links.begin(), m_links.end(), [&](const THTMLRegion& link) { return link.Contains(x, point.y()); });
    // The cursor is unset only when it is not an arrow, so moves away from links do not keep
    // resetting it.
    if (overLink)
        setCursor(Qt::PointingHandCursor);
    else if (cursor().shape() != Qt::ArrowCursor)
        unsetCursor();
}

void THTMLPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font or direction changes every width and mirrored position, so the height and the
    // painting are done again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        update();
    }
}

} // namespace rs
