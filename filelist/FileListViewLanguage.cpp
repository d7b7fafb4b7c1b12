// The file list's texts in the loaded language, apart from its window: column captions, the
// extension filter's category names, the dialog and menu texts and the status words.
#include "filelist/FileListViewLanguage.h"

#include "filelist/FileListViewColumnKinds.h"
#include "filelist/FileListViewCore.h"
#include "filelist/KVLFileExtensions.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

#include <optional>

namespace rs {

namespace {

    // A column caption in the loaded language; nothing where the kind has none of its own.
    std::optional<std::string> ColumnText(const TFileListViewColumnKind& kind)
    {
        // A fixed caption is returned as it stands, untranslated, even when the kind also carries
        // a CaptionId.
        if (kind.FixedCaption != nullptr)
            return kind.FixedCaption;
        // A negative id means the kind has no text of its own. The empty result makes
        // ApplyFileListLanguage leave that column's current caption as it is.
        if (kind.CaptionId < 0)
            return std::nullopt;
        std::string text = SprText(kind.CaptionId);
        // A non-negative second id adds a second text after one space. For example, texts "Audio"
        // and "Bitrate" give the caption "Audio Bitrate".
        if (kind.SecondCaptionId >= 0)
            text += ' ' + SprText(kind.SecondCaptionId);
        return text;
    }

    // Fills each text field of the list's string resources from the loaded language. Some ids feed
    // two fields: kSprAddFiles gives both the dialog title and the command text.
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
        // The search dialog caption is emptied here, not given a translated text.
        r.StrSearchDialogCaption.clear();
        // CategoryNamesPlural is indexed with the same counter as CategoryNames, so it must hold
        // at least as many slots. Both are filled per category index.
        for (size_t category = 0; category < r.CategoryNames.size(); ++category) {
            FileCategoryCaptionLang(int32_t(category), r.CategoryNames[category]);
            FileCategoryPluralCaptionLang(int32_t(category), r.CategoryNamesPlural[category]);
        }
    }

    // Builds eleven status words in a fixed order: four plain states, the bare error text, then
    // six error reasons. Each reason carries the error prefix.
    TStrArray StatusTextsOfLanguage()
    {
        // With an error text of "Error", the prefix becomes "Error - ", and each reason below is
        // appended to it.
        const std::string error = SprText(kSprError) + " - ";
        std::string notFound = SprText(kSprFileNotFound);
        // Every period is removed from the not-found text. "File not found." becomes "File not
        // found" before it joins the prefix.
        std::erase(notFound, '.');
        return { SprText(kSprNew), SprText(kSprModified), SprText(kSprNotModified), SprText(kSprProcessed),
            SprText(kSprError), error + notFound, error + SprText(kSprInvalidFilename),
            error + SprText(kSprFileAlreadyExists), error + SprText(kSprLoadingFailed),
            error + SprText(kSprProcessingFailed), error + SprText(kSprSavingFailed) };
    }

} // namespace

// A column type with no known kind is treated as flvCatOther. It therefore gets the unknown text,
// like any category value not listed in the switch.
std::string FileListColumnCategoryText(TFileListViewColumnType columnType)
{
    // Media groups read as the file kind's text followed by the property word. For example,
    // kSprImage gives "Image Property" when those are the two texts.
    const auto property = [](SprId id) { return SprText(id) + ' ' + SprText(kSprProperty); };
    const TFileListViewColumnKind* kind = FileListViewColumnKindOf(columnType);
    switch (kind != nullptr ? kind->Category : flvCatOther) {
    case flvCatFile:
        return SprText(kSprFileName);
    case flvCatTypeAndSize:
        return SprText(kSprFileProperty);
    case flvCatDate:
        return SprText(kSprFileDate);
    case flvCatFolder:
        return SprText(kSprFolder);
    case flvCatNumbering:
        return SprText(kSprGeneral);
    case flvCatVolume:
        return SprText(kSprDataMedium);
    case flvCatText:
        return property(kSprTextFile);
    case flvCatImage:
        return property(kSprImage);
    case flvCatAudio:
        return property(kSprAudioFile);
    case flvCatVideo:
        return property(kSprVideo);
    case flvCatDocument:
        return property(kSprDocument);
    case flvCatAttribute:
        return SprText(kSprFileAttribute);
    case flvCatCheckSum:
        return SprText(kSprCheckSum);
    case flvCatStatus:
        return SprText(kSprStatus);
    case flvCatCustom:
        return SprText(kSprDynamic);
    // Other has no caption of its own and falls through to the shared unknown text after the
    // switch.
    case flvCatOther:
        break;
    }
    return SprText(kSprUnknown);
}

bool ApplyFileListLanguage(TFileListViewCore& list)
{
    // Without a loaded text table, nothing is touched: not the suspension flag, not the captions,
    // not the filter texts.
    if (SprTextTable.empty())
        return false;
    // The captions change one by one; the list view's columns are rebuilt once, at the end.
    list.ColumnRebuildSuspended = true;
    // Only kinds whose ColumnText gives a caption are set, always at index 0. Kinds without one
    // keep whatever caption they had.
    for (const TFileListViewColumnKind& kind : FileListViewColumnKinds())
        if (const std::optional<std::string> caption = ColumnText(kind))
            list.SetColumnCaption(kind.Type, 0, *caption);

    // The extension filter holds its own copies of the category texts, so they must be refreshed
    // here apart from StrRes.
    TFileExtensionFilterObj& filter = list.FileExtensionFilter();
    filter.StrAllFiles = SprText(kSprAllFiles);
    filter.StrFonts = SprText(kSprFonts);
    filter.StrImages = SprText(kSprImages);
    filter.StrTextFiles = SprText(kSprTextFiles);
    filter.StrDocuments = SprText(kSprDocuments);
    filter.StrFiles = SprText(kSprFiles);

    SetStrResTexts(list.StrRes);
    // The status words are replaced as a whole array, so positions follow StatusTextsOfLanguage's
    // order.
    list.StatusTexts = StatusTextsOfLanguage();

    // The flag is cleared before the single rebuild that the caption changes above were held back
    // for.
    list.ColumnRebuildSuspended = false;
    list.RebuildColumns(true, false, false);
    return true;
}

} // namespace rs
