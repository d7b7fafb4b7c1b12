// The command line taken apart before anything is done with it: which parameters are settings
// files, files, folders, switches, key=value keywords or other words, and whether the values of the
// batch keywords are words the options panel really understands. A misspelt value must stop a
// batch run before a single file is touched, because the panel would otherwise quietly take it for
// some other choice (an unknown encoding name for UTF-8, an unknown line-break name for CR LF).
#pragma once

#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"
#include "platform/FileSearch.h"
#include "platform/TextIds.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// Whether the parameter is a batch switch ("-batch" or "-cl", compared exactly): the process's
// start, the window-free batch program, the program object's start-up, the single-instance guard
// and the parameter sorting decide batch mode by this one test.
[[nodiscard]] bool IsBatchSwitch(std::string_view parameter);
[[nodiscard]] bool HasBatchSwitch(const TStrArray& parameters);

enum TParamPathKind : int32_t { ppkNone, ppkFile, ppkFolder };
using TParamPathKindFunc = std::function<TParamPathKind(const std::string& path)>;

// What a path names on disk, after links; a path that cannot be examined names nothing. For a file
// (anything there that is no folder), found, when given, gets what the look at it saw, so that the
// path need not be looked at again to be listed. For nothing, error, when given, gets why: the errno
// of the look that failed (ENOENT or ENOTDIR where nothing is there, see NothingThere).
[[nodiscard]] TParamPathKind PathKindOnDisk(const std::string& path, TSearchRec* found = nullptr, int* error = nullptr);

struct TSortedParameters
{
    TStrArray SettingsFiles;
    TStrArray Files;
    // What the look that sorted each of Files saw there, in the same order; empty where the sorting
    // was not told (the caller fills it in: SortParameters leaves it empty).
    std::vector<TSearchRec> FileRecords;
    TStrArray Folders; // without one trailing path delimiter
    TStrArray OtherWords;
    // The errno of the failed look at each of OtherWords that was one (see PathKindOnDisk), where
    // the caller kept it; a word missing here, or with ENOENT, names nothing that is there.
    std::map<std::string, int> LookErrors;
    // The keyword store's pairs, in order, with the values given on the command line put in (the
    // last of a key given twice wins) and unknown keys appended.
    TKeyValueArrayObj KeyValues;
    // The keys the command line gave, each once, in the order first given.
    TStrArray GivenKeys;
    [[nodiscard]] bool WasGiven(const std::string& key) const;
};

// Sorts the parameters by the first rule that matches: a settings file by its extension
// (settingsExt, without dots, compared in ASCII lower case), an existing folder, an existing file,
// the batch switches (dropped), a word without "=", and otherwise key=value split at the first "=".
void SortParameters(const TStrArray& params, const std::string& settingsExt, const TKeyValueArrayObj& keywords,
    const TParamPathKindFunc& kindOf, TSortedParameters& sorted);

// One line for each given keyword of the options panel whose value is no word the panel accepts:
// the keyword, the value and the accepted words. Keys not given are not looked at.
[[nodiscard]] TStrArray CheckBatchKeywords(const TSortedParameters& sorted);

// The keywords batch mode itself reads (the storage panel's and the folder search's), besides those
// of the keyword store, and the Boolean ones among them, which take "0" or "1".
[[nodiscard]] const TStrArray& BatchProgramKeywords();
[[nodiscard]] bool IsBatchBooleanKeyword(const std::string& key);

// The extension that makes a file the user names a list file (compared without its dot and in any
// ASCII case): its lines name the files to take, and the list file itself is no item.
inline constexpr std::string_view kListFileExt = "filelist";

// One line for each word of the command line that batch mode does not know: a key=value whose key
// is neither in keywords nor one of BatchProgramKeywords, a Boolean keyword whose value is not "0"
// or "1", a storage or filter keyword given with no value (save-folder=, as an unset variable gives
// it), a keyword's name alone where nothing of that name is there (save-folder /out), and a word
// beginning with "-" that is no switch (-batch, -cl, -hide, -tray, -wait750). A misspelt word would
// otherwise be passed over and the run would do what nobody asked for. Each line names the word and
// the accepted ones; the first unknown switch (what "--help" gets) is followed by lines of what batch
// mode takes, each short enough for a terminal: the switches, the keywords, the values of enc,
// enc-read, lb, lb-read and bom with every encoding name, and what makes a named file a list file.
[[nodiscard]] TStrArray CheckBatchWords(const TSortedParameters& sorted, const TKeyValueArrayObj& keywords);

// The word handed to the byte-order-mark control, in lower case: "0" stands for "no" and "1" for
// "yes". The words of a keyword's table of values are taken in any letter case.
[[nodiscard]] std::string BatchBomWord(const std::string& value);

// The encodings enc and enc-read take, in the order the help lists them, and the text that names
// each with every name it is taken by (CodePageNameList), as the line of an unknown value or switch
// and the README's "Encoding names" give them.
[[nodiscard]] const std::vector<CodePageId>& BatchEncodings();
[[nodiscard]] std::string BatchEncodingNamesText();

} // namespace rs
