// Sorting the command line and checking the batch keywords' values.
#include "app/KVLBatchParams.h"

#include "platform/Ascii.h"
#include "platform/FileSearch.h"
#include "platform/TextIds.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace rs {

namespace {

    // The form the encoding-name parser compares: trimmed, upper case, without blanks, dashes,
    // underscores and brackets.
    std::string CodePageKey(const std::string& text)
    {
        std::string key = AsciiUpperCase(TrimControlAndSpace(text));
        std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_' || c == '(' || c == ')'; });
        return key;
    }

    // An encoding name that the parser knows and that names one of the selectable encodings. The
    // parser answers UTF-8 for every name it does not know, so UTF-8 itself is told apart by its key.
    bool IsSelectableCodePageName(const std::string& text)
    {
        const CodePageId id = NameToCodePage(text);
        if (id == cpUTF8)
            return CodePageKey(text) == "UTF8";
        TIntArray selectable;
        GetSelectableCodePages(selectable);
        return std::find(selectable.begin(), selectable.end(), int32_t(id)) != selectable.end();
    }

    bool IsLineBreakStyleName(const std::string& text)
    {
        TIntArray styles;
        GetLineBreakList(true, styles);
        const LineBreakId id = NameToLineBreak(text);
        return std::find(styles.begin(), styles.end(), int32_t(id)) != styles.end();
    }

    // The word of a value that is one of the table's words: those are taken in any letter case, as
    // the encoding and line-break names are.
    std::string ValueWord(const std::string& value) { return AsciiLowerCase(TrimControlAndSpace(value)); }

    bool IsBomWord(const std::string& value)
    {
        const std::string word = ValueWord(value);
        return word == "keep" || word == "yes" || word == "no" || word == "0" || word == "1";
    }

    // The encodings enc and enc-read offer, in the order the help lists them: the Unicode forms,
    // then the single-byte pages.
    constexpr CodePageId kListedEncodings[]
        = { cpUTF8, cpUTF8Bom, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE, cpUTF7, cpUTF7Ansi, cpASCII, cpISO88591,
              cpISO88592, cpWindows1250, cpWindows1251, cpWindows1252, cpWindows1253, cpWindowsAnsi };

    // The names of the encodings enc and enc-read take, each encoding's names joined by ", " and the
    // encodings by "; ".
    std::string EncodingNamesList()
    {
        std::string text;
        for (const CodePageId id : kListedEncodings) {
            const TStrArray names = CodePageNameList(id);
            for (size_t i = 0; i < names.size(); ++i)
                text += (i == 0 ? (text.empty() ? "" : "; ") : ", ") + names[i];
        }
        return text;
    }

    constexpr std::string_view kEncodingNameRule
        = "an encoding name (in any letter case; blanks, -, _, ( and ) do not count)";

    struct TKeywordRule
    {
        const char* key;
        bool (*accepts)(const std::string& value);
        // The words taken; encodingNames: an encoding name is taken too, which follows them.
        const char* words;
        bool encodingNames;
    };

    const std::vector<TKeywordRule>& KeywordRules()
    {
        static const std::vector<TKeywordRule> rules {
            { "enc", [](const std::string& v) { return NameToCodePage(v) == cpKeep || IsSelectableCodePageName(v); },
                "keep, or", true },
            { "enc-read",
                [](const std::string& v) { return NameToCodePage(v) == cpAuto || IsSelectableCodePageName(v); },
                "auto or autodetect, or", true },
            { "lb",
                [](const std::string& v) {
                    const LineBreakId id = NameToLineBreak(v);
                    return id == lbKeep || id == lbSystem || IsLineBreakStyleName(v);
                },
                "keep, system, crlf, lf, cr, nl, nel, ff, ls, ps, vt (in any letter case)", false },
            { "lb-read",
                [](const std::string& v) {
                    const LineBreakId id = NameToLineBreak(v);
                    return id == lbAuto || id == lbSystem || IsLineBreakStyleName(v);
                },
                "auto, autodetect, system, crlf, lf, cr, nl, nel, ff, ls, ps, vt (in any letter case)", false },
            { "bom", IsBomWord, "keep, yes, no, 0, 1 (in any letter case)", false },
        };
        return rules;
    }

