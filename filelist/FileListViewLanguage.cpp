// The file list's texts in the loaded language, apart from its window: column captions, the
// extension filter's category names, the dialog and menu texts and the status words.
#include "filelist/FileListViewLanguage.h"

#include "filelist/FileListViewColumnKinds.h"
#include "filelist/FileListViewCore.h"
#include "filelist/KVLFileExtensions.h"
#include "localisation/SprResGlobal.h"

#include <optional>

namespace rs {

namespace {

    // A column caption in the loaded language; nothing where the kind has none of its own.
    std::optional<std::string> ColumnText(const TFileListViewColumnKind& kind)
    {
        if (kind.FixedCaption != nullptr)
            return kind.FixedCaption;
        if (kind.CaptionId < 0)
            return std::nullopt;
        std::string text = SprText(kind.CaptionId);
        if (kind.SecondCaptionId >= 0)
            text += ' ' + SprText(kind.SecondCaptionId);
        return text;
    }

    void SetStrResTexts(TFileListViewStrRes& r)
    {
        const auto t = [](SprId id) { return SprText(id); };
        r.StrAddFilesDialogTitle = t(438);
        r.StrSearchSubDirs = t(264);
        r.StrSearchFolder = t(440);
        r.StrAddFilesFromFolder = t(445);
        r.StrAddFiles = t(438);
        r.StrOk = t(149);
        r.StrCancel = t(157);
        r.StrYes = t(150);
        r.StrNo = t(151);
        r.StrError = t(7);
        r.StrNote = t(4);
        r.StrDirectoryNotFound = t(139);
        r.StrFileList = t(211);
        r.StrFileLists = t(212);
        r.StrCurrentFolder = t(451);
        r.StrSearchedFiles = t(452);
        r.StrSearchedFolders = t(453);
        r.StrFound = t(454);
        r.StrLastFound = t(455);
        r.StrOpen = t(180);
        r.StrOpenContainingFolder = t(265);
        r.StrCopyToClipboard = t(466);
        r.StrProperties = t(266);
        r.StrRemoveAll = t(45);
        r.StrRemoveSelected = t(52);
        r.StrRemoveNotSelected = t(53);
        r.StrRemoveNonexistentFiles = t(50);
        r.StrRemoveFilesWithStatus = t(47);
        r.StrRemoveFilesWithNotStatus = t(48);
        r.StrImportFileList = t(217);
        r.StrExportFileList = t(218);
        r.StrFilter = t(74);
        r.StrColumns = t(497);
        r.StrColumn = t(496);
        r.StrCategory = t(200);
        r.StrReset = t(98);
        r.StrResetToDefault = t(99);
        r.StrName = t(195);
        r.StrExtension = t(250);
        r.StrInterpretAsRegex = t(89);
        r.StrOptions = t(19);
        r.StrFormat = t(246);
        r.StrMatchCase = t(86);
        r.StrFilterDesMultiCommaSemicolon = t(76);
        r.StrIncludeHiddenFilesAndFolders = t(288);
        r.StrApplyFilterOnlyForFolderSearch = t(289);
        r.StrApplyFilterAlsoForSingleFiles = t(290);
        r.StrFilterChangedQuestion1 = t(291);
        r.StrFilterChangedQuestion2 = t(292);
        r.StrOnlyTextFiles = t(487);
        r.StrUpdateFileListAfterFilterChange = t(78);
        r.StrAlways = t(154);
        r.StrAsk = t(156);
        r.StrNever = t(155);
        r.StrUpdate = t(27);
        r.StrSettings = t(11);
        r.StrApplication = t(59);
        r.StrColors = t(524);
        r.StrDocuments = t(499);
        r.StrImages = t(505);
        r.StrCheckSums = t(293);
        r.StrTextFile = t(485);
        r.StrTextFiles = t(486);
        r.StrVideos = t(628);
        r.StrAudioFiles = t(611);
        r.StrAllFiles = t(506);
        r.StrAttributes = t(276);
        r.StrSearchDialogCaption.clear();
        for (size_t category = 0; category < r.CategoryNames.size(); ++category) {
            FileCategoryCaptionLang(int32_t(category), r.CategoryNames[category]);
            FileCategoryPluralCaptionLang(int32_t(category), r.CategoryNamesPlural[category]);
        }
    }

    TStrArray StatusTextsOfLanguage()
    {
        const std::string error = SprText(7) + " - ";
        std::string notFound = SprText(119);
        std::erase(notFound, '.');
        return { SprText(192), SprText(271), SprText(481), SprText(459), SprText(7), error + notFound,
            error + SprText(113), error + SprText(122), error + SprText(114), error + SprText(115),
            error + SprText(116) };
    }

} // namespace

std::string FileListColumnCategoryText(TFileListViewColumnType columnType)
{
    const auto property = [](SprId id) { return SprText(id) + ' ' + SprText(267); };
    const TFileListViewColumnKind* kind = FileListViewColumnKindOf(columnType);
    switch (kind != nullptr ? kind->Category : flvCatOther) {
    case flvCatFile:
        return SprText(239);
    case flvCatTypeAndSize:
        return SprText(243);
    case flvCatDate:
        return SprText(242);
    case flvCatFolder:
        return SprText(205);
    case flvCatNumbering:
        return SprText(14);
    case flvCatVolume:
        return SprText(258);
    case flvCatText:
        return property(485);
    case flvCatImage:
        return property(504);
    case flvCatAudio:
        return property(612);
    case flvCatVideo:
        return property(627);
    case flvCatDocument:
        return property(498);
    case flvCatAttribute:
        return SprText(274);
    case flvCatCheckSum:
        return SprText(294);
    case flvCatStatus:
        return SprText(199);
    case flvCatCustom:
        return SprText(563);
    case flvCatOther:
        break;
    }
    return SprText(194);
}

bool ApplyFileListLanguage(TFileListViewCore& list)
{
    if (SprTextTable.empty())
        return false;
    // The captions change one by one; the list view's columns are rebuilt once, at the end.
    list.ColumnRebuildSuspended = true;
    for (const TFileListViewColumnKind& kind : FileListViewColumnKinds())
        if (const std::optional<std::string> caption = ColumnText(kind))
            list.SetColumnCaption(kind.Type, 0, *caption);

    TFileExtensionFilterObj& filter = list.FileExtensionFilter();
    filter.StrAllFiles = SprText(506);
    filter.StrFonts = SprText(510);
    filter.StrImages = SprText(505);
    filter.StrTextFiles = SprText(486);
    filter.StrDocuments = SprText(499);
    filter.StrFiles = SprText(10);

    SetStrResTexts(list.StrRes);
    list.StatusTexts = StatusTextsOfLanguage();

    list.ColumnRebuildSuspended = false;
    list.RebuildColumns(true, false, false);
    return true;
}

} // namespace rs
