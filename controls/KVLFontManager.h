// The fonts a font chooser offers: the installed fonts and registered font files, each classified
// by drawing a test letter (fixed or variable width, serif class, line weight), sorted by name, and
// the list of those that pass a text filter on the name and eight switches by width, class and
// weight. Font files registered through the manager live only as long as this process and are
// released when the manager is destroyed; nothing is ever written to a font folder.
//
// Classifying a font draws it at size 50, which costs about a millisecond; with a thousand fonts
// installed that would delay every font chooser. A font is therefore classified on first need: when
// a switch is off and the filter must know its class, or when its record is read.
#pragma once

#include "controls/core/VirtualListViewCore.h"
#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// Registration modes of a font record.
inline constexpr int32_t kFontModeInstalled = 0;
inline constexpr int32_t kFontModePrivate = 1;
// Registration for the whole system has no counterpart here: such a file is registered for this
// process only, as a private one, and the mode is kept so that callers read back what they asked.
inline constexpr int32_t kFontModeSystemWide = 2;

// Font classes and line weights.
inline constexpr int32_t kFontClassSerif = 0;
inline constexpr int32_t kFontClassSansSerif = 1;
inline constexpr int32_t kFontClassOther = 2;
inline constexpr int32_t kFontWeightThin = 0;
inline constexpr int32_t kFontWeightAverage = 1;
inline constexpr int32_t kFontWeightThick = 2;

