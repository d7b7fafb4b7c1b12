// Fuzz target for the converter's action-list runs: the input holds an action list in its text form
// and, after the first NUL byte, the text it runs over; the first byte picks the CSV separator and
// quote the table steps read with. Any list over any text must run without fault, leave the text
// in one of the four models, and come back to plain text; a run of text keywords alone never leaves
// the plain model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "fuzz/FuzzRequire.h"
#include "textengine/KVLRewriterObjects.h"

using rs::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A scope such as "1-999999999" expands to the cap of a million values, well over a second under
    // the sanitizers; a lower cap is met the same way.
    rs::SetIntegerListRangeCap(1000);
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t choice = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nul = rest.find('\0');
    const std::string_view listText = rest.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    rs::TRewriterObj r;
    r.Text = std::string(text);
    r.DetectedLineBreak = (choice & 0x40) != 0 ? rs::lbLF : rs::lbCRLF;
    static const char* const kSeparators[] = { ",", ";", "%TAB%", "|", "ab" };
    static const char* const kQuotes[] = { "\"", "'", "", "|" };
    r.CSVSeparatorFieldsRead = kSeparators[choice % 5];
    r.CSVQuoteCharRead = kQuotes[(choice / 5) % 4];
    r.CSVShortenedDataSetRead = (choice & 0x80) != 0;
    r.CSVShortenedDataSetWrite = (choice & 0x20) != 0;

    rs::TRewriterActionList& list = r.ActionListGeneral();
    (void)list.LoadFromText(listText);
    bool plainOnly = true;
    for (const rs::TActionListActionRecord& action : list.Items())
        plainOnly = plainOnly && action.TextModel == rs::kTextModelPlain;

    r.RunActionList(list);
    Require(r.TextModel >= rs::kTextModelPlain && r.TextModel <= rs::kTextModelDOM);
    Require(!plainOnly || r.TextModel == rs::kTextModelPlain);
    Require(r.SetTextModel(rs::kTextModelPlain));
    Require(r.TextModel == rs::kTextModelPlain);
    return 0;
}
