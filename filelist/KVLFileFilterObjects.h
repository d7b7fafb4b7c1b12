// The two filters that decide which files enter the file list: TFileExtensionFilterObj by the file's
// extension (a current list the user chose, inside a general list of what may be chosen at all) and
// TFileNameFilterObj by the file's name without its extension (a part of the name, a wildcard
// pattern or a regular expression, with or without regard to case). The file list and every file
// finder own one of each; the list's pair is copied into the finder by Assign before a search.
#pragma once

#include "foundation/KVLBasic.h"
#include "foundation/KVLHashTables.h"
#include "textengine/KVLRegExprW.h"

#include <memory>
#include <string>
#include <string_view>

namespace rs {

class TFileExtensionFilterObj
{
public:
    // Both texts are extension lists separated by "," or ";" (see SetExtensions) and are kept as
    // the defaults that ResetExtensions returns to.
    explicit TFileExtensionFilterObj(
        const std::string& currentExtensions = {}, const std::string& generalExtensions = {});
    TFileExtensionFilterObj(const TFileExtensionFilterObj&) = delete;
    TFileExtensionFilterObj& operator=(const TFileExtensionFilterObj&) = delete;

    // Every extension passes. A plain value: writing it changes nothing else.
    bool AllowAllExtensions = true;
    bool GeneralHasWildcards = false;
    bool CurrentHasWildcards = false;
    // Upper-case extensions without any dot, except pieces added by SetExtensionsFromText.
    TStrArray CurrentExtensions;
    TStrArray GeneralExtensions; // empty: any extension may be chosen
    TStrIntHashTable CurrentLookup { 117 }; // what the current test accepts
    TStrIntHashTable GeneralLookup { 117 };
    std::string DefaultCurrentText;
    std::string DefaultGeneralText;
    std::string StrAllFiles = "All Files";
    std::string StrDocuments = "Documents";
    std::string StrFiles = "Files";
    std::string StrFonts = "Fonts";
    std::string StrImages = "Images";
    std::string StrTextFiles = "Text Files";

    // The general list is not empty.
    [[nodiscard]] bool ContainsGeneralAllowedExtensions() const { return m_containsGeneralAllowedExtensions; }

    // Both lists parsed anew: the general list as given, the current one restricted to it.
    void SetExtensions(const std::string& currentExtensions, const std::string& generalExtensions);
    // The current list parsed anew, restricted to the general list, which stays.
    void SetCurrentExtensions(const std::string& text);
    // Appends the pieces of text (cut at separator) to the current list exactly as they are, after
    // emptying it when replace is set. The lookup sets stay as they were: the pieces take effect in a
    // copy made with Assign, which parses them.
    void SetExtensionsFromText(const std::string& text, const std::string& separator, bool replace);
    void ResetExtensions();
    // Both lists parsed from the source's lists as texts; captions and defaults are not copied.
    void Assign(const TFileExtensionFilterObj& source);
    [[nodiscard]] std::string GetCurrentExtensionsText(std::string_view separator) const;
    [[nodiscard]] std::string GetGeneralExtensionsText(std::string_view separator) const;
    // ext: the upper-cased extension without dot. useGeneral tests against the general list, else
    // against the current one.
    [[nodiscard]] bool MatchesExtension(std::string_view ext, bool useGeneral) const;
    // The filter of an open-file dialog built from the general list.
    void GetDialogFilter(std::string& filter) const;

private:
    void ParseInto(std::string_view text, TStrArray& target, bool isGeneral) const;
    void RebuildLookup();

    bool m_containsGeneralAllowedExtensions = false;
};

class TFileNameFilterObj
{
public:
    explicit TFileNameFilterObj(const std::string& filterStr = {}, bool isRegex = false, bool matchCase = true);
    ~TFileNameFilterObj();
    TFileNameFilterObj(const TFileNameFilterObj&) = delete;
    TFileNameFilterObj& operator=(const TFileNameFilterObj&) = delete;

    // The plain values below are stored as written; FilterStrUpper, AllowAllNames and RegExpr follow
    // a new text or flag only through SetFilter (or Assign into another filter).
    bool AllowAllNames = true;
    std::string FilterStr;
    std::string FilterStrUpper; // FilterStr with every letter upper-cased
    std::string DefaultFilterStr;
    bool FilterStrIsRegex = false;
    bool DefaultFilterStrIsRegex = false;
    bool FilterStrMatchCase = true;
    // The compiled expression while FilterStrIsRegex is on and the text compiled.
    std::unique_ptr<TRegExprW> RegExpr;

    // Why the text asked to be a regular expression does not compile (the compiler's message, in
    // English); empty where it compiled or was not asked to be one.
    std::string ExpressionError;

    // A regular expression that does not compile turns FilterStrIsRegex off, so the text is used as
    // a wildcard pattern or a part of the name; ExpressionError says why, for a caller that refuses
    // such a filter.
    void SetFilter(const std::string& filterStr, bool isRegex, bool matchCase);
    // Text and regular-expression flag return to their construction values; match case stays.
    void ResetFilter();
    void Assign(const TFileNameFilterObj& source);
    // Whether the file passes: its name without folder and extension is tested.
    [[nodiscard]] bool MatchesName(std::string_view fileName);

private:
    bool CompileExpression();
};

} // namespace rs
