// Two classifications of files by their extension, neither looking into the file: eight coarse file
// types that group the entries of an open-file dialog's filter, and the thirteen file categories
// that give every list item its type, with their names in English and in the user's language.
// Extensions are given without the dot and compared after ASCII upper-casing.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The file types of the dialog filter.
enum TFileExtensionFileType : int32_t {
    fileTypeText = 0,
    fileTypeImage = 1,
    fileTypeAudio = 2,
    fileTypeVideo = 3,
    fileTypeDocument = 4,
    fileTypeWebPage = 5,
    fileTypeFont = 6,
    fileTypeOther = 7,
};

struct TFileExtensionFileTypeRec
{
    int32_t FileType = fileTypeOther;
    TStrArray Extensions; // in the order they were given
};
using TFileExtensionFileTypeRecArr = std::vector<TFileExtensionFileTypeRec>;

// The category of a list item, kept in its FileType field.
enum TFileCategory : int32_t {
    fileCategoryFolder = 0,
    fileCategoryText = 1,
    fileCategoryImage = 2,
    fileCategoryAudio = 3,
    fileCategoryVideo = 4,
    fileCategoryDocument = 5,
    fileCategorySpreadsheet = 6,
    fileCategoryWebsite = 7,
    fileCategoryFont = 8,
    fileCategoryExecutable = 9,
    fileCategoryArchive = 10,
    fileCategoryPlaylist = 11,
    fileCategoryOther = 12,
};
inline constexpr int32_t kFileCategoryCount = 13;

// File type 0 to 7; every unknown extension, and the empty one, is fileTypeOther.
[[nodiscard]] int32_t ExtensionToFileType(std::string_view ext);
// One record per file type that occurs, in the order the types first occur, each with its
// extensions in input order. groups is emptied first.
void GroupExtensionsByFileType(const TStrArray& extensions, TFileExtensionFileTypeRecArr& groups);
// One entry of a dialog filter: "Images (*.jpg;*.png)|*.jpg;*.png", or "caption (*.*)|*.*" without
// extensions.
void BuildDialogFilter(std::string_view caption, const TStrArray& extensions, std::string& result);

// Category 1 to 12, never fileCategoryFolder; every unknown extension, and the empty one, is
// fileCategoryOther.
[[nodiscard]] int32_t FileCategoryOfExtension(std::string_view ext);
// The English name; caption is left unchanged for a value outside 0 to 12.
void FileCategoryCaption(int32_t category, bool plural, std::string& caption);
// The name in the loaded language, read from the text table at the moment of the call; the playlist
// names are the same in every language. caption is left unchanged for a value outside 0 to 12.
void FileCategoryCaptionLang(int32_t category, std::string& caption);
void FileCategoryPluralCaptionLang(int32_t category, std::string& caption);

} // namespace rs
