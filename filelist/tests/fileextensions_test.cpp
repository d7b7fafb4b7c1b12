// The two classifications by extension: the dialog's file types with their filter entries, and the
// list's file categories with their names in English and in the loaded language.
#include "filelist/KVLFileExtensions.h"

#include "localisation/SprResGlobal.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace rs {
namespace {

    // Each of the 100 extensions must give its own category in upper case and in lower case alike.
    // The map is keyed by category, so an extension listed under two categories is caught by the
    // shared set below, not by the map.
    TEST(FileCategoryOfExtension, EveryListedExtensionHasExactlyItsCategory)
    {
        // Written out independently of the implementation's table: 100 extensions, none twice.
        const std::map<int32_t, std::vector<std::string>> expected {
            { fileCategoryText, { "TXT" } },
            { fileCategoryImage,
                { "BMP", "CUR", "DIB", "GIF", "ICNS", "ICO", "JFIF", "JIF", "JPE", "JPEG", "JPG", "PAM", "PBM", "PDD",
                    "PGM", "PNG", "PNM", "PPM", "PSD", "SVG", "TGA", "TIF", "TIFF" } },
            { fileCategoryAudio,
                { "AAC", "AC3", "AIFF", "AMR", "APE", "AU", "BWF", "FLAC", "M4A", "MID", "MKA", "MP3", "OGG", "OPUS",
                    "RA", "SPX", "VOC", "WAV", "WAVE", "WMA", "WV" } },
            { fileCategoryVideo,
                { "AVI", "F4V", "FLV", "M2TS", "M4V", "MKV", "MOV", "MP4", "MPEG", "MPG", "OGV", "QT", "TS", "WEBM",
                    "WMV" } },
            { fileCategoryDocument, { "DOC", "DOCX", "ODT", "PDF", "RTF" } },
            { fileCategorySpreadsheet, { "ODS", "XLSX", "XLX" } },
            { fileCategoryWebsite, { "HTM", "HTML" } },
            { fileCategoryFont,
                { "AFM", "DFONT", "FNT", "FON", "FOT", "MMM", "OTF", "PFA", "PFB", "PFM", "TTC", "TTF" } },
            { fileCategoryExecutable, { "APP", "BAT", "EXE", "JAR", "SH" } },
            { fileCategoryArchive, { "7Z", "GZ", "ISO", "RAR", "TAR", "ZIP" } },
            { fileCategoryPlaylist, { "ASX", "EMP", "M3U", "M3U8", "PLS", "WPL", "XSPF" } },
        };
        // seen is shared across all categories, so insert(...).second is false for any name met a
        // second time, whichever category it first came under.
        std::set<std::string> seen;
        for (const auto& [category, extensions] : expected) {
            for (const std::string& ext : extensions) {
                EXPECT_TRUE(seen.insert(ext).second) << ext << " listed twice";
                EXPECT_EQ(FileCategoryOfExtension(ext), category) << ext;
                // The lower-case copy checks that the lookup does not depend on case. Each byte
                // goes through unsigned char first, because std::tolower on a negative char value
                // is undefined.
                std::string lower = ext;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(FileCategoryOfExtension(lower), category) << lower;
            }
        }
        // Ties the table to its stated size: 1+23+21+15+5+3+2+12+5+6+7 = 100. Adding an extension
        // above without raising this count fails here.
        EXPECT_EQ(seen.size(), 100u);
    }

    // Only a whole, exact name gets a category. "xlsx" hits but "xls" misses, and longer names
    // that start with a known one ("TXTX", "TIFFS", "JPEG2000") all fall to fileCategoryOther.
    TEST(FileCategoryOfExtension, UnknownEmptyAndNearMissesAreOther)
    {
        // The std::string member lets a case hold an embedded NUL; the three-byte "TX\0" would be
        // cut to "TX" if built from a plain C string.
        const struct
        {
            std::string ext;
            int32_t category;
        } cases[] = {
            { "xlsx", fileCategorySpreadsheet },
            { "xls", fileCategoryOther },
            { "", fileCategoryOther },
            { ".txt", fileCategoryOther }, // the dot is not part of an extension
            { "TXTX", fileCategoryOther },
            { "TIFFS", fileCategoryOther },
            { "JPEG2000", fileCategoryOther },
            { std::string("TX\0", 3), fileCategoryOther },
            { "\xC3\xA4", fileCategoryOther },
        };
        // testing::Hex prints the raw bytes, so a failing case with a NUL or a non-ASCII byte
        // shows what was passed.
        for (const auto& c : cases)
            EXPECT_EQ(FileCategoryOfExtension(c.ext), c.category) << testing::Hex(c.ext);
    }

    // The file type is coarser than the category. "PDF" is a document category but gives
    // fileTypeOther, and "M4A" is an audio category but gives fileTypeOther while "mp3" gives
    // fileTypeAudio. "Jpg" and "mpeg" show the name is upper-cased before the lookup.
    TEST(ExtensionToFileType, GivesTheCoarseTypeAfterAsciiUpperCasing)
    {
        const struct
        {
            const char* ext;
            int32_t type;
        } cases[] = {
            { "TXT", fileTypeText },
            { "PDF", fileTypeOther }, // a document category, but no document file type
            { "mp3", fileTypeAudio },
            { "Jpg", fileTypeImage },
            { "mpeg", fileTypeVideo },
            { "docx", fileTypeDocument },
            { "html", fileTypeWebPage },
            { "dfont", fileTypeFont },
            { "M4A", fileTypeOther },
            { "", fileTypeOther },
        };
        for (const auto& c : cases)
            EXPECT_EQ(ExtensionToFileType(c.ext), c.type) << c.ext;
    }

