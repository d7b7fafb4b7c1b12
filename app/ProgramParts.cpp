// The window-free parts of the program and the batch procedure.
#include "app/ProgramParts.h"

#include "app/KVLBatchParams.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "controls/SaveSettingsContainerModel.h"
#include "controls/SettingsContainerModel.h"
#include "controls/SettingsContainerTabs.h"
#include "filelist/FileListViewCore.h"
#include "localisation/SprIds.h"
#include "localisation/SprProgramTexts.h"
#include "platform/FileErrors.h"
#include "platform/ShellInfo.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

namespace rs {

namespace {

    struct TColumnRow
    {
        TFileListViewColumnType type;
        bool shown;
        int32_t width;
    };

    constexpr TColumnRow kColumns[] = {
        { flvColNumbering, false, 70 },
        { flvColName, true, 170 },
        { flvColFolder, false, 80 },
        { flvColExt, true, 75 },
        { flvColType, false, 100 },
        { flvColStatus, true, 160 },
        { flvColTextEncoding, true, 100 },
        { flvColTextBOM, true, 50 },
        { flvColTextLineBreakType, true, 95 },
        { flvColTextLineCount, false, 70 },
        { flvColTextCharCount, false, 70 },
        { flvColTextWordCount, false, 70 },
        { flvColSize, true, 100 },
        { flvColDateCreated, false, 100 },
        { flvColDateModified, false, 100 },
        { flvColDateAccessed, false, 100 },
        { flvColAttributeHidden, false, 100 },
        { flvColAttributeReadOnly, false, 100 },
        { flvColPath, true, 150 },
        { flvColCustomDynamicContent, true, 150 },
        { flvColCheckSumMD5, false, 100 },
        { flvColCheckSumCRC32, false, 100 },
        { flvColCheckSumCRC32B, false, 100 },
    };

} // namespace

void SetUpProgramFileList(TFileListViewCore& list)
{
    list.AllowDublicates = false;
    list.SetAllowItemRearranging(false);
    list.AllowColumnCustomization = true;
    list.AddOnlyTextFiles = true;
    list.AddOnlyTextFilesDefault = true;
    list.OpenFileOnDoubleClick = false;
    list.SetShowFileIcons(true);
    list.SetShowStandardPopUpMenu(true);
    list.ShowFilterOptOnlyTextFiles = true;
    list.DateFormat = "dd.mm.yyyy hh:nn:ss";
    list.CollectFilesRemoved = true;
    list.FileListExportExt = kListFileExt;
    list.SetReadOut(flvReaderText, true);
    list.ReadOutDates = true;
    list.ClearItemsAndColumns();
    for (const TColumnRow& column : kColumns)
        list.AddColumn(column.type, column.shown, column.width);
}

void SetUpProgramParts(const TProgramParts& parts, const TProgramPartLinks& links, const TBatchConversion& convert)
{
    TKVTProgObj& program = parts.Program;
    // The list's columns on the settings window's "general" page.
    const int32_t general = program.AddSettingsTab(kSprGeneral, "general");
    program.AddSettingsTabEntry(general, kSprFileList, true, false, 0, 0);
    program.AddSettingsTabEntry(general, kSprSpecifyWhichColumnsShouldBeDisplayed, false, false, 0, 0);
    program.AddSettingsTabFileListEntry(general, kSprConfigureColumns448, &links.List, false, 0);
    // The options' tabs; a changed choice reaches the converter at once.
    AddLineBreakAndEncodingTabs(parts.Options);
    parts.Options.OnCustomTabValueChange
        = [&converter = parts.Converter](QWidget*, int32_t controlId, const std::string&, int32_t value, double) {
              switch (controlId) {
              case kSCLineBreakRead:
                  converter.LineBreakRead = uint32_t(value);
                  break;
              case kSCLineBreakWrite:
                  converter.LineBreakWrite = uint32_t(value);
                  break;
              case kSCEncodingRead:
                  converter.CodePageRead = uint32_t(value);
                  break;
              case kSCEncodingWrite:
                  converter.CodePageWrite = uint32_t(value);
                  break;
              case kSCByteOrderMark:
                  converter.CodePageWriteBOM = uint32_t(value);
                  break;
              default:
                  break;
              }
          };
    program.Settings().RegisterSaveSettingsContainer(&links.Storage, "storage");
    // The information window's help texts are counted from the first of the program's own texts.
    const auto helpNumber = [](SprId id) { return int64_t { id - kSprProgramTextsBaseId }; };
    program.SetInfoHelpTexts(helpNumber(kSprTheRuneshiftByKovaldtSoftMakes), helpNumber(kSprDragTheFilesYouWantTo),
        helpNumber(kSprAfterThatYouCanClickOn), helpNumber(kSprHelpDetailedExplanationLink));
    program.AddBatchKeyword("lb-read", "auto");
    program.AddBatchKeyword("lb", "keep");
    program.AddBatchKeyword("enc-read", "auto");
    program.AddBatchKeyword("enc", "keep");
    program.AddBatchKeyword("bom", "keep");
    program.BatchLoadStartSettingsInBatchMode = false;
    program.SetFileListView(&parts.List);
    program.SetSaveSettingsContainer(&parts.Storage);
    program.Settings().RegisterSettingsContainer(&links.Options);
    program.Settings().RegisterFileListView(&links.List, "filelist");
    program.OnBatchSwitchesNoChange
        = [&program, &options = parts.Options] { return !SwitchBatchTabs(program, options); };
    program.OnBatchProcess = [parts, convert](const TStrArray&, const TStrArray&, const TStrArray&,
                                 TKeyValueArrayObj& keyValues) { RunBatchProcess(parts, keyValues, convert); };
    ApplyProgramIdentity(program, plAtStart);
}

void ApplyConverterSettings(const TSettingsContainerModel& options, TRewriterObj& converter)
{
    if (options.GetTabActive(kSCTabLineBreaks)) {
        converter.LineBreakRead = uint32_t(options.GetControlValueInt(kSCLineBreakRead, 2));
        converter.LineBreakWrite = uint32_t(options.GetControlValueInt(kSCLineBreakWrite, 3));
    } else {
        converter.LineBreakRead = kRewriterLineBreakAuto;
        converter.LineBreakWrite = kRewriterLineBreakKeep;
    }
    if (options.GetTabActive(kSCTabEncoding)) {
        converter.CodePageRead = uint32_t(options.GetControlValueInt(kSCEncodingRead, 2));
        converter.CodePageWrite = uint32_t(options.GetControlValueInt(kSCEncodingWrite, 3));
        converter.CodePageWriteBOM = uint32_t(options.GetControlValueInt(kSCByteOrderMark, 3));
    } else {
        converter.CodePageRead = kRewriterCodePageAuto;
        converter.CodePageWrite = kRewriterCodePageKeep;
        converter.CodePageWriteBOM = kBomOptionKeep;
    }
}

namespace {