    // What the words a keyword takes are: its own, and then where it takes one an encoding name,
    // either named as such (the help, which lists the names apart) or with every name.
    std::string RuleWords(const TKeywordRule& rule, bool withNames)
    {
        if (!rule.encodingNames)
            return rule.words;
        return std::string(rule.words) + " " + (withNames ? BatchEncodingNamesText() : "an encoding name");
    }

    // What to write in place of a storage or filter keyword given on the command line with no value.
    // An empty value is what a typo or an unset variable gives (save-folder=$OUT), and taking it as the
    // keyword's default would convert the sources in place, or every file of a searched folder.
    struct TNoValueRule
    {
        const char* key;
        const char* instead;
    };

    constexpr TNoValueRule kNoValueRules[] = {
        { "save", "`save=/out/%name%.txt` names a target path with its extension" },
        { "save-folder", "`save-folder=keep` converts in place" },
        { "save-name", "`save-name=keep` keeps each source's name" },
        { "save-ext", "`save-ext=keep` keeps each source's extension" },
        { "save-format", "`save-format=keep` keeps each source's extension" },
        { "filter-ext", "leave it out to take every extension" },
        { "filter-name", "leave it out to take every name" },
    };

    // A line of the help at most this long: each line on stderr begins with the program's name and
    // ": " (11 characters), so that the whole line fits a terminal of 80 columns.
    constexpr size_t kHelpWidth = 68;

    // Adds text to lines, broken at its blanks into lines of at most kHelpWidth characters (a word
    // longer than that stands alone): the first begins with lead, each further one with lead and two
    // more blanks. A blank written as kKeepTogether joins two words on one line.
    constexpr char kKeepTogether = '\x1F';

    void AddWrapped(TStrArray& lines, const std::string& lead, std::string_view text)
    {
        std::string line = lead;
        size_t bare = lead.size(); // the line's length before its first word
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = std::min(text.find(' ', start), text.size());
            std::string word(text.substr(start, end - start));
            std::replace(word.begin(), word.end(), kKeepTogether, ' ');
            start = end + 1;
            if (word.empty())
                continue;
            if (line.size() > bare && line.size() + 1 + word.size() > kHelpWidth) {
                lines.push_back(line);
                line = lead + "  ";
                bare = line.size();
            }
            line += (line.size() > bare ? " " : "") + word;
        }
        lines.push_back(line);
    }

    // The encoding names as words of the help: a name's own blanks do not break a line.
    std::string UnbrokenNames(std::string names)
    {
        // Names are joined by ", " or "; ": every other blank lies inside a name.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == ' ' && (i == 0 || (names[i - 1] != ',' && names[i - 1] != ';')))
                names[i] = kKeepTogether;
        }
        return names;
    }

} // namespace

bool IsBatchSwitch(std::string_view parameter) { return parameter == "-batch" || parameter == "-cl"; }

bool HasBatchSwitch(const TStrArray& parameters)
{
    return std::any_of(parameters.begin(), parameters.end(), [](const std::string& p) { return IsBatchSwitch(p); });
}

