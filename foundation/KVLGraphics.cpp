// Colour strings and text measuring; see KVLGraphics.h.
#include "foundation/KVLGraphics.h"

#include "foundation/KVLNumbers.h"
#include "platform/Utf8.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace rs {

namespace {

    // Removes every "#" wherever it stands, not only a leading one, so "#12#3456" and "123456#"
    // both leave the six digits "123456"; IsHexColorText and HexTextToColor then look only at what
    // remains.
    std::string WithoutHashes(std::string_view text)
    {
        std::string digits;
        for (char c : text)
            if (c != '#')
                digits += c;
        return digits;
    }

    // The length is passed explicitly because a string_view need not end in a null character.
    QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

bool IsHexColorText(std::string_view text)
{
    const std::string digits = WithoutHashes(text);
    if (digits.size() != 6)
        return false;
    // HexDigitValue gives -1 for any character that is not a hexadecimal digit, so one such
    // character rejects the whole text.
    for (char c : digits)
        if (HexDigitValue(c) < 0)
            return false;
    return true;
}

std::string ColorToHexText(TColor color)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Shifts 0, 8 and 16 take red, green and blue in that order; for example 0x00FF8000 gives
    // "00", "80", "FF", so "0080FF".
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned component = (color >> shift) & 0xFF;
        text += kHex[component >> 4];
        text += kHex[component & 0xF];
    }
    return text;
}

TColor HexTextToColor(std::string_view text)
{
    const std::string digits = WithoutHashes(text);
    TColor color = 0;
    // For example "1A2B3C": "1" lands at bit 4 and "A" at bit 0 (red 0x1A), "2B" at bits 8 to 15,
    // and "3C" at bits 16 to 23, giving 0x3C2B1A.
    for (size_t i = 0; i < 6; ++i) {
        // A missing digit, or a character that is no hexadecimal digit (-1, raised to 0 by max),
        // contributes 0, so a short or malformed text still yields some colour.
        const int value = i < digits.size() ? std::max(HexDigitValue(digits[i]), 0) : 0;
        // Digit pairs are red, green, blue; within a pair the first digit is the high one.
        color |= TColor(value) << ((i / 2) * 8 + (i % 2 == 0 ? 4 : 0));
    }
    return color;
}

TColor HexTextToColorDef(std::string_view text, TColor defaultColor)
{
    // Checking first keeps malformed text from producing a partly zero colour: it gets the default
    // instead.
    return IsHexColorText(text) ? HexTextToColor(text) : defaultColor;
}

TColor ContrastFontColor(TColor color)
{
    // For example, pure green gives 5 * 255 = 1275, which is above 1024, so black; pure red gives
    // 2 * 255 = 510, so white; grey 128 gives exactly 1024, so white, and grey 129 gives 1032, so
    // black.
    const unsigned red = color & 0xFF;
    const unsigned green = (color >> 8) & 0xFF;
    const unsigned blue = (color >> 16) & 0xFF;
    // 0.25 r + 0.625 g + 0.125 b <= 128, multiplied by 8 to stay exact.
    return 2 * red + 5 * green + blue <= 1024 ? clWhite : clBlack;
}

TColor ShiftColorComponents(TColor color)
{
    TColor shifted = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned component = (color >> shift) & 0xFF;
        // The result always stays within 0 to 255: 51 to 255 drop to 1 to 205, and 0 to 50 rise to
        // 50 to 100. For example 0x000040C8 becomes 0x00320E96. The highest byte is not carried
        // over.
        shifted |= TColor(component > 50 ? component - 50 : component + 50) << shift;
    }
    return shifted;
}

