// The extension tables of the two classifications and the dialog filter entries. Each table is read
// through a map built once on first use; no extension occurs twice in a table, so the order in which
// the tables list them does not matter.
#include "filelist/KVLFileExtensions.h"

#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace rs {

namespace {

    // Pairs one classification value with all of its extensions in a single string, so that a
    // table reads as one line per group; buildMap splits the string.
    struct TExtensionGroup
    {
        int32_t value;
        // Lookups upper-case only ASCII a to z, so an entry written in lower case here could never
        // be found.
        std::string_view extensions; // blank-separated, upper case
    };

    // The coarser classification, read by ExtensionToFileType; an extension not listed here gives
    // fileTypeOther even where the category table below knows it, such as MKV or ZIP.
    constexpr std::array kFileTypeGroups {
        TExtensionGroup { fileTypeText, "TXT" },
        TExtensionGroup { fileTypeImage, "BMP GIF ICNS ICO JPEG JPG PNG PSD SVG TIF TIFF" },
        TExtensionGroup { fileTypeAudio, "FLAC MP3 OGG WMA" },
        TExtensionGroup { fileTypeVideo, "AVI FLV MP4 MPEG" },
        TExtensionGroup { fileTypeDocument, "DOC DOCX ODT RTF" },
        TExtensionGroup { fileTypeWebPage, "HTM HTML" },
        TExtensionGroup { fileTypeFont, "AFM DFONT FNT FON FOT MMM OTF PFA PFB PFM TTC TTF" },
    };

    constexpr std::array kCategoryGroups {
        TExtensionGroup { fileCategoryText, "TXT" },
        TExtensionGroup { fileCategoryImage,
            "BMP CUR DIB GIF ICNS ICO JFIF JIF JPE JPEG JPG PAM PBM PDD PGM PNG PNM PPM PSD SVG TGA TIF TIFF" },
        TExtensionGroup {
            fileCategoryAudio, "AAC AC3 AIFF AMR APE AU BWF FLAC M4A MID MKA MP3 OGG OPUS RA SPX VOC WAV WAVE WMA WV" },
        TExtensionGroup { fileCategoryVideo, "AVI F4V FLV M2TS M4V MKV MOV MP4 MPEG MPG OGV QT TS WEBM WMV" },
        TExtensionGroup { fileCategoryDocument, "DOC DOCX ODT PDF RTF" },
        // XLX, not XLS: the list has always sorted XLS files under Other.
        TExtensionGroup { fileCategorySpreadsheet, "ODS XLSX XLX" },
        TExtensionGroup { fileCategoryWebsite, "HTM HTML" },
        TExtensionGroup { fileCategoryFont, "AFM DFONT FNT FON FOT MMM OTF PFA PFB PFM TTC TTF" },
        TExtensionGroup { fileCategoryExecutable, "APP BAT EXE JAR SH" },
        TExtensionGroup { fileCategoryArchive, "7Z GZ ISO RAR TAR ZIP" },
        TExtensionGroup { fileCategoryPlaylist, "ASX EMP M3U M3U8 PLS WPL XSPF" },
    };

    using TExtensionMap = std::unordered_map<std::string_view, int32_t>;

    // Splits each group at single blanks, so "FLAC MP3" yields "FLAC", then "MP3" once find
    // returns npos and substr takes the rest. The keys are views into the string literals of the
    // constexpr tables, which last for the whole program. emplace keeps the first value for a key,
    // so a repeated extension would keep its earlier group.
    template <size_t N> TExtensionMap buildMap(const std::array<TExtensionGroup, N>& groups)
    {
        TExtensionMap map;
        for (const TExtensionGroup& group : groups) {
            std::string_view rest = group.extensions;
            while (!rest.empty()) {
                const size_t blank = rest.find(' ');
                map.emplace(rest.substr(0, blank), group.value);
                rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
            }
        }
        return map;
    }

    // The longest extension of either table; a longer one cannot be in them.
    constexpr size_t kLongestExtension = 5;

