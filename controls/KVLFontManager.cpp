// The font list of the font chooser: loading, classifying, filtering and the registered font files.
#include "controls/KVLFontManager.h"

#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/Utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <set>

namespace rs {

namespace {

    constexpr const char* kSystemSource = "System";
    // The size the test letter is drawn at: large enough that serifs and stems span several pixels.
    constexpr int kClassifySize = 50;
    // Font files are read whole into memory when they are registered; the largest collections of
    // the common font sets stay far below this.
    constexpr qint64 kMaxFontFileSize = 256 * 1024 * 1024;

    [[nodiscard]] bool Contains(const std::string& text, const std::string& word)
    {
        return text.find(word) != std::string::npos;
    }

} // namespace

TFontMetricsClass ClassifyFontMetrics(const std::string& fontName)
{
    TFontMetricsClass result;
    // The font at size 50, measured on the kind of device it is drawn on.
    QFont font(QString::fromStdString(fontName));
    font.setPointSize(kClassifySize);
    const QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &probe);
    // The extent of the test letter.
    const int height = metrics.height();
    const int width = metrics.horizontalAdvance(QLatin1Char('D'));
    if (height <= 0 || width <= 0)
        return result;

    // A black image (a new one holds whatever memory it got) with the letter's box white at
    // (0, 0) and the letter drawn black on white at (5, 5); the five-pixel strips at the right and
    // bottom edges stay black.
    QImage image(width + 10, height + 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, width, height, Qt::white);
        painter.fillRect(5, 5, width, height, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The text is placed by its baseline, so the letter's top sits at y = 5.
        painter.drawText(5, 5 + metrics.ascent(), QStringLiteral("D"));
    }
    // Anything not exactly white is ink, anti-aliased grey included; outside counts as ink.
    const auto isInk = [&image](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return true;
        return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    };

    // The middle row: ink pixels and ink runs; the column left of the first run is remembered.
    int rowRuns = 0;
    int firstX = 0;
    bool inRun = false;
    const int middle = height / 2;
    for (int x = 0; x <= width + 10; ++x) {
        const bool ink = isInk(x, middle);
        if (ink) {
            ++result.InkCount;
            if (!inRun) {
                if (rowRuns == 0)
                    firstX = x - 1;
                ++rowRuns;
            }
        }
        inRun = ink;
    }
    // That column: ink runs, which meet the serifs above and below the stem.
    int columnRuns = 0;
    inRun = false;
    for (int y = 0; y <= height + 10; ++y) {
        const bool ink = isInk(firstX, y);
        if (ink && !inRun)
            ++columnRuns;
        inRun = ink;
    }

    // Fixed width: "i", "W" and "g" equally wide.
    const int widthI = metrics.horizontalAdvance(QLatin1Char('i'));
    const int widthW = metrics.horizontalAdvance(QLatin1Char('W'));
    const int widthG = metrics.horizontalAdvance(QLatin1Char('g'));
    result.FixedWidth = widthI == widthW && widthW == widthG;
    // A plain face crosses stem, bowl and the right strip on the row; more runs mean a
    // decorated face whatever the column says.
    result.FontClass = columnRuns < 3 ? kFontClassSansSerif : columnRuns == 3 ? kFontClassSerif : kFontClassOther;
    if (rowRuns > 3)
        result.FontClass = kFontClassOther;
    // The line weight from the ink on the row.
    result.LineWeight = result.InkCount < 15 ? kFontWeightThin
        : result.InkCount > 26               ? kFontWeightThick
                                             : kFontWeightAverage;
    return result;
}

TFontManager::TFontManager()
{
    SetStyles(true, false, false, false);
    SetShowFilters(true, true, true, true, true, true, true, true);
}

TFontManager::~TFontManager() { UnregisterFileFonts(); }

void TFontManager::SetVisibleSystemFonts(bool value)
{
    if (value == m_visibleSystemFonts)
        return;
    m_visibleSystemFonts = value;
    RefreshSourceVisible();
}

void TFontManager::SetVisibleFileFonts(bool value)
{
    if (value == m_visibleFileFonts)
        return;
    m_visibleFileFonts = value;
    RefreshSourceVisible();
}

void TFontManager::SetSwitch(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    ApplyFilter();
}

void TFontManager::SetFilter(const std::string& value)
{
    const std::string upper = UTF8UpperCase(value);
    if (upper == m_filter)
        return;
    m_filter = upper;
    ApplyFilter();
}

void TFontManager::LoadSystemFonts()
{
    TStrArray names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    LoadInstalledFonts(names);
}

void TFontManager::LoadInstalledFonts(const TStrArray& installedNames)
{
    std::set<std::string> upperNames;
    for (const std::string& name : installedNames)
        upperNames.insert(UTF8UpperCase(name));
    for (const std::string& name : installedNames) {
        if (!name.empty() && name[0] == '@' && upperNames.count(UTF8UpperCase(name.substr(1))))
            continue;
        AddFont(name, kFontModeInstalled, {});
    }
    // The new fonts start as matching; the filter is not run again.
    SortFonts();
    RefreshSourceVisible();
}

