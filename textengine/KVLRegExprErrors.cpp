// Error texts of the regular-expression engines; see KVLRegExprErrors.h.
#include "textengine/KVLRegExprErrors.h"

#include <algorithm>
#include <iterator>

namespace rs {

namespace {

    // One row of the message table: an error code with its German and English text.
    struct TErrorText
    {
        // The key the binary search compares; rows must stay in ascending code order, or
        // lower_bound may pass over a row.
        int32_t code;
        // UTF-8 text returned when German is selected; the umlauts rely on that encoding.
        const char* german;
        // Text returned for every other language value.
        const char* english;
    };

    // Sorted by code. Codes 103/104 and 110/116 share their texts on purpose: the user sees the same
    // fault from two places in the compiler.
    constexpr TErrorText kErrorTexts[] = {
        { 0, "Keine Fehler", "No Errors" },
        { 100, "Null Argument", "Null Argument" },
        { 101, "Regulärer Ausdruck ist zu lang", "Regular Expression Too Big" },
        { 102, "Zu viele Klammern", "Too Many Brackets ()" },
        { 103, "Fehlende Klammer ()", "Unmatched Bracket ()" },
        { 104, "Fehlende Klammer ()", "Unmatched Bracket ()" },
        { 105, "Fehlerhaftes Ende des regulären Ausdrucks", "Junk On End" },
        { 106, "*+ Operant kann leer sein", "*+ Operand Could Be Empty" },
        { 107, "Verschachteltes *?+", "Nested *?+" },
        { 108, "Falsche HEX Zahl", "Bad Hex Digit" },
        { 109, "Invalide Menge []", "Invalid [] Range" },
        { 110, "Abschließendes \\", "Trailing \\" },
        { 111, "Kein HEX Code nach \\x", "No Hex Code After \\x" },
        { 112, "HEX Code nach \\x zu groß", "Hex Code After \\x Too Big" },
        { 113, "Fehlende Klammer []", "Unmatched []" },
        { 114, "Internal Urp", "Internal Urp" },
        { 115, "Metazeichen ?+*{ ohne Bezug", "Meta Character ?+*{ without reference" },
        { 116, "Abschließendes \\", "Trailing \\" },
        { 119, "RarseAtom Internal Disaster", "RarseAtom Internal Disaster" },
        { 122, "Quantor {} zu groß", "Braces Argument Too Big" },
        { 124, "Min-Quantor größer als Max-Quantor", "Brace Min Param Greater then Max" },
        { 125, "Ungeschlossener (?#Kommentar)", "Unclosed (?#Comment)" },
        { 127, "Unbekannter Modifikator", "Urecognized Modifier" },
        { 128, "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten",
            "LinePairedSeparator must countain two different chars or no chars at all" },
        { 1017, "Suche nach zu vielen Schritten abgebrochen", "Search Stopped After Too Many Steps" },
    };

    // Returned when no row holds the code.
    constexpr const char* kUnknownGerman = "Unbekannter Fehler";
    constexpr const char* kUnknownEnglish = "Unknown Error";

} // namespace

// Binary search over the sorted table, then the text picked by language; the views point at string
// literals, so they stay valid for the program's whole run.
std::string_view RegExprErrorMsg(int32_t code, int32_t msgLanguage)
{
    // Only kRegExprMsgLanguageGerman selects German; 0, negative or any other value gives English.
    const bool german = msgLanguage == kRegExprMsgLanguageGerman;
    // lower_bound yields the first row whose code is not below the wanted one.
    const auto found = std::lower_bound(std::begin(kErrorTexts), std::end(kErrorTexts), code,
        [](const TErrorText& entry, int32_t value) { return entry.code < value; });
    // Code 117 has no row: the search stops on 119, whose code differs, so the unknown text comes
    // back; a code above 1017 reaches the end.
    if (found == std::end(kErrorTexts) || found->code != code)
        return german ? kUnknownGerman : kUnknownEnglish;
    return german ? found->german : found->english;
}

} // namespace rs
