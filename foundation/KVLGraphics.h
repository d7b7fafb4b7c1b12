// Colours written as six hexadecimal digits (optionally with "#"), a readable text colour for a
// background, text measuring for controls that wrap or size their captions themselves, and names
// as every window shows them.
// Colours are TColor values (red in the lowest byte); texts are UTF-8.
#pragma once

#include "foundation/KVLBasic.h"
#include "platform/Color.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

class QFont;
class QFontMetrics;
class QString;

namespace rs {

// True when, every "#" removed, exactly six hexadecimal digits (either case) remain.
[[nodiscard]] bool IsHexColorText(std::string_view text);
// Six upper-case hexadecimal digits, red first, without "#"; the highest byte is ignored.
[[nodiscard]] std::string ColorToHexText(TColor color);
// The colour of RRGGBB, every "#" removed; meant for texts that pass IsHexColorText (anything
// else counts as 0 where it is no hexadecimal digit or missing).
[[nodiscard]] TColor HexTextToColor(std::string_view text);
[[nodiscard]] TColor HexTextToColorDef(std::string_view text, TColor defaultColor);
// White on dark backgrounds, black on light ones: white when 0.25 red + 0.625 green + 0.125 blue
// is at most 128.
[[nodiscard]] TColor ContrastFontColor(TColor color);
// Every component moved by 50: down when above 50, else up.
[[nodiscard]] TColor ShiftColorComponents(TColor color);
// Lines receives the text's words (cut at every blank) joined greedily while a line stays within
// maxWidth pixels on the canvas; a wider word stands alone. An empty text gives no lines.
void WrapTextToWidth(std::string_view text, int32_t maxWidth, const QFontMetrics& canvas, TStrArray& lines);
// The width in pixels of the text drawn in the font.
[[nodiscard]] int32_t GetTextWidthInFont(const QFont& font, std::string_view text);
// The text's lines, each broken where it is wider than maxWidth pixels in the font: between words
// where it can, anywhere where a word (a name without blanks) is wider; the pieces together are the
// text, its line feeds left out. An empty text gives no lines.
[[nodiscard]] QStringList LinesBrokenToWidth(const QString& text, const QFont& font, int maxWidth);
// How many whole pixels the glyphs of the text, drawn in the font, reach above the top and below the
// bottom of their line: the marks above and below Arabic letters, drawn in the font that stands in for
// the script, may reach past the line the toolkit gives them, and a control as tall as its line cuts
// them. Zero where the glyphs keep within their lines.
struct TGlyphOverhang
{
    int Above = 0;
    int Below = 0;
};
[[nodiscard]] TGlyphOverhang GlyphOverhang(const QString& text, const QFont& font);

// The text as a left-to-right isolate (U+2066 ... U+2069), so that in a right-to-left window a name,
// path or address reads as it is written: its leading "/" stays at the left, its trailing "/" at the
// right, a run of Arabic or Hebrew inside it keeps its place between the Latin parts, and the text
// around it is not reordered by it. A blank text stays as it is. The isolate belongs to what is drawn
// only: what is copied or stored is the text itself.
[[nodiscard]] QString IsolatedLeftToRight(const QString& text);
// The text as a first-strong isolate (U+2068 ... U+2069): it reads in the direction of its own first
// letter whatever the window's direction, so that an English sentence in an Arabic window keeps its
// closing dot, bracket or ellipsis at its right end and an Arabic one in an English window keeps its
// own at its left, and the text around it is not reordered by it. A blank text stays as it is.
[[nodiscard]] QString IsolatedInOwnDirection(const QString& text);
// A name, path or address as a window, dialog or message shows it (UTF-8): every control, format and
// other invisible character written out (EscapeControlCharacters), as a left-to-right isolate.
[[nodiscard]] std::string ShownName(std::string_view name);

// A name or path from the file system in a box the user edits, and back. The file system's names are
// bytes, and a name may hold bytes that belong to no valid UTF-8 sequence; the box holds each such
// byte as the unpaired low surrogate U+DC00 + the byte (U+DC80 to U+DCFF), which no valid text holds,
// so that two names that differ only in such bytes stay two names and the name read back from the
// box is the one put in, byte for byte, also around what the user typed. Any other unpaired
// surrogate reads back as U+FFFD. Valid UTF-8 gives the same text as QString::fromUtf8.
[[nodiscard]] QString NameBytesToQString(std::string_view name);
[[nodiscard]] std::string NameBytesFromQString(const QString& text);

} // namespace rs