    TEST(GroupExtensionsByFileType, GroupsInOrderOfFirstOccurrence)
    {
        // The stale font group shows that the call replaces the array instead of appending to it.
        TFileExtensionFileTypeRecArr groups { { fileTypeFont, { "left over" } } };
        // Trace: TXT opens a text group, JPG an image group and CSV an other group. PNG then joins
        // the image group and INI the other group, so groups follow first occurrence and
        // extensions keep input order.
        GroupExtensionsByFileType({ "TXT", "JPG", "CSV", "PNG", "INI" }, groups);
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_EQ(groups[0].FileType, fileTypeText);
        EXPECT_EQ(groups[0].Extensions, TStrArray({ "TXT" }));
        EXPECT_EQ(groups[1].FileType, fileTypeImage);
        EXPECT_EQ(groups[1].Extensions, TStrArray({ "JPG", "PNG" }));
        EXPECT_EQ(groups[2].FileType, fileTypeOther);
        EXPECT_EQ(groups[2].Extensions, TStrArray({ "CSV", "INI" }));

        // An empty input leaves no groups at all.
        GroupExtensionsByFileType({}, groups);
        EXPECT_TRUE(groups.empty());
    }

    // Each extension is lower-cased and prefixed with "*.", and the patterns are joined with ";".
    // The joined list appears once in parentheses in the caption and once after the "|". An empty
    // list gives "*.*".
    TEST(BuildDialogFilter, ListsLowerCasePatternsTwice)
    {
        const struct
        {
            const char* caption;
            TStrArray extensions;
            const char* expected;
        } cases[] = {
            { "Images", { "JPG", "PNG" }, "Images (*.jpg;*.png)|*.jpg;*.png" },
            { "Files", {}, "Files (*.*)|*.*" },
            { "Text Files", { "TXT" }, "Text Files (*.txt)|*.txt" },
        };
        for (const auto& c : cases) {
            // Starting from "old" shows the result is overwritten, not appended to.
            std::string result = "old";
            BuildDialogFilter(c.caption, c.extensions, result);
            EXPECT_EQ(result, c.expected) << c.caption;
        }
    }

    // Categories outside the handled range (13 and -1 here) leave the out string untouched, so a
    // caller must preset any fallback text. Only the plural form adds an "s"
    // ("Website"/"Websites").
    TEST(FileCategoryCaption, GivesEnglishNamesAndLeavesUnknownValuesAlone)
    {
        const struct
        {
            int32_t category;
            bool plural;
            const char* expected;
        } cases[] = {
            { 0, false, "Folder" },
            { 1, true, "Text Files" },
            { 7, false, "Website" },
            { 7, true, "Websites" },
            { 11, true, "Playlists" },
            { 12, false, "Other" },
            { 12, true, "Others" },
            { 13, false, "unchanged" },
            { -1, true, "unchanged" },
        };
        for (const auto& c : cases) {
            std::string caption = "unchanged";
            FileCategoryCaption(c.category, c.plural, caption);
            EXPECT_EQ(caption, c.expected) << c.category << (c.plural ? " plural" : "");
        }
    }

    // The language-based captions differ from FileCategoryCaption: category 7 is "Web Page" rather
    // than "Website", and category 12 is "Others" in both forms.
    TEST(FileCategoryCaptionLang, ReadsTheLoadedLanguageWithFixedPlaylistNames)
    {
        SetSprLanguage(kLanguageIdEN);
        const struct
        {
            int32_t category;
            const char* singular;
            const char* plural;
        } cases[] = {
            { 0, "Folder", "Folders" },
            { 7, "Web Page", "Web Pages" },
            { 11, "Playlist", "Playlists" },
            { 12, "Others", "Others" },
        };
        for (const auto& c : cases) {
            std::string singular;
            std::string plural;
            FileCategoryCaptionLang(c.category, singular);
            FileCategoryPluralCaptionLang(c.category, plural);
            EXPECT_EQ(singular, c.singular) << c.category;
            EXPECT_EQ(plural, c.plural) << c.category;
        }
        // Out-of-range categories leave the string untouched for both the singular and the plural
        // call.
        std::string caption = "unchanged";
        FileCategoryCaptionLang(13, caption);
        FileCategoryPluralCaptionLang(-5, caption);
        EXPECT_EQ(caption, "unchanged");

        // Under German, only the playlist plural is pinned, to the fixed "Playlists"; the singular
        // caption is only required to be non-empty.
        SetSprLanguage(kLanguageIdDE);
        std::string german;
        FileCategoryPluralCaptionLang(11, german);
        EXPECT_EQ(german, "Playlists");
        FileCategoryCaptionLang(0, german);
        EXPECT_FALSE(german.empty());
        // The loaded language is global state, so English is restored for the tests that run after
        // this one.
        SetSprLanguage(kLanguageIdEN);
    }

} // namespace
} // namespace rs
