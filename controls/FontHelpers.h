// Fixed-pitch fonts for controls that show text in columns: the first installed font of a fixed
// list of monospace fonts, and the font size at which a font reaches a text height. A line of text
// is measured as the height of "Wg".
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>

class QFont;

namespace rs {

// The monospace fonts tried, in order; each is compared exactly.
extern const TStrArray kMonospaceFontNames;

// The first listed font that is among the installed font names (exact, case-sensitive), else the
// default name.
[[nodiscard]] std::string GetMonospaceFontName(const std::string& defaultName, const TStrArray& installedFonts);
// The same over the fonts installed on this machine.
[[nodiscard]] std::string GetMonospaceFontName(const std::string& defaultName);

// The largest size GetFontSizeForTextHeight tries: a height that no size up to it reaches (or a font
// that measures nothing) gives this size instead of searching forever.
inline constexpr int32_t kMaxFontSizeForTextHeight = 1000;

// The smallest point size from 1 upward at which "Wg" in the font is at least the height in pixels
// high; 1 for a height of 0 or less, at most kMaxFontSizeForTextHeight.
[[nodiscard]] int32_t GetFontSizeForTextHeight(const std::string& fontName, int32_t textHeight);

// The height in pixels of one line of text in the font, measured as "Wg".
[[nodiscard]] int32_t GetTextHeightWg(const QFont& font);

} // namespace rs
