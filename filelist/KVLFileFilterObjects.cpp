// The extension and name filters. Extension lists are parsed once, when they are set, into lists
// and hash sets, so that testing a file costs one look-up (and a wildcard walk only when some item
// holds "*" or "?"). Names are bytes: a name that is not valid UTF-8 is tested as it is, every byte
// that begins no valid sequence counting as one character of its own.
#include "filelist/KVLFileFilterObjects.h"

#include "filelist/KVLFileExtensions.h"

#include <vector>

namespace rs {

namespace {

    const TByteSet& ExtensionSeparators()
    {
        static const TByteSet separators = MakeByteSet(",;");
        return separators;
    }

    bool hasWildcards(const TStrArray& items)
    {
        for (const std::string& item : items) {
            if (item.find_first_of("*?") != std::string::npos)
                return true;
        }
        return false;
    }

    std::string join(const TStrArray& items, std::string_view separator)
    {
        std::string text;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                text += separator;
            text += items[i];
        }
        return text;
    }

    std::vector<char32_t> codePoints(std::string_view text)
    {
        std::vector<char32_t> out;
        out.reserve(text.size());
        for (size_t pos = 0; pos < text.size();) {
            const TCodePoint cp = DecodeCodePoint(text, pos);
            out.push_back(cp.value);
            pos += cp.length;
        }
        return out;
    }

    // Wildcard test of a whole name: "*" any run of characters (also none), "?" exactly one
    // character, everything else compared exactly. The walk remembers only the last star and moves
    // its start one character at a time, so no pattern makes it worse than quadratic.
    bool wildcardMatchesName(std::string_view mask, std::string_view name)
    {
        const std::vector<char32_t> m = codePoints(mask);
        const std::vector<char32_t> s = codePoints(name);
        size_t mi = 0;
        size_t si = 0;
        size_t starMask = SIZE_MAX;
        size_t starName = 0;
        while (si < s.size()) {
            if (mi < m.size() && m[mi] == U'*') {
                starMask = mi++;
                starName = si;
            } else if (mi < m.size() && (m[mi] == U'?' || m[mi] == s[si])) {
                ++mi;
                ++si;
            } else if (starMask != SIZE_MAX) {
                mi = starMask + 1;
                si = ++starName;
            } else {
                return false;
            }
        }
        while (mi < m.size() && m[mi] == U'*')
            ++mi;
        return mi == m.size();
    }

    // The other case of a UTF-16 unit for the case-insensitive expression, so that "i" folds every
    // letter that has a simple one-to-one case pair, not only A-Z.
    char16_t otherCase(char16_t unit)
    {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return unit;
        const char32_t upper = UpperCaseCodePoint(unit);
        const char32_t other = upper != unit ? upper : LowerCaseCodePoint(unit);
        return other <= 0xFFFF ? static_cast<char16_t>(other) : unit;
    }

} // namespace

// ---- TFileExtensionFilterObj ----------------------------------------------------------------------

TFileExtensionFilterObj::TFileExtensionFilterObj(
    const std::string& currentExtensions, const std::string& generalExtensions)
    : DefaultCurrentText(currentExtensions)
    , DefaultGeneralText(generalExtensions)
{
    SetExtensions(currentExtensions, generalExtensions);
}

void TFileExtensionFilterObj::ParseInto(std::string_view text, TStrArray& target, bool isGeneral) const
{
    const std::string trimmed = TrimControlAndSpace(text);
    if (trimmed.empty())
        return;
    TStrArray pieces;
    ExplodeByCharSet(pieces, ExtensionSeparators(), trimmed, false);
    for (const std::string& piece : pieces) {
        // The dots go before the letters are upper-cased: bytes that a dot kept apart may form one
        // character once it is gone, and that character must be upper-cased as well.
        std::string item = TrimControlAndSpace(piece);
        std::erase(item, '.');
        item = UTF8UpperCase(item);
        if (item.empty())
            continue;
        if (!isGeneral && !GeneralExtensions.empty()
            && std::find(GeneralExtensions.begin(), GeneralExtensions.end(), item) == GeneralExtensions.end())
            continue;
        target.push_back(std::move(item));
    }
}

