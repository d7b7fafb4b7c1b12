// The batch keywords applied to the list and the storage model; see BatchKeywords.h.
#include "app/BatchKeywords.h"

#include "app/KVLSettingsObject.h"
#include "app/KVTProgObj.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "filelist/KVLFileFinderObjects.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace rs {

namespace {

    // The keep marker is a word of the keywords' table, taken in any letter case as the table's
    // other words are; a folder, name or extension is taken as typed.
    bool IsKeepWord(const std::string& trimmed) { return AsciiLowerCase(trimmed) == "keep"; }

    std::string KeepWord(const std::string& value)
    {
        const std::string trimmed = TrimControlAndSpace(value);
        return trimmed.empty() || IsKeepWord(trimmed) ? std::string("<keep>") : trimmed;
    }

    // The switches and filters that left files out of the last folder search, in the keywords that
    // set them: a search that found nothing names them, since they are what kept the folder's files
    // from it; one that left nothing out names none. A name filter is named with what it was told
    // (case, regular expression). The text test of a batch run is the run's, which passes over a
    // binary file as it reads it.
    std::string SearchFilterWords(TFileListViewCore& list)
    {
        std::string words;
        const auto add = [&words](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
        const uint32_t leftOut = list.SearchLeftOut();
        if ((leftOut & floSubfolder) != 0)
            add("search-subdirs=0");
        if ((leftOut & floExtension) != 0)
            add("filter-ext=" + AsciiLowerCase(list.FileExtensionFilter().GetCurrentExtensionsText("-")));
        if (const TFileNameFilterObj& names = list.FileNameFilter(); (leftOut & floName) != 0) {
            add("filter-name=" + names.FilterStr);
            if (names.FilterStrMatchCase)
                add("filter-name-matchcase=1");
            if (names.FilterStrIsRegex)
                add("filter-name-regex=1");
        }
        if ((leftOut & floHidden) != 0)
            add("filter-hiddenfiles=0");
        if ((leftOut & floBinary) != 0)
            add("filter-onlytextfiles=1");
        return words;
    }

} // namespace

void SetBatchKeywordDefaults(TKVTProgObj& program)
{
    // The storage panel's own defaults (a copy named "<name>-1" beside its source) are the window's;
    // the options and the list start as the keywords' defaults say already.
    if (TSaveSettingsContainerModel* panel = program.SaveSettingsContainer()) {
        panel->SetValFolder(KeepWord({}));
        panel->SetValName(KeepWord({}));
        panel->SetValFormat(KeepWord({}));
        panel->SetOptOpenFileAfterCreating(false);
        panel->SetOptDeleteOriginalFile(false);
    }
}

void ProcessBatchKeywords(
    TKVTProgObj& program, TSortedParameters& sorted, const std::vector<std::pair<std::string, std::string>>& unreadable)
{
    // Unusable parameters stop the run before anything is added or written: a misspelt value
    // would otherwise become some other choice, and an unreadable settings file would leave the
    // defaults, which convert in place.
    TStrArray keywordErrors = CheckBatchWords(sorted, program.BatchKeyValues());
    for (std::string& error : CheckBatchKeywords(sorted))
        keywordErrors.push_back(std::move(error));
    // Without a settings file every keyword applies with its default; with one, only the keywords
    // given override what the file set.
    const bool fromFile = !sorted.SettingsFiles.empty();
    const auto applies = [&](const char* key) { return !fromFile || sorted.WasGiven(key); };
    const auto value = [&](const char* key) { return sorted.KeyValues.GetValue(key, ""); };
    // The name filter a folder search will use, from the keywords over what the settings files set.
    // One asked to be a regular expression that does not compile would pass as a plain filter and
    // find other files than asked: it is unusable where the command line asks for it or a folder is
    // to be searched with it.
    std::optional<TFileNameFilterObj> names;
    if (program.FileListView()) {
        const TFileNameFilterObj& listed = program.FileListView()->FileNameFilter();
        std::string filterStr = listed.FilterStr;
        // A settings file's expression that did not compile left the list's filter plain; it was asked
        // to be a regular expression all the same.
        bool isRegex = listed.FilterStrIsRegex || !listed.ExpressionError.empty();
        bool matchCase = listed.FilterStrMatchCase;
        if (applies("filter-name") && !TrimControlAndSpace(value("filter-name")).empty())
            filterStr = TrimControlAndSpace(value("filter-name"));
        if (applies("filter-name-regex"))
            isRegex = value("filter-name-regex") == "1";
        if (applies("filter-name-matchcase"))
            matchCase = value("filter-name-matchcase") == "1";
        names.emplace(filterStr, isRegex, matchCase);
        if (!names->ExpressionError.empty()
            && (!sorted.Folders.empty() || sorted.WasGiven("filter-name") || sorted.WasGiven("filter-name-regex"))) {
            // An expression a settings file brought is named by that file and its own key, never as a
            // keyword the user did not type.
            const bool fromSettings = !sorted.WasGiven("filter-name") && !program.BatchNameFilterFile.empty();
            keywordErrors.push_back((fromSettings ? program.BatchNameFilterFile + ": filter_name=" : "filter-name=")
                + filterStr + ": the regular expression cannot be used (" + names->ExpressionError + ")");
        }
    }
    if (!unreadable.empty() || !keywordErrors.empty()) {
        for (const auto& [file, why] : unreadable)
            program.ReportBatchMessage(file + ": the settings file cannot be read (" + why + ")");
        for (const std::string& error : keywordErrors)
            program.ReportBatchMessage(error);
        program.BatchExitCode = 2;
        return;
    }
    program.BatchSettingsFileGiven = fromFile;
    program.BatchGivenKeys = sorted.GivenKeys;
    if (program.OnBatchSwitchesNoChange && program.OnBatchSwitchesNoChange()) {
        program.ReportBatchMessage("nothing to change: no option is switched on (enc=, lb= or bom=, or a settings file "
                                   "that switches one on)");
        program.BatchExitCode = 2;
        return;
    }
    // A relative target folder is taken from the folder the program was started in, as relative
    // file arguments are; a pattern with placeholders or the keep marker stays as it is.
    if (sorted.WasGiven("save-folder")) {
        const std::string folder = TrimControlAndSpace(value("save-folder"));
        if (!folder.empty() && !IsKeepWord(folder) && !folder.starts_with('/') && !folder.starts_with('%')
            && !folder.starts_with('<'))
            sorted.KeyValues.SetValue("save-folder", AbsoluteCommandLinePath(folder));
    }

    // A relative folder in the target path is taken from the working folder too; a target of a
    // name alone keeps the source's folder.
    if (sorted.WasGiven("save")) {
        const std::string save = TrimControlAndSpace(value("save"));
        if (save.find('/') != std::string::npos && !save.starts_with('/') && !save.starts_with('%')
            && !save.starts_with('<'))
            sorted.KeyValues.SetValue("save", AbsoluteCommandLinePath(save));
    }

    // A word that is neither a file, a folder, a keyword nor a switch most likely names a path that
    // is not there: it is reported and the run counts as failed. One whose look failed for another
    // reason (a folder on the way the user may not search, a file system gone, a failing disk) is
    // named with that reason: it may well be there.
    for (const std::string& word : sorted.OtherWords)
        if (!word.starts_with('-')) {
            const auto looked = sorted.LookErrors.find(word);
            const int error = looked == sorted.LookErrors.end() ? 0 : looked->second;
            program.ReportBatchMessage(
                word + ": " + (error == 0 || NothingThere(error) ? "no such file or folder" : FileErrorText(error)));
            program.BatchExitCode = std::max(program.BatchExitCode, 1);
        }
    // Only regular files are converted: a pipe, a device or a socket named on the command line is
    // named and fails the run, as a missing file does. The look that sorted the parameters tells,
    // where it was kept.
    const bool looked = sorted.FileRecords.size() == sorted.Files.size();
    TStrArray regularFiles;
    std::vector<TSearchRec> regularRecords;
    for (size_t i = 0; i < sorted.Files.size(); ++i) {
        const std::string& file = sorted.Files[i];
        struct stat info
        {
        };
        int error = 0;
        if (!looked)
            error = LookAtNamed(file, info);
        const bool regular = looked ? sorted.FileRecords[i].Kind == srFile : error == 0 && S_ISREG(info.st_mode);
        if (!regular) {
            // A look that failed says why; only a look that saw the file tells it is no regular one.
            std::string why = "no regular file";
            if (error != 0)
                why = NothingThere(error) ? "no such file or folder" : FileErrorText(error);
            program.ReportBatchMessage(file + ": " + why);
            program.BatchExitCode = std::max(program.BatchExitCode, 1);
            continue;
        }
        regularFiles.push_back(file);
        if (looked)
            regularRecords.push_back(std::move(sorted.FileRecords[i]));
    }
    sorted.Files = std::move(regularFiles);
    sorted.FileRecords = std::move(regularRecords);

    // The list: the named files, then the searched folders under the filter keywords.
    if (program.FileListView()) {
        TFileListViewCore& list = *program.FileListView();
        list.ShowFileSearchProgressDialog = false;
        // The filters choose among a searched folder's files: a file named on the command line or in
        // a list file is converted whatever they say, also where a settings file brought the window's
        // choice to filter single files too, which would leave it out without a word.
        list.ApplyFilterForSingleFiles = false;
        // Without a window to keep responsive the search runs here, with the same results.
        list.SearchInBackground = false;
        list.SetShowFileIcons(false);
        // The list of a batch run is never shown, so its items need no icons: looking them up would
        // read the desktop's file type database for nothing.
        if (program.BatchMode)
            list.SysIconList = nullptr;
        // Nothing in a batch run shows the information columns, so no reader is started.
        list.SetReadOut(flvReaderText, false);
        list.SetReadOut(flvReaderImage, false);
        list.SetReadOut(flvReaderVolume, false);
        list.SetReadOut(flvReaderAudio, false);
        list.SetReadOut(flvReaderVideo, false);
        list.SetReadOut(flvReaderDocument, false);
        list.SetReadOut(flvReaderCheckSum, false);
        list.SetReadOut(flvReaderAttribute, false);
        list.SetReadOut(flvReaderFolder, false);
        list.ReadOutDates = false;
        // What a list file names and is not added fails the run, as the same name on the command
        // line would.
        list.OnListLineSkip = [&program](const std::string& listFile, int64_t lineNumber, const std::string& line,
                                  TListLineSkip why, int error) {
            const std::string where = " (line " + std::to_string(lineNumber) + " of " + listFile + ")";
            switch (why) {
            case llsCannotLook:
                program.ReportBatchMessage(line + ": " + FileErrorText(error) + where);
                break;
            case llsListNotRead:
                // A list another program wrote while it was read could be read; it is its bytes that
                // cannot be trusted.
                program.ReportBatchMessage(listFile + ": "
                    + (error == kErrorListChanged ? FileErrorText(error)
                                                  : "the list cannot be read (" + FileErrorText(error) + ")"));
                break;
            case llsNoSuchFile:
                program.ReportBatchMessage(line + ": no such file" + where);
                break;
            case llsNoRegularFile:
                program.ReportBatchMessage(line + ": no regular file" + where);
                break;
            case llsNotAbsolute:
                program.ReportBatchMessage(line + ": no absolute path" + where);
                break;
            case llsTooLong:
                program.ReportBatchMessage(
                    listFile + ": line " + std::to_string(lineNumber) + " is longer than any path");
                break;
            case llsNoFileNamed:
                program.ReportBatchMessage(listFile + ": the list names no file");
                break;
            }
            program.BatchExitCode = std::max(program.BatchExitCode, 1);
        };
        // A name the list could not take (a list file that is a pipe, a name gone since its first
        // look) fails the run with its reason, as the first look names it.
        list.OnPathNotTaken = [&program](const std::string& path, TPathNotTaken why, int error) {
            switch (why) {
            case pntNoSuchPath:
                program.ReportBatchMessage(path + ": no such file or folder");
                break;
            case pntNoFileOrFolder:
                program.ReportBatchMessage(path + ": no regular file");
                break;
            case pntCannotLook:
                program.ReportBatchMessage(path + ": " + FileErrorText(error));
                break;
            case pntNoFileOfThisComputer:
                program.ReportBatchMessage(path + ": no file of this computer");
                break;
            case pntOutsideSearchedFolder:
                program.ReportBatchMessage(path + ": not in the searched folder");
                break;
            }
            program.BatchExitCode = std::max(program.BatchExitCode, 1);
        };
        for (size_t i = 0; i < sorted.Files.size(); ++i) {
            if (looked)
                list.AddFoundFile(sorted.Files[i], sorted.FileRecords[i]);
            else
                list.AddFileOrFolder(sorted.Files[i], false);
        }
        if (!sorted.Folders.empty()) {
            list.FileNameFilter().Assign(*names);
            const std::string extensions = TrimControlAndSpace(value("filter-ext"));
            if (applies("filter-ext") && !extensions.empty()) {
                std::string list_ = extensions;
                std::replace(list_.begin(), list_.end(), '-', ';');
                list.FileExtensionFilter().AllowAllExtensions = false;
                list.FileExtensionFilter().SetCurrentExtensions(list_);
            }
            if (applies("search-subdirs"))
                list.SearchSubDirectories = value("search-subdirs") == "1";
            if (applies("filter-hiddenfiles"))
                list.AddHiddenFiles = value("filter-hiddenfiles") == "1";
            if (applies("filter-onlytextfiles"))
                list.AddOnlyTextFiles = value("filter-onlytextfiles") == "1";
            // What the search passed over is named; what it could not look at fails the run.
            list.OnSearchSkip = [&program](const std::string& path, TFinderSkip why, const std::string& detail) {
                switch (why) {
                case fsOutsideTree:
                    program.ReportBatchMessage(path + ": not in the searched folder");
                    return;
                case fsFolderNotListed:
                    program.ReportBatchMessage(path + ": the folder cannot be listed (" + detail + ")");
                    break;
                case fsFileNotReadable:
                    program.ReportBatchMessage(path + ": the file cannot be read (" + detail + ")");
                    break;
                case fsNameUndecided:
                    program.ReportBatchMessage(path + ": left out, the name filter ran out of steps");
                    break;
                case fsNotLookedAt:
                    program.ReportBatchMessage(path + ": cannot be looked at (" + detail + ")");
                    break;
                }
                program.BatchExitCode = std::max(program.BatchExitCode, 1);
            };
            // A folder in which the search found nothing is named with the filter, and the run goes
            // on: an empty folder is no failure.
            list.OnSearchFoundNothing = [&program, &list](const std::string& folder) {
                const std::string filter = SearchFilterWords(list);
                program.ReportBatchMessage(
                    folder + ": no file was found" + (filter.empty() ? "" : " (" + filter + ")"));
            };
            // The run reads each file it converts; a binary file is left out there, from that one read.
            list.DeferTextTest = true;
            program.BatchSearchedFolders.clear();
            for (const std::string& folder : sorted.Folders) {
                const size_t first = list.FileItems.size();
                list.SearchFolder(folder, list.SearchSubDirectories, false);
                // Its files are tested as text by the run that reads them: a folder of binary files
                // alone is said to have given nothing then, as an empty one is now.
                if (list.AddOnlyTextFiles && list.FileItems.size() > first) {
                    const std::string filter = SearchFilterWords(list);
                    program.BatchSearchedFolders.push_back({ folder + ": no file was found ("
                            + (filter.empty() ? "" : filter + " ") + "filter-onlytextfiles=1)",
                        first, list.FileItems.size() });
                }
            }
            list.DeferTextTest = false;
        }
        list.FinishAdding();
    }

    // The storage model: target folder, name, format and the two options.
    if (program.SaveSettingsContainer()) {
        TSaveSettingsContainerModel& panel = *program.SaveSettingsContainer();
        const std::string folder = KeepWord(value("save-folder"));
        const std::string name = KeepWord(value("save-name"));
        const std::string ext = KeepWord(value("save-ext"));
        std::string format = KeepWord(value("save-format"));
        const bool formatGiven = applies("save-format") || applies("save-ext");
        if (format == "<keep>")
            format = ext;
        if (applies("save-folder"))
            panel.SetValFolder(folder);
        if (applies("save-name"))
            panel.SetValName(name);
        if (formatGiven)
            panel.SetValFormat(format);
        if (applies("openfile"))
            panel.SetOptOpenFileAfterCreating(value("openfile") == "1");
        if (applies("delfile"))
            panel.SetOptDeleteOriginalFile(value("delfile") == "1");
        const std::string save = TrimControlAndSpace(value("save"));
        if (!save.empty() && !panel.SetValuesFromFileName(save)) {
            program.ReportBatchMessage("save=" + save + ": no target path with a file extension");
            program.BatchExitCode = 2;
            return;
        }
    }

    // The batch handler converts. A handler that fails must not take the program down with it; the
    // items it did not reach count as failed.
    if (program.OnBatchProcess) {
        try {
            program.OnBatchProcess(sorted.Files, sorted.Folders, sorted.OtherWords, sorted.KeyValues);
        } catch (...) {
            program.ReportBatchMessage("the batch run broke off");
            program.BatchExitCode = std::max(program.BatchExitCode, 1);
        }
    }
}

} // namespace rs