    // The length test comes before the copy, so the fixed buffer of kLongestExtension bytes cannot
    // be overrun. For example, "jpg" becomes "JPG" and is found. "jpeg2" is five bytes, is copied
    // and is not found, so it gives otherwise. Bytes outside a to z pass unchanged.
    int32_t lookUp(const TExtensionMap& map, std::string_view ext, int32_t otherwise)
    {
        if (ext.empty() || ext.size() > kLongestExtension)
            return otherwise;
        // No terminator is needed: the view below is built with an explicit length.
        char upper[kLongestExtension];
        for (size_t i = 0; i < ext.size(); ++i) {
            const char c = ext[i];
            upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        const auto found = map.find(std::string_view(upper, ext.size()));
        return found == map.end() ? otherwise : found->second;
    }

    struct TCategoryNames
    {
        std::string_view singular;
        std::string_view plural;
        SprId singularId; // -1: the name is the same in every language
        SprId pluralId;
    };

    // Indexed by category number, so the rows must follow the category numbering, with Folder at
    // 0.
    constexpr std::array<TCategoryNames, kFileCategoryCount> kCategoryNames { {
        { "Folder", "Folders", kSprFolder, kSprFolders },
        { "Text", "Text Files", kSprText, kSprTextFiles },
        { "Image", "Images", kSprImage, kSprImages },
        { "Audio", "Audio Files", kSprAudio, kSprAudioFiles },
        { "Video", "Videos", kSprVideo, kSprVideos },
        { "Document", "Documents", kSprDocument, kSprDocuments },
        { "Spreadsheet", "Spreadsheets", kSprSpreadsheet, kSprSpreadsheets },
        { "Website", "Websites", kSprWebPage, kSprWebPages },
        { "Font", "Fonts", kSprFont, kSprFonts },
        { "Executable", "Executables", kSprExecutable, kSprExecutables },
        { "Archive", "Archives", kSprArchive, kSprArchives },
        { "Playlist", "Playlists", -1, -1 },
        { "Other", "Others", kSprOthers, kSprOthers },
    } };

    bool validCategory(int32_t category) { return category >= 0 && category < kFileCategoryCount; }

    // An out-of-range category leaves caption as it was. A negative id takes the English name
    // directly; otherwise the name comes from the loaded text table.
    void langCaption(int32_t category, bool plural, std::string& caption)
    {
        if (!validCategory(category))
            return;
        const TCategoryNames& names = kCategoryNames[static_cast<size_t>(category)];
        const SprId id = plural ? names.pluralId : names.singularId;
        if (id < 0) {
            caption = plural ? names.plural : names.singular;
            return;
        }
        // A table not loaded yet holds no text for the id.
        caption = static_cast<size_t>(id) < SprTextTable.size() ? SprTextTable[static_cast<size_t>(id)] : std::string();
    }

} // namespace

int32_t ExtensionToFileType(std::string_view ext)
{
    // A function-local static is built on the first call only, and C++ makes that first
    // initialisation happen once even under concurrent calls.
    static const TExtensionMap map = buildMap(kFileTypeGroups);
    return lookUp(map, ext, fileTypeOther);
}

// Groups appear in the order their type first occurs in extensions, and each group keeps its
// extensions in input order, duplicates included. The search is linear over the groups, which
// number at most the count of file types.
void GroupExtensionsByFileType(const TStrArray& extensions, TFileExtensionFileTypeRecArr& groups)
{
    groups.clear();
    for (const std::string& ext : extensions) {
        const int32_t type = ExtensionToFileType(ext);
        auto group = std::find_if(
            groups.begin(), groups.end(), [&](const TFileExtensionFileTypeRec& rec) { return rec.FileType == type; });
        if (group == groups.end()) {
            groups.push_back({ type, {} });
            group = groups.end() - 1;
        }
        group->Extensions.push_back(ext);
    }
}

// For example, "Images" with {"PNG", "JPG"} gives "Images (*.png;*.jpg)|*.png;*.jpg", and with no
// extensions it gives "Images (*.*)|*.*". Only A to Z are lower-cased, so other bytes keep their
// case. Any earlier content of result is replaced.
void BuildDialogFilter(std::string_view caption, const TStrArray& extensions, std::string& result)
{
    result.assign(caption);
    if (extensions.empty()) {
        result += " (*.*)|*.*";
        return;
    }
    std::string patterns;
    for (const std::string& ext : extensions) {
        if (!patterns.empty())
            patterns += ';';
        patterns += "*.";
        for (const char c : ext)
            patterns += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    result += " (";
    result += patterns;
    result += ")|";
    result += patterns;
}

int32_t FileCategoryOfExtension(std::string_view ext)
{
    static const TExtensionMap map = buildMap(kCategoryGroups);
    return lookUp(map, ext, fileCategoryOther);
}

// Always the English names; an invalid category leaves caption unchanged, as in the language-aware
// versions below.
void FileCategoryCaption(int32_t category, bool plural, std::string& caption)
{
    if (!validCategory(category))
        return;
    const TCategoryNames& names = kCategoryNames[static_cast<size_t>(category)];
    caption = plural ? names.plural : names.singular;
}

// Same as FileCategoryCaption, but the name comes from the loaded text table; it is empty when the
// table does not hold the id yet.
void FileCategoryCaptionLang(int32_t category, std::string& caption) { langCaption(category, false, caption); }

void FileCategoryPluralCaptionLang(int32_t category, std::string& caption) { langCaption(category, true, caption); }

} // namespace rs