    // Whether the batch run's command line gave the keyword key.
    bool BatchKeyGiven(const TKVTProgObj& program, const char* key)
    {
        const TStrArray& keys = program.BatchGivenKeys;
        return std::find(keys.begin(), keys.end(), std::string(key)) != keys.end();
    }

} // namespace

bool SwitchBatchTabs(const TKVTProgObj& program, TSettingsContainerModel& options)
{
    const bool fromFile = program.BatchSettingsFileGiven;
    const auto given = [&program](const char* key) { return BatchKeyGiven(program, key); };
    // A conversion tab is switched on when no settings file is given or when a keyword of the tab is;
    // otherwise it keeps the state the settings file gave it.
    if (!fromFile || given("lb") || given("lb-read"))
        options.SetTabActive(kSCTabLineBreaks, true);
    if (!fromFile || given("enc") || given("enc-read") || given("bom"))
        options.SetTabActive(kSCTabEncoding, true);
    return options.GetTabActiveCount() > 0;
}

void RunBatchProcess(const TProgramParts& parts, TKeyValueArrayObj& keyValues, const TBatchConversion& convert)
{
    TKVTProgObj& program = parts.Program;
    TSettingsContainerModel& options = parts.Options;
    // Without a settings file every keyword applies with its default; with one, only the keywords
    // given change the options.
    const bool fromFile = program.BatchSettingsFileGiven;
    const auto given = [&program](const char* key) { return BatchKeyGiven(program, key); };
    // An empty list leaves nothing to convert; a run with no tab on was refused before its list was
    // filled (OnBatchSwitchesNoChange), and one that reaches here so converts nothing all the same.
    if (!SwitchBatchTabs(program, options) || parts.List.GetItemCount() == 0)
        return;
    const auto set = [&](const char* key, int32_t controlId, const char* fallback, bool bom) {
        if (fromFile && !given(key))
            return;
        std::string value = keyValues.GetValue(key, fallback);
        if (bom)
            value = BatchBomWord(value);
        (void)options.SetControlValueByText(controlId, value, false);
    };
    set("lb-read", kSCLineBreakRead, "auto", false);
    set("lb", kSCLineBreakWrite, "keep", false);
    set("enc-read", kSCEncodingRead, "auto", false);
    set("enc", kSCEncodingWrite, "keep", false);
    set("bom", kSCByteOrderMark, "keep", true);
    // "UTF-8 BOM" names the signature with the encoding: it is written unless the command line says
    // bom=no, whatever the source had.
    const bool encApplies = !fromFile || given("enc");
    if (encApplies && NameToCodePage(keyValues.GetValue("enc", "keep")) == cpUTF8Bom
        && !(given("bom") && BatchBomWord(keyValues.GetValue("bom", "keep")) == "no"))
        (void)options.SetControlValueByText(kSCByteOrderMark, "yes", false);
    // Every file that failed or could not be opened is reported.
    const TConversionRunResult result = convert();
    for (const TFailedItem& failed : result.Failed)
        program.ReportBatchMessage(failed.Path + ": " + parts.List.GetStatusText(failed.Status)
            + (failed.Reason.empty() ? std::string() : " (" + failed.Reason + ")"));
    if (!result.BreakReason.empty())
        program.ReportBatchMessage("the batch run broke off (" + result.BreakReason + ")");
    for (const std::string& path : result.NotOpened)
        program.ReportBatchMessage(path + ": not opened (no text file extension)");
    // A batch run may have no desktop session of its own, so opening may fail; the script is told,
    // and where no display is set, that this is why.
    const char* const notOpened
        = DisplayIsSetForOpener() ? ": not opened (no application could open it)" : ": not opened (no display is set)";
    for (const std::string& path : result.OpenFailed)
        program.ReportBatchMessage(path + notOpened);
    // A named folder whose files the run left out, each as binary, found nothing to convert.
    for (const TKVTProgObj::TBatchSearchedFolder& folder : program.BatchSearchedFolders) {
        const auto first = std::lower_bound(result.LeftOut.begin(), result.LeftOut.end(), int32_t(folder.First));
        const auto end = std::lower_bound(first, result.LeftOut.end(), int32_t(folder.End));
        if (size_t(end - first) == folder.End - folder.First)
            program.ReportBatchMessage(folder.NothingFound);
    }
    program.BatchExitCode = std::max(program.BatchExitCode, ExitCodeOfRun(result));
}

TConversionRunResult RunProgramConversion(const TProgramParts& parts, TItemConverter& converter,
    TConversionProgress* progress, bool selectedOnly, bool batch,
    const std::function<bool(const std::string& path)>& openFile)
{
    ApplyConverterSettings(parts.Options, parts.Converter);
    TConversionHooks hooks;
    hooks.RereadItem = [&list = parts.List](int32_t index) {
        (void)list.RereadItemTextInfo(index);
        (void)list.RefreshItemFileSize(index);
    };
    hooks.OpenFile = openFile;
    // A run that throws before or after its items (memory running out as it holds its folders) is
    // broken off, and says why.
    TConversionRunResult broken;
    broken.BrokeOff = true;
    try {
        return RunConversion(parts.List, parts.Storage, converter, progress, selectedOnly, batch, hooks);
    } catch (const std::bad_alloc&) {
        broken.BreakReason = FileErrorText(ENOMEM);
    } catch (const std::exception& error) {
        broken.BreakReason = error.what();
    } catch (...) {
        broken.BreakReason = "unknown failure";
    }
    return broken;
}

} // namespace rs
