// The file list's texts in the loaded language, apart from its window: column captions, the
// extension filter's category names, the dialog and menu texts and the status words.
#include "filelist/FileListViewLanguage.h"

#include "filelist/FileListViewCore.h"
#include "filelist/KVLFileExtensions.h"
#include "localisation/SprResGlobal.h"

namespace rs {

namespace {

    // A column caption: a text id, or a text that is the same in every language. A second id is
    // joined with a blank.
    struct TColumnText
    {
        TFileListViewColumnType Kind;
        SprId Id;
        SprId SecondId = -1;
        const char* Fixed = nullptr;
    };

    const TColumnText kColumnTexts[] = { { flvColName, 195 }, { flvColExt, 246 }, { flvColType, 196 },
        { flvColSize, 198 }, { flvColDate, 91 }, { flvColPath, 201 }, { flvColFolder, 205 }, { flvColNumbering, 578 },
        { flvColFileCountDirect, 10, 314 }, { flvColFolderCountDirect, 207, 314 }, { flvColFileCountAll, 252 },
        { flvColFolderCountAll, 253 }, { flvColPathLength, 254 }, { flvColFolderLevel, 255 },
        { flvColFolderDeepness, 256 }, { flvColVolumeName, 259 }, { flvColDateModified, 271 },
        { flvColDateAccessed, 272 }, { flvColDateCreated, 270 }, { flvColTextEncoding, 247 },
        { flvColTextBOM, -1, -1, "BOM" }, { flvColTextEncodingWithBOM, 247 }, { flvColTextLineBreakType, 104 },
        { flvColTextLineCount, 108 }, { flvColTextCharCount, 337 }, { flvColTextWordCount, 340 },
        { flvColImageWidth, 549 }, { flvColImageHeight, 550 }, { flvColImageAspectRatio, 551 },
        { flvColImageColorDepth, 557 }, { flvColImageResHoriz, 559 }, { flvColImageResVert, 560 },
        { flvColImageImgCount, 561 }, { flvColAudioArtist, 614 }, { flvColAudioTitle, 615 }, { flvColAudioAlbum, 616 },
        { flvColAudioTrack, 617 }, { flvColAudioDiscNumber, 618 }, { flvColAudioDuration, 619 },
        { flvColAudioYear, 408 }, { flvColAudioGenre, 620 }, { flvColAudioComment, 621 },
        { flvColAudioSampleRate, 622 }, { flvColAudioBitRate, 623 }, { flvColAudioChannels, 624 },
        { flvColVideoWidth, 549 }, { flvColVideoHeight, 550 }, { flvColVideoAspectRatio, 551 },
        { flvColVideoDuration, 619 }, { flvColVideoFPS, -1, -1, "FPS" }, { flvColDocumentAuthor, 630 },
        { flvColDocumentTitle, 615 }, { flvColDocumentPageCount, 543 }, { flvColAttributeHidden, 280 },
        { flvColAttributeReadOnly, 278 }, { flvColAttributeRating, 285 }, { flvColAttributeLink, 491 },
        { flvColCheckSumMD5, -1, -1, "MD5" }, { flvColCheckSumCRC32, -1, -1, "CRC32" },
        { flvColCheckSumCRC32B, -1, -1, "CRC32B" }, { flvColCheckSumSHA1, -1, -1, "SHA1" },
        { flvColCheckSumSHA2_224, -1, -1, "SHA224" }, { flvColCheckSumSHA2_256, -1, -1, "SHA256" },
        { flvColCheckSumSHA2_384, -1, -1, "SHA384" }, { flvColCheckSumSHA2_512, -1, -1, "SHA512" },
        { flvColCombinedWidth, 549 }, { flvColCombinedHeight, 550 }, { flvColCombinedAspectRatio, 551 },
        { flvColCombinedDuration, 619 }, { flvColStatus, 199 } };

    std::string ColumnText(const TColumnText& entry)
    {
        if (entry.Fixed != nullptr)
            return entry.Fixed;
        std::string text = SprText(entry.Id);
        if (entry.SecondId >= 0)
            text += ' ' + SprText(entry.SecondId);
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

bool ApplyFileListLanguage(TFileListViewCore& list)
{
    if (SprTextTable.empty())
        return false;
    // The captions change one by one; the list view's columns are rebuilt once, at the end.
    list.ColumnRebuildSuspended = true;
    for (const TColumnText& entry : kColumnTexts)
        list.SetColumnCaption(entry.Kind, 0, ColumnText(entry));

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
