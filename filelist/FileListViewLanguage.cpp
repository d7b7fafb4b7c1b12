// The file list's texts in the loaded language, apart from its window: column captions, the
// extension filter's category names, the dialog and menu texts and the status words.
#include "filelist/FileListViewLanguage.h"

#include "filelist/FileListViewCore.h"
#include "filelist/KVLFileExtensions.h"
#include "localisation/SprIds.h"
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

    const TColumnText kColumnTexts[] = { { flvColName, kSprName }, { flvColExt, kSprFormat }, { flvColType, kSprType },
        { flvColSize, kSprSize }, { flvColDate, kSprDate }, { flvColPath, kSprPath }, { flvColFolder, kSprFolder },
        { flvColNumbering, kSprNumber578 }, { flvColFileCountDirect, kSprFiles, kSprDirect },
        { flvColFolderCountDirect, kSprFolders, kSprDirect }, { flvColFileCountAll, kSprFileCount },
        { flvColFolderCountAll, kSprFolderCount }, { flvColPathLength, kSprPathLength },
        { flvColFolderLevel, kSprFolderLevel }, { flvColFolderDeepness, kSprDeepness },
        { flvColVolumeName, kSprVolumeName }, { flvColDateModified, kSprModified },
        { flvColDateAccessed, kSprAccessed }, { flvColDateCreated, kSprCreated }, { flvColTextEncoding, kSprEncoding },
        { flvColTextBOM, -1, -1, "BOM" }, { flvColTextEncodingWithBOM, kSprEncoding },
        { flvColTextLineBreakType, kSprLineBreak }, { flvColTextLineCount, kSprLines },
        { flvColTextCharCount, kSprCharacters }, { flvColTextWordCount, kSprWords }, { flvColImageWidth, kSprWidth },
        { flvColImageHeight, kSprHeight }, { flvColImageAspectRatio, kSprAspectRatio },
        { flvColImageColorDepth, kSprColorDepth }, { flvColImageResHoriz, kSprHorizontalResolution },
        { flvColImageResVert, kSprVerticalResolution }, { flvColImageImgCount, kSprImageCount },
        { flvColAudioArtist, kSprArtist }, { flvColAudioTitle, kSprTitle }, { flvColAudioAlbum, kSprAlbum },
        { flvColAudioTrack, kSprTrack }, { flvColAudioDiscNumber, kSprDiscNumber },
        { flvColAudioDuration, kSprDuration }, { flvColAudioYear, kSprYear }, { flvColAudioGenre, kSprGenre },
        { flvColAudioComment, kSprComment }, { flvColAudioSampleRate, kSprSampleRate },
        { flvColAudioBitRate, kSprBitRate }, { flvColAudioChannels, kSprChannels }, { flvColVideoWidth, kSprWidth },
        { flvColVideoHeight, kSprHeight }, { flvColVideoAspectRatio, kSprAspectRatio },
        { flvColVideoDuration, kSprDuration }, { flvColVideoFPS, -1, -1, "FPS" }, { flvColDocumentAuthor, kSprAuthor },
        { flvColDocumentTitle, kSprTitle }, { flvColDocumentPageCount, kSprNumberOfPages },
        { flvColAttributeHidden, kSprHidden }, { flvColAttributeReadOnly, kSprReadOnly },
        { flvColAttributeRating, kSprRating }, { flvColAttributeLink, kSprLink }, { flvColCheckSumMD5, -1, -1, "MD5" },
        { flvColCheckSumCRC32, -1, -1, "CRC32" }, { flvColCheckSumCRC32B, -1, -1, "CRC32B" },
        { flvColCheckSumSHA1, -1, -1, "SHA1" }, { flvColCheckSumSHA2_224, -1, -1, "SHA224" },
        { flvColCheckSumSHA2_256, -1, -1, "SHA256" }, { flvColCheckSumSHA2_384, -1, -1, "SHA384" },
        { flvColCheckSumSHA2_512, -1, -1, "SHA512" }, { flvColCombinedWidth, kSprWidth },
        { flvColCombinedHeight, kSprHeight }, { flvColCombinedAspectRatio, kSprAspectRatio },
        { flvColCombinedDuration, kSprDuration }, { flvColStatus, kSprStatus } };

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
        r.StrAddFilesDialogTitle = t(kSprAddFiles);
        r.StrSearchSubDirs = t(kSprSearchSubfolders);
        r.StrSearchFolder = t(kSprSearchFolder);
        r.StrAddFilesFromFolder = t(kSprAddFilesFromFolder);
        r.StrAddFiles = t(kSprAddFiles);
        r.StrOk = t(kSprOK);
        r.StrCancel = t(kSprCancel);
        r.StrYes = t(kSprYes);
        r.StrNo = t(kSprNo);
        r.StrError = t(kSprError);
        r.StrNote = t(kSprNote);
        r.StrDirectoryNotFound = t(kSprDirectoryNotFound);
        r.StrFileList = t(kSprFileList);
        r.StrFileLists = t(kSprFileLists);
        r.StrCurrentFolder = t(kSprCurrentFolder);
        r.StrSearchedFiles = t(kSprSearchedFiles);
        r.StrSearchedFolders = t(kSprSearchedFolders);
        r.StrFound = t(kSprFound);
        r.StrLastFound = t(kSprLastFound);
        r.StrOpen = t(kSprOpen);
        r.StrOpenContainingFolder = t(kSprOpenContainingFolder);
        r.StrCopyToClipboard = t(kSprCopyToClipboard);
        r.StrProperties = t(kSprProperties);
        r.StrRemoveAll = t(kSprRemoveAllFiles);
        r.StrRemoveSelected = t(kSprRemoveSelectedFiles);
        r.StrRemoveNotSelected = t(kSprRemoveNotSelectedFiles);
        r.StrRemoveNonexistentFiles = t(kSprRemoveNonexistentFiles);
        r.StrRemoveFilesWithStatus = t(kSprRemoveFilesWithThisStatus);
        r.StrRemoveFilesWithNotStatus = t(kSprRemoveFilesWithOtherStatusThan);
        r.StrImportFileList = t(kSprImportFileList);
        r.StrExportFileList = t(kSprExportFileList);
        r.StrFilter = t(kSprFilter);
        r.StrColumns = t(kSprColumns);
        r.StrColumn = t(kSprColumn);
        r.StrCategory = t(kSprCategory);
        r.StrReset = t(kSprReset);
        r.StrResetToDefault = t(kSprResetToDefault);
        r.StrName = t(kSprName);
        r.StrExtension = t(kSprExtension);
        r.StrInterpretAsRegex = t(kSprInterpretAsRegularExpression);
        r.StrOptions = t(kSprOptions);
        r.StrFormat = t(kSprFormat);
        r.StrMatchCase = t(kSprMatchCase);
        r.StrFilterDesMultiCommaSemicolon = t(kSprMultipleTermsCanBeSeparatedBy);
        r.StrIncludeHiddenFilesAndFolders = t(kSprIncludeHiddenFilesAndFolders);
        r.StrApplyFilterOnlyForFolderSearch = t(kSprApplyFilterOnlyWhenSearchingFolders);
        r.StrApplyFilterAlsoForSingleFiles = t(kSprApplyFilterAlsoWhenAddingSingle);
        r.StrFilterChangedQuestion1 = t(kSprYourFileListContainsFilesNot);
        r.StrFilterChangedQuestion2 = t(kSprDoYouWantToRemoveThose);
        r.StrOnlyTextFiles = t(kSprOnlyTextFiles);
        r.StrUpdateFileListAfterFilterChange = t(kSprUpdateFileListAfterFilterChange);
        r.StrAlways = t(kSprAlways);
        r.StrAsk = t(kSprAsk);
        r.StrNever = t(kSprNever);
        r.StrUpdate = t(kSprUpdate);
        r.StrSettings = t(kSprSettings);
        r.StrApplication = t(kSprApplication);
        r.StrColors = t(kSprColors);
        r.StrDocuments = t(kSprDocuments);
        r.StrImages = t(kSprImages);
        r.StrCheckSums = t(kSprCheckSums);
        r.StrTextFile = t(kSprTextFile);
        r.StrTextFiles = t(kSprTextFiles);
        r.StrVideos = t(kSprVideos);
        r.StrAudioFiles = t(kSprAudioFiles);
        r.StrAllFiles = t(kSprAllFiles);
        r.StrAttributes = t(kSprAttributes);
        r.StrSearchDialogCaption.clear();
        for (size_t category = 0; category < r.CategoryNames.size(); ++category) {
            FileCategoryCaptionLang(int32_t(category), r.CategoryNames[category]);
            FileCategoryPluralCaptionLang(int32_t(category), r.CategoryNamesPlural[category]);
        }
    }

    TStrArray StatusTextsOfLanguage()
    {
        const std::string error = SprText(kSprError) + " - ";
        std::string notFound = SprText(kSprFileNotFound);
        std::erase(notFound, '.');
        return { SprText(kSprNew), SprText(kSprModified), SprText(kSprNotModified), SprText(kSprProcessed),
            SprText(kSprError), error + notFound, error + SprText(kSprInvalidFilename),
            error + SprText(kSprFileAlreadyExists), error + SprText(kSprLoadingFailed),
            error + SprText(kSprProcessingFailed), error + SprText(kSprSavingFailed) };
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
    filter.StrAllFiles = SprText(kSprAllFiles);
    filter.StrFonts = SprText(kSprFonts);
    filter.StrImages = SprText(kSprImages);
    filter.StrTextFiles = SprText(kSprTextFiles);
    filter.StrDocuments = SprText(kSprDocuments);
    filter.StrFiles = SprText(kSprFiles);

    SetStrResTexts(list.StrRes);
    list.StatusTexts = StatusTextsOfLanguage();

    list.ColumnRebuildSuspended = false;
    list.RebuildColumns(true, false, false);
    return true;
}

} // namespace rs