void TFileExtensionFilterObj::RebuildLookup()
{
    CurrentLookup.Clear();
    GeneralLookup.Clear();
    if (!GeneralExtensions.empty()) {
        for (const std::string& item : CurrentExtensions.empty() ? GeneralExtensions : CurrentExtensions)
            CurrentLookup.SetValue(item, 1);
        for (const std::string& item : GeneralExtensions)
            GeneralLookup.SetValue(item, 1);
    } else {
        for (const std::string& item : CurrentExtensions)
            CurrentLookup.SetValue(item, 1);
    }
    AllowAllExtensions = GeneralExtensions.empty() && CurrentExtensions.empty();
    m_containsGeneralAllowedExtensions = !GeneralExtensions.empty();
    GeneralHasWildcards = hasWildcards(GeneralExtensions);
    CurrentHasWildcards = hasWildcards(CurrentExtensions);
}

void TFileExtensionFilterObj::SetExtensions(const std::string& currentExtensions, const std::string& generalExtensions)
{
    CurrentExtensions.clear();
    GeneralExtensions.clear();
    ParseInto(generalExtensions, GeneralExtensions, true);
    ParseInto(currentExtensions, CurrentExtensions, false);
    RebuildLookup();
}

void TFileExtensionFilterObj::SetCurrentExtensions(const std::string& text)
{
    CurrentExtensions.clear();
    ParseInto(text, CurrentExtensions, false);
    RebuildLookup();
}

void TFileExtensionFilterObj::SetExtensionsFromText(const std::string& text, const std::string& separator, bool replace)
{
    if (replace)
        CurrentExtensions.clear();
    Explode(CurrentExtensions, separator, text);
    AllowAllExtensions = CurrentExtensions.empty();
}

void TFileExtensionFilterObj::ResetExtensions() { SetExtensions(DefaultCurrentText, DefaultGeneralText); }

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& source)
{
    // Both texts are taken before either list changes, so a filter may be assigned to itself.
    const std::string current = source.GetCurrentExtensionsText(",");
    const std::string general = source.GetGeneralExtensionsText(",");
    SetExtensions(current, general);
}