TParamPathKind PathKindOnDisk(const std::string& path, TSearchRec* found, int* error)
{
    // One look, the one a folder search takes at each entry, tells both what the path is and what
    // the list needs of it.
    TSearchRec rec;
    int lookError = 0;
    const auto nothing = [&](int why) {
        if (error)
            *error = why;
        return ppkNone;
    };
    if (path.empty())
        return nothing(ENOENT);
    // The look walks the name by the rule of links: another user's link at it or on its way is
    // named with its reason, and nothing behind it is looked at.
    if (!GetNamedSearchRec(path, rec, &lookError))
        return nothing(lookError);
    if (rec.LookError != 0)
        return nothing(rec.LookError);
    // A link that leads nowhere names nothing; one that leads to a pipe or a device names that.
    struct stat info
    {
    };
    if (rec.IsLink && rec.Kind == srOther)
        if (const int error = LookAtNamed(path, info); error != 0)
            return nothing(error);
    if (rec.Kind == srFolder)
        return ppkFolder;
    if (found)
        *found = std::move(rec);
    return ppkFile;
}

bool TSortedParameters::WasGiven(const std::string& key) const
{
    return std::find(GivenKeys.begin(), GivenKeys.end(), key) != GivenKeys.end();
}

void SortParameters(const TStrArray& params, const std::string& settingsExt, const TKeyValueArrayObj& keywords,
    const TParamPathKindFunc& kindOf, TSortedParameters& sorted)
{
    sorted = TSortedParameters();
    sorted.KeyValues.AddArray(keywords);
    std::string ext = settingsExt;
    std::erase(ext, '.');
    ext = AsciiLowerCase(ext);
    for (const std::string& parameter : params) {
        // A settings file is told by its extension alone, whether it exists or not.
        if (!ext.empty()) {
            const size_t dot = parameter.rfind('.');
            const size_t slash = parameter.rfind('/');
            if (dot != std::string::npos && (slash == std::string::npos || dot > slash)
                && AsciiLowerCase(std::string_view(parameter).substr(dot + 1)) == ext) {
                sorted.SettingsFiles.push_back(parameter);
                continue;
            }
        }
        // An existing folder or file is listed as such, a folder without its closing slash.
        const TParamPathKind kind = kindOf ? kindOf(parameter) : ppkNone;
        if (kind == ppkFolder) {
            std::string folder = parameter;
            if (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            sorted.Folders.push_back(folder);
            continue;
        }
        if (kind == ppkFile) {
            sorted.Files.push_back(parameter);
            continue;
        }
        // The batch switch itself is no parameter to sort.
        if (IsBatchSwitch(parameter))
            continue;
        // A word with "=" sets a keyword, and the last value given wins; any other word is kept apart.
        const size_t equals = parameter.find('=');
        if (equals == std::string::npos) {
            sorted.OtherWords.push_back(parameter);
            continue;
        }
        const std::string key = parameter.substr(0, equals);
        sorted.KeyValues.AddOrSet(key, parameter.substr(equals + 1));
        if (!sorted.WasGiven(key))
            sorted.GivenKeys.push_back(key);
    }
}

TStrArray CheckBatchKeywords(const TSortedParameters& sorted)
{
    TStrArray errors;
    for (const TKeywordRule& rule : KeywordRules()) {
        if (!sorted.WasGiven(rule.key))
            continue;
        const std::string value = sorted.KeyValues.GetValue(rule.key, "");
        if (!rule.accepts(value))
            errors.push_back(std::string(rule.key) + "=" + value + ": unknown value \"" + value + "\" for \"" + rule.key
                + "\"; accepted: " + RuleWords(rule, true));
    }
    return errors;
}

const TStrArray& BatchProgramKeywords()
{
    static const TStrArray keywords { "save", "save-folder", "save-name", "save-ext", "save-format", "openfile",
        "delfile", "filter-name", "filter-name-regex", "filter-name-matchcase", "filter-ext", "search-subdirs",
        "filter-hiddenfiles", "filter-onlytextfiles" };
    return keywords;
}

bool IsBatchBooleanKeyword(const std::string& key)
{
    static const TStrArray booleans { "openfile", "delfile", "filter-name-regex", "filter-name-matchcase",
        "search-subdirs", "filter-hiddenfiles", "filter-onlytextfiles" };
    return std::find(booleans.begin(), booleans.end(), key) != booleans.end();
}

TStrArray CheckBatchWords(const TSortedParameters& sorted, const TKeyValueArrayObj& keywords)
{
    TStrArray known = BatchProgramKeywords();
    for (int32_t i = 0; i < keywords.Count(); ++i)
        known.push_back(keywords.GetKeyAt(i));
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    std::string knownText;
    for (const std::string& key : known)
        knownText += (knownText.empty() ? "" : ", ") + key;
    const auto isKnown
        = [&known](const std::string& key) { return std::find(known.begin(), known.end(), key) != known.end(); };

    TStrArray errors;
    bool helpGiven = false;
    for (const std::string& word : sorted.OtherWords) {
        static const TStrArray kSwitches { "-batch", "-cl", "-hide", "-tray", "-wait750" };
        if (word.starts_with('-') && std::find(kSwitches.begin(), kSwitches.end(), word) == kSwitches.end()) {
            // What batch mode takes follows the first unknown switch (what "--help" gets), in lines
            // a terminal shows whole.
            if (helpGiven) {
                errors.push_back(word + ": unknown switch \"" + word + "\"");
            } else {
                helpGiven = true;
                errors.push_back(word + ": unknown switch \"" + word + "\"; batch mode takes:");
                AddWrapped(errors, "  ", "the switches -batch, -cl, -hide, -tray, -wait750");
                AddWrapped(
                    errors, "  ", "the keywords, each as keyword=value with no blank around \"=\": " + knownText);
                for (const TKeywordRule& rule : KeywordRules())
                    AddWrapped(errors, "  ", std::string(rule.key) + ": " + RuleWords(rule, false));
                AddWrapped(errors, "  ", std::string(kEncodingNameRule) + ": " + UnbrokenNames(EncodingNamesList()));
                AddWrapped(errors, "  ",
                    "a named file whose extension is ." + std::string(kListFileExt)
                        + " (in any case) is a list file: each of its lines names a file by its full path, and the "
                          "list itself is not converted");
            }
            continue;
        }
        // A keyword's name alone, where no file or folder of that name is there, is a keyword given
        // without its value (save-folder /out, with a blank for the "="): the words after it would
        // otherwise be taken as files and folders to convert.
        const auto looked = sorted.LookErrors.find(word);
        if (isKnown(word) && (looked == sorted.LookErrors.end() || NothingThere(looked->second)))
            errors.push_back(word + ": a keyword without its value: a keyword is given as " + word
                + "=value, with no blank around the \"=\"");
    }
    for (const std::string& key : sorted.GivenKeys) {
        const std::string value = sorted.KeyValues.GetValue(key, "");
        if (!isKnown(key)) {
            errors.push_back(key + "=" + value + ": unknown keyword \"" + key + "\"; accepted: " + knownText);
            continue;
        }
        if (IsBatchBooleanKeyword(key) && value != "0" && value != "1") {
            errors.push_back(
                key + "=" + value + ": unknown value \"" + value + "\" for \"" + key + "\"; accepted: 0, 1");
            continue;
        }
        if (TrimControlAndSpace(value).empty()) {
            for (const TNoValueRule& rule : kNoValueRules) {
                if (key == rule.key)
                    errors.push_back(key + "= has no value: " + rule.instead);
            }
        }
    }
    return errors;
}

std::string BatchBomWord(const std::string& value)
{
    const std::string word = ValueWord(value);
    if (word == "0")
        return "no";
    if (word == "1")
        return "yes";
    return IsBomWord(word) ? word : value;
}

const std::vector<CodePageId>& BatchEncodings()
{
    static const std::vector<CodePageId> encodings(std::begin(kListedEncodings), std::end(kListedEncodings));
    return encodings;
}

std::string BatchEncodingNamesText() { return std::string(kEncodingNameRule) + ": " + EncodingNamesList(); }

} // namespace rs
