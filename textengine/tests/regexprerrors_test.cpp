// Tests of the regular-expression error texts: every code in both languages, shared texts, and the
// fallback for codes without a text of their own.
#include "textengine/KVLRegExprErrors.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    TEST(RegExprErrorMsg, EveryCodeInBothLanguages)
    {
        const struct
        {
            int32_t code;
            const char* german;
            const char* english;
        } cases[] = {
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
            // The matcher's internal faults and every code without a text share one message.
            { 1000, "Unbekannter Fehler", "Unknown Error" },
            { 1007, "Unbekannter Fehler", "Unknown Error" },
            { 1015, "Unbekannter Fehler", "Unknown Error" },
            { 1016, "Unbekannter Fehler", "Unknown Error" },
            { 117, "Unbekannter Fehler", "Unknown Error" },
            { 126, "Unbekannter Fehler", "Unknown Error" },
            { 129, "Unbekannter Fehler", "Unknown Error" },
            { -1, "Unbekannter Fehler", "Unknown Error" },
            { INT32_MIN, "Unbekannter Fehler", "Unknown Error" },
            { INT32_MAX, "Unbekannter Fehler", "Unknown Error" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            EXPECT_EQ(RegExprErrorMsg(c.code, 1), c.german);
            EXPECT_EQ(RegExprErrorMsg(c.code, 0), c.english);
        }
    }

    TEST(RegExprErrorMsg, OnlyLanguageOneIsGerman)
    {
        for (const int32_t language : { -1, 0, 2, 7, 1000 }) {
            SCOPED_TRACE(language);
            EXPECT_EQ(RegExprErrorMsg(103, language), "Unmatched Bracket ()");
        }
    }

} // namespace
} // namespace rs