int32_t TFontManager::AddFont(const std::string& name, int32_t mode, const std::string& path)
{
    TFMFontRec font;
    font.Name = name;
    font.SearchName = UTF8UpperCase(name);
    font.RegistrationMode = mode;
    if (mode == kFontModeInstalled) {
        font.Source = kSystemSource;
        font.SourceVisible = m_visibleSystemFonts;
        font.FileType = "?";
    } else {
        font.Source = path;
        font.SourceVisible = m_visibleFileFonts;
        font.FileType = AsciiUpperCase(FileExtNoDot(path));
    }
    font.FilterMatch = true;
    m_fonts.push_back(std::move(font));
    return int32_t(m_fonts.size()) - 1;
}

int32_t TFontManager::AddFontFile(const std::string& path, int32_t mode, std::string* errorText)
{
    const auto fail = [errorText](const std::string& text) {
        if (errorText)
            *errorText = text;
        return -1;
    };
    const QString qPath = QString::fromStdString(path);
    // raw-lookup: a font file the program loads
    const QFileInfo info(qPath);
    if (!info.exists())
        return fail("The font file does not exist: " + path);
    if (!info.isFile())
        return fail("The font path is not a file: " + path);
    if (info.size() > kMaxFontFileSize)
        return fail("The font file is too large: " + path);
    // raw-lookup: a font file the program loads
    const int id = QFontDatabase::addApplicationFont(qPath);
    if (id < 0)
        return fail("The file holds no font that can be used: " + path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return fail("The file holds no font that can be used: " + path);
    }
    const int32_t recordMode = mode == kFontModeInstalled ? kFontModePrivate : mode;
    for (const QString& family : families)
        m_fonts[size_t(AddFont(family.toStdString(), recordMode, path))].FontId = id;
    SortFonts();
    ApplyFilter();
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].FontId == id)
            return int32_t(i);
    return -1;
}

bool TFontManager::GetVisibleFont(int32_t visibleIndex, TFMFontRec& font)
{
    if (visibleIndex < 0 || visibleIndex >= FontCountVisible())
        return false;
    const int32_t index = m_visible[size_t(visibleIndex)];
    if (index < 0 || index >= FontCountAll())
        return false;
    font = FontAt(index);
    return true;
}

const TFMFontRec& TFontManager::FontAt(int32_t index)
{
    TFMFontRec& font = m_fonts.at(size_t(index));
    Classify(font);
    return font;
}

void TFontManager::Classify(TFMFontRec& font) const
{
    if (font.Classified)
        return;
    const TFontMetricsClass measured = ClassifyFontMetrics(font.Name);
    font.FixedWidth = measured.FixedWidth;
    font.FontClass = measured.FontClass;
    font.LineWeight = measured.LineWeight;
    font.InkCount = measured.InkCount;
    font.Classified = true;
}

void TFontManager::SetShowFilters(
    bool serif, bool sansSerif, bool variable, bool fixed, bool thick, bool average, bool thin, bool other)
{
    m_showSerif = serif;
    m_showSansSerif = sansSerif;
    m_showWidthVariable = variable;
    m_showWidthFixed = fixed;
    m_showThick = thick;
    m_showAverage = average;
    m_showThin = thin;
    m_showOther = other;
    ApplyFilter();
}

void TFontManager::SetStyles(bool regular, bool bold, bool italic, bool boldItalic)
{
    m_styles.clear();
    const bool wanted[] = { regular, bold, italic, boldItalic };
    for (int32_t number = 0; number < 4; ++number)
        if (wanted[number])
            m_styles.push_back({ uint8_t(number & 1), uint8_t(number >> 1), number, number });
}

int32_t TFontManager::IndexOfFontFile(const std::string& path) const
{
    std::string key = path;
    if (AsciiLowerCase(FileExtNoDot(path)) == "pfm") {
        std::string withoutExt;
        std::string extension;
        (void)SplitNameExt(path, withoutExt, extension);
        key = path + "|" + withoutExt + ".pfb";
    }
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].RegistrationMode != kFontModeInstalled && m_fonts[i].Source == key)
            return int32_t(i);
    return -1;
}

bool TFontManager::ReleaseFontFile(const std::string& path, int32_t defaultMode)
{
    (void)defaultMode;
    // Both registration modes stand for one registration of this process; a file that was never
    // registered here has nothing to release.
    const int32_t index = IndexOfFontFile(path);
    if (index < 0 || m_fonts[size_t(index)].FontId < 0)
        return false;
    const int id = m_fonts[size_t(index)].FontId;
    if (!QFontDatabase::removeApplicationFont(id))
        return false;
    // Every family of the file goes with its registration.
    const std::string source = m_fonts[size_t(index)].Source;
    std::erase_if(m_fonts,
        [&](const TFMFontRec& font) { return font.RegistrationMode != kFontModeInstalled && font.Source == source; });
    return true;
}