struct TFMFontRec
{
    std::string Name;
    // "System" for an installed font, else the path of the font file.
    std::string Source;
    bool SourceVisible = true;
    bool FilterMatch = true;
    // The name in upper case, what the filter and the sorting compare.
    std::string SearchName;
    // "?" for an installed font, else the file's extension in ASCII upper case.
    std::string FileType;
    int32_t RegistrationMode = kFontModeInstalled;
    uint8_t StyleFlag1 = 0;
    uint8_t StyleFlag2 = 0;
    // The styles a list showing the font draws its row with.
    TFontStyles FontStyles = 0;
    int32_t StyleValue = 0;
    // The measured fields below are valid once Classified is set.
    bool Classified = false;
    bool FixedWidth = false;
    int32_t FontClass = kFontClassOther;
    int32_t LineWeight = kFontWeightAverage;
    int32_t InkCount = 0;
    // The application-font id of a registered file, -1 for none.
    int32_t FontId = -1;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec
{
    uint8_t Bold = 0;
    uint8_t Italic = 0;
    int32_t Style = 0;
    int32_t StyleNumber = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

// What drawing the test letter tells about a font.
struct TFontMetricsClass
{
    bool FixedWidth = false;
    int32_t FontClass = kFontClassOther;
    int32_t LineWeight = kFontWeightAverage;
    int32_t InkCount = 0;
};

// Draws "D" at size 50 on a scratch image and reads the class from its pixels: the row through the
// letter's middle counts ink pixels (the weight) and ink runs, the column just left of the stem
// counts ink runs (serifs), and the widths of "i", "W" and "g" tell fixed from variable width.
[[nodiscard]] TFontMetricsClass ClassifyFontMetrics(const std::string& fontName);

class TFontManager
{
public:
    TFontManager();
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    [[nodiscard]] int32_t FontCountAll() const { return int32_t(m_fonts.size()); }
    [[nodiscard]] int32_t FontCountVisible() const { return int32_t(m_visible.size()); }
    [[nodiscard]] int32_t StyleFontCountAll() const { return FontCountAll() * StyleCount(); }
    [[nodiscard]] int32_t StyleFontCountVisible() const { return FontCountVisible() * StyleCount(); }
    [[nodiscard]] int32_t StyleCount() const { return int32_t(m_styles.size()); }
    [[nodiscard]] const TFMFontStyles& Styles() const { return m_styles; }

    [[nodiscard]] bool VisibleSystemFonts() const { return m_visibleSystemFonts; }
    void SetVisibleSystemFonts(bool value);
    [[nodiscard]] bool VisibleFileFonts() const { return m_visibleFileFonts; }
    void SetVisibleFileFonts(bool value);

    [[nodiscard]] bool ShowWidthFixedFonts() const { return m_showWidthFixed; }
    void SetShowWidthFixedFonts(bool value) { SetSwitch(m_showWidthFixed, value); }
    [[nodiscard]] bool ShowWidthVariableFonts() const { return m_showWidthVariable; }
    void SetShowWidthVariableFonts(bool value) { SetSwitch(m_showWidthVariable, value); }
    [[nodiscard]] bool ShowFontClassSerifFonts() const { return m_showSerif; }
    void SetShowFontClassSerifFonts(bool value) { SetSwitch(m_showSerif, value); }
    [[nodiscard]] bool ShowFontClassSansSerifFonts() const { return m_showSansSerif; }
    void SetShowFontClassSansSerifFonts(bool value) { SetSwitch(m_showSansSerif, value); }
    [[nodiscard]] bool ShowFontClassOtherFonts() const { return m_showOther; }
    void SetShowFontClassOtherFonts(bool value) { SetSwitch(m_showOther, value); }
    [[nodiscard]] bool ShowFontWidthThinFonts() const { return m_showThin; }
    void SetShowFontWidthThinFonts(bool value) { SetSwitch(m_showThin, value); }
    [[nodiscard]] bool ShowFontWidthAverageFonts() const { return m_showAverage; }
    void SetShowFontWidthAverageFonts(bool value) { SetSwitch(m_showAverage, value); }
    [[nodiscard]] bool ShowFontWidthThickFonts() const { return m_showThick; }
    void SetShowFontWidthThickFonts(bool value) { SetSwitch(m_showThick, value); }

    // Kept in upper case; setting the text it already holds (in any case) does not filter again.
    [[nodiscard]] const std::string& Filter() const { return m_filter; }
    void SetFilter(const std::string& value);

    // Stored only: registration for the whole system is handled as private registration.
    bool SystemWideRegistration = false;

    // Adds the fonts installed on this machine.
    void LoadSystemFonts();
    // Adds the given installed font names: a name beginning with "@" is the vertical variant of
    // the font without it and is skipped when that one is installed too (compared ignoring case).
    // Then sorts by name and rebuilds the visible list; fonts already listed stay.
    void LoadInstalledFonts(const TStrArray& installedNames);

    // Appends a record without registering anything and returns its index. Mode 0 is an installed
    // font; other modes record a font file under the path.
    int32_t AddFont(const std::string& name, int32_t mode, const std::string& path);
    // Registers the font file for this process (mode 2 the same as mode 1) and adds a record for
    // each family it holds, then sorts and rebuilds the visible list. Returns the index of the first
    // record, or -1 with ErrorText saying why when the path is no readable font file; nothing is
    // recorded then.
    int32_t AddFontFile(const std::string& path, int32_t mode, std::string* errorText = nullptr);

    // A copy of the record at that position of the visible list, classified; False (and the record
    // untouched) when the position lies outside the visible list.
    [[nodiscard]] bool GetVisibleFont(int32_t visibleIndex, TFMFontRec& font);
    // The record at that index, classified first; the index must lie in 0 .. FontCountAll - 1.
    [[nodiscard]] const TFMFontRec& FontAt(int32_t index);

    void SetShowFilters(
        bool serif, bool sansSerif, bool variable, bool fixed, bool thick, bool average, bool thin, bool other);
    void SetStyles(bool regular, bool bold, bool italic, bool boldItalic);

    // The index of the registered file font with that source, -1 when none. A ".pfm" path is
    // looked up in the form its Type 1 pair is recorded under: path "|" path with ".pfb".
    [[nodiscard]] int32_t IndexOfFontFile(const std::string& path) const;
    // Releases the file's registration; the records of a released file are deleted, those of a
    // file whose release failed stay. True when the release succeeded.
    bool RemoveFontFile(const std::string& path, int32_t defaultMode);
    // RemoveFontFile for every path in order; True when at least one release succeeded.
    bool RemoveFontFiles(const TStrArray& paths, int32_t defaultMode);
    // Releases every registered file, then empties the font list.
    void UnregisterFileFonts();
    // Deletes the record (releasing its file first when asked); an index outside the fonts does
    // nothing. The visible list is rebuilt, so it never names a moved or deleted record.
    void DeleteFont(int32_t index, bool unregister);

    // Runs the text filter and the switches over every font and rebuilds the visible list.
    void ApplyFilter();

private:
    void SetSwitch(bool& field, bool value);
    [[nodiscard]] bool AnySwitchOff() const;
    void Classify(TFMFontRec& font) const;
    void SortFonts();
    void RefreshSourceVisible();
    void RebuildVisibleList();
    // Releases the registration of the file; True on success.
    [[nodiscard]] bool ReleaseFontFile(const std::string& path, int32_t defaultMode);

    TFMFonts m_fonts;
    TIntArray m_visible;
    bool m_showWidthFixed = true;
    bool m_showWidthVariable = true;
    bool m_showSerif = true;
    bool m_showSansSerif = true;
    bool m_showOther = true;
    bool m_showThin = true;
    bool m_showAverage = true;
    bool m_showThick = true;
    bool m_visibleSystemFonts = true;
    bool m_visibleFileFonts = true;
    std::string m_filter;
    TFMFontStyles m_styles;
};

} // namespace rs