std::string TFileExtensionFilterObj::GetCurrentExtensionsText(std::string_view separator) const
{
    return join(CurrentExtensions, separator);
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsText(std::string_view separator) const
{
    return join(GeneralExtensions, separator);
}

bool TFileExtensionFilterObj::MatchesExtension(std::string_view ext, bool useGeneral) const
{
    if (AllowAllExtensions)
        return true;
    if (useGeneral) {
        if (!m_containsGeneralAllowedExtensions)
            return true;
        if (GeneralLookup.Contains(ext))
            return true;
        return GeneralHasWildcards && IndexOfMask(ext, false, true, GeneralExtensions) >= 0;
    }
    if (CurrentLookup.Contains(ext))
        return true;
    // With an empty current list the lookup holds the general items, but only the current list is
    // searched for patterns.
    return CurrentHasWildcards && IndexOfMask(ext, false, true, CurrentExtensions) >= 0;
}

void TFileExtensionFilterObj::GetDialogFilter(std::string& filter) const
{
    TFileExtensionFileTypeRecArr groups;
    GroupExtensionsByFileType(GeneralExtensions, groups);
    TStrArray entries;
    for (const TFileExtensionFileTypeRec& group : groups) {
        const std::string* caption = &StrFiles;
        switch (group.FileType) {
        case fileTypeText:
            caption = &StrTextFiles;
            break;
        case fileTypeImage:
            caption = &StrImages;
            break;
        case fileTypeDocument:
            caption = &StrDocuments;
            break;
        case fileTypeFont:
            caption = &StrFonts;
            break;
        default:
            // Audio, video and web pages have no caption of their own and join the other files.
            break;
        }
        std::string entry;
        BuildDialogFilter(*caption, group.Extensions, entry);
        entries.push_back(std::move(entry));
    }
    if (AllowAllExtensions)
        entries.push_back(StrAllFiles + "|*.*");
    filter = join(entries, "|");
}

// ---- TFileNameFilterObj ---------------------------------------------------------------------------

TFileNameFilterObj::TFileNameFilterObj(const std::string& filterStr, bool isRegex, bool matchCase)
{
    SetFilter(filterStr, isRegex, matchCase);
    DefaultFilterStr = filterStr;
    DefaultFilterStrIsRegex = isRegex;
    FilterStrMatchCase = matchCase;
}

TFileNameFilterObj::~TFileNameFilterObj() = default;

void TFileNameFilterObj::SetFilter(const std::string& filterStr, bool isRegex, bool matchCase)
{
    if (filterStr.empty()) {
        AllowAllNames = true;
        FilterStr.clear();
        FilterStrUpper.clear();
    } else {
        AllowAllNames = false;
        FilterStr = filterStr;
        FilterStrUpper = UTF8UpperCase(filterStr);
    }
    FilterStrIsRegex = isRegex;
    FilterStrMatchCase = matchCase;
    ExpressionError.clear();
    if (FilterStrIsRegex && !FilterStr.empty())
        (void)CompileExpression();
    else
        RegExpr.reset();
}

// The expression is compiled as written, and case is left to the engine's case-insensitive modifier:
// upper-casing the text first would turn escapes such as \d, \w, \s and \b into their opposites and
// \t, \n or \x41 into letters.
bool TFileNameFilterObj::CompileExpression()
{
    RegExpr.reset();
    auto expression = std::make_unique<TRegExprW>();
    expression->SetCaseToggle(otherCase);
    expression->SetModifier(rmodI, !FilterStrMatchCase);
    expression->SetExpression(TRegExprTraitsW::FromUtf8(FilterStr));
    expression->Compile();
    if (!expression->ErrorFree) {
        FilterStrIsRegex = false;
        ExpressionError = expression->LastErrorMsg;
        return false;
    }
    RegExpr = std::move(expression);
    return true;
}

void TFileNameFilterObj::ResetFilter() { SetFilter(DefaultFilterStr, DefaultFilterStrIsRegex, FilterStrMatchCase); }

void TFileNameFilterObj::Assign(const TFileNameFilterObj& source)
{
    // Copies first, so that a filter may be assigned to itself.
    const std::string text = source.FilterStr;
    SetFilter(text, source.FilterStrIsRegex, source.FilterStrMatchCase);
}

bool TFileNameFilterObj::MatchesName(std::string_view fileName)
{
    if (AllowAllNames)
        return true;
    const std::string name = FileNameWithoutExt(fileName);
    if (FilterStrIsRegex) {
        // Properties written directly without SetFilter leave no expression: nothing can match.
        if (!RegExpr)
            return false;
        const std::u16string units = TRegExprTraitsW::FromUtf8(name);
        // A search that fails, or that gives up at the engine's bound on its work, is no match.
        if (!RegExpr->Exec(units))
            return false;
        return RegExpr->GetMatchLen(0) == static_cast<int32_t>(units.size());
    }
    if (FilterStr.find_first_of("*?") != std::string::npos) {
        if (FilterStrMatchCase)
            return wildcardMatchesName(FilterStr, name);
        return wildcardMatchesName(FilterStrUpper, UTF8UpperCase(name));
    }
    if (FilterStrMatchCase)
        return name.find(FilterStr) != std::string::npos;
    return UTF8UpperCase(name).find(FilterStrUpper) != std::string::npos;
}

} // namespace rs