bool TFontManager::RemoveFontFile(const std::string& path, int32_t defaultMode)
{
    const bool released = ReleaseFontFile(path, defaultMode);
    RebuildVisibleList();
    return released;
}

bool TFontManager::RemoveFontFiles(const TStrArray& paths, int32_t defaultMode)
{
    bool any = false;
    for (const std::string& path : paths)
        any = ReleaseFontFile(path, defaultMode) || any;
    RebuildVisibleList();
    return any;
}

void TFontManager::UnregisterFileFonts()
{
    TStrArray sources;
    for (const TFMFontRec& font : m_fonts)
        if (font.RegistrationMode != kFontModeInstalled
            && std::find(sources.begin(), sources.end(), font.Source) == sources.end())
            sources.push_back(font.Source);
    if (!sources.empty())
        (void)RemoveFontFiles(sources, kFontModeSystemWide);
    m_fonts.clear();
    RebuildVisibleList();
}

void TFontManager::DeleteFont(int32_t index, bool unregister)
{
    if (index < 0 || index >= FontCountAll())
        return;
    if (unregister)
        (void)ReleaseFontFile(m_fonts[size_t(index)].Source, m_fonts[size_t(index)].RegistrationMode);
    else
        m_fonts.erase(m_fonts.begin() + index);
    // The visible list holds indexes into the fonts; after a deletion they would name moved or
    // missing records.
    RebuildVisibleList();
}

bool TFontManager::AnySwitchOff() const
{
    return !(m_showWidthFixed && m_showWidthVariable && m_showSerif && m_showSansSerif && m_showOther && m_showThin
        && m_showAverage && m_showThick);
}

void TFontManager::ApplyFilter()
{
    // The text filter on the upper-case names.
    if (m_filter.empty()) {
        for (TFMFontRec& font : m_fonts)
            font.FilterMatch = true;
    } else {
        TStrArray pieces(1);
        for (const char c : m_filter) {
            if (c == ',' || c == ';')
                pieces.emplace_back();
            else
                pieces.back() += c;
        }
        if (pieces.size() == 1) {
            // A single term is taken as typed, blanks included.
            const std::string& piece = pieces[0];
            const bool exclude = piece.size() > 1 && piece[0] == '-';
            const std::string word = exclude ? piece.substr(1) : piece;
            for (TFMFontRec& font : m_fonts)
                font.FilterMatch = Contains(font.SearchName, word) != exclude;
        } else {
            TStrArray included;
            TStrArray excluded;
            for (const std::string& piece : pieces) {
                const std::string word = TrimControlAndSpace(piece);
                if (word.empty())
                    continue;
                if (word.size() > 1 && word[0] == '-')
                    excluded.push_back(word.substr(1));
                else
                    included.push_back(word);
            }
            for (TFMFontRec& font : m_fonts) {
                bool match = included.empty()
                    || std::any_of(included.begin(), included.end(),
                        [&](const std::string& word) { return Contains(font.SearchName, word); });
                if (match)
                    match = std::none_of(excluded.begin(), excluded.end(),
                        [&](const std::string& word) { return Contains(font.SearchName, word); });
                font.FilterMatch = match;
            }
        }
    }
    // The switches, which need the fonts' classes: only then is a font measured.
    if (AnySwitchOff())
        for (TFMFontRec& font : m_fonts) {
            if (!font.FilterMatch)
                continue;
            Classify(font);
            const bool classShown = font.FontClass == kFontClassSerif ? m_showSerif
                : font.FontClass == kFontClassSansSerif               ? m_showSansSerif
                                                                      : m_showOther;
            const bool weightShown = font.LineWeight == kFontWeightThin ? m_showThin
                : font.LineWeight == kFontWeightThick                   ? m_showThick
                                                                        : m_showAverage;
            const bool widthShown = font.FixedWidth ? m_showWidthFixed : m_showWidthVariable;
            font.FilterMatch = classShown && weightShown && widthShown;
        }
    // The visible list follows the new matches.
    RebuildVisibleList();
}

void TFontManager::SortFonts()
{
    std::stable_sort(m_fonts.begin(), m_fonts.end(),
        [](const TFMFontRec& a, const TFMFontRec& b) { return a.SearchName < b.SearchName; });
}

void TFontManager::RefreshSourceVisible()
{
    for (TFMFontRec& font : m_fonts)
        font.SourceVisible = font.RegistrationMode != kFontModeInstalled ? m_visibleFileFonts : m_visibleSystemFonts;
    RebuildVisibleList();
}

void TFontManager::RebuildVisibleList()
{
    m_visible.clear();
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].SourceVisible && m_fonts[i].FilterMatch)
            m_visible.push_back(int32_t(i));
}

} // namespace rs