void WrapTextToWidth(std::string_view text, int32_t maxWidth, const QFontMetrics& canvas, TStrArray& lines)
{
    lines.clear();
    if (text.empty())
        return;
    TStrArray words;
    Explode(words, " ", text);
    std::string line;
    for (const std::string& word : words) {
        // The first word of a line is taken without measuring, so a word wider than maxWidth still
        // gets a line of its own.
        if (line.empty()) {
            line = word;
            continue;
        }
        const std::string longer = line + " " + word;
        // The whole candidate line is measured rather than summing word widths, so the blank and
        // the font's spacing between the joined words count.
        if (canvas.horizontalAdvance(ToQString(longer)) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // The words gathered since the last break are still pending when the loop ends.
    if (!line.empty())
        lines.push_back(line);
}

int32_t GetTextWidthInFont(const QFont& font, std::string_view text)
{
    return QFontMetrics(font).horizontalAdvance(ToQString(text));
}

QStringList LinesBrokenToWidth(const QString& text, const QFont& font, int maxWidth)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // An empty paragraph still yields an empty line, so "a\n\nb" gives "a", "", "b".
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine returns an invalid line once the paragraph's text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width of at least 1 is used, so a zero or negative maxWidth still lays out.
            line.setLineWidth(std::max(maxWidth, 1));
            // Each piece is cut out by the line's start and length, so a paragraph's pieces joined
            // together are the paragraph itself.
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

TGlyphOverhang GlyphOverhang(const QString& text, const QFont& font)
{
    TGlyphOverhang overhang;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty())
            continue;
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            continue;
        }
        // The very wide line keeps the whole paragraph on one line, and placing it at (0, 0) makes
        // its top y = 0, so glyph positions read directly against the line's top and its height.
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // Each glyph's drawn box in the font that draws it, against the line's top and bottom.
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                // Positions are the glyphs' origins within the line; the raw font's box is
                // relative to that origin, so translating it gives the box as drawn.
                const QRectF drawn = raw.boundingRect(glyphs[i]).translated(positions[i]);
                // Glyphs that draw nothing, such as a blank, have an empty box and are skipped.
                if (drawn.isEmpty())
                    continue;
                overhang.Above = std::max(overhang.Above, int(std::ceil(-drawn.top())));
                overhang.Below = std::max(overhang.Below, int(std::ceil(drawn.bottom() - line.height())));
            }
        }
    }
    return overhang;
}

QString IsolatedLeftToRight(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    return QChar(0x2066) + text + QChar(0x2069);
}

QString IsolatedInOwnDirection(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    return QChar(0x2068) + text + QChar(0x2069);
}

std::string ShownName(std::string_view name)
{
    // Escaping comes before isolating, so the isolate marks added afterwards are not themselves
    // escaped.
    return IsolatedLeftToRight(QString::fromStdString(EscapeControlCharacters(name))).toStdString();
}

QString NameBytesToQString(std::string_view name)
{
    // Most names are valid UTF-8: they take the toolkit's own conversion.
    if (IsValidUTF8(name))
        return QString::fromUtf8(name.data(), qsizetype(name.size()));
    QString text;
    text.reserve(qsizetype(name.size()));
    for (size_t pos = 0; pos < name.size();) {
        const TCodePoint point = DecodeCodePoint(name, pos);
        if (!point.valid) {
            // A byte that starts no valid sequence becomes U+DC00 plus the byte, for example 0xE9
            // becomes U+DCE9, and decoding resumes at the next byte.
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[pos])));
            ++pos;
            continue;
        }
        const char32_t value = point.value;
        // fromUcs4 writes a code point above U+FFFF as a surrogate pair, which the reverse
        // conversion reassembles.
        text += QString::fromUcs4(&value, 1);
        pos += point.length;
    }
    return text;
}

std::string NameBytesFromQString(const QString& text)
{
    // A text without surrogates holds no byte of a name's that is no UTF-8: it takes the toolkit's own
    // conversion.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), size_t(utf8.size()));
    }
    std::string name;
    name.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A proper high-low pair is ordinary text above U+FFFF and goes back to its UTF-8 bytes.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendCodePoint(name, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            // U+DC80 to U+DCFF is a byte kept by NameBytesToQString: U+DCE9 gives back the single
            // byte 0xE9.
            name += char(unit - 0xDC00);
        } else if (QChar::isSurrogate(unit)) {
            AppendCodePoint(name, 0xFFFD);
        } else {
            AppendCodePoint(name, unit);
        }
    }
    return name;
}

} // namespace rs
