// Fuzz target for the table control's rows as settings files keep them: a table read from a
// hand-edited settings document must load into the rows with every combination of the ID and
// check-state switches, and the rows must export to a table that loads back to the same export.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/KVLDocINI.h"
#include "controls/core/VirtualListViewCore.h"
#include "textengine/KVLTextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rs::TDocINI document;
    document.ParseIniText(rs::DecodeTextBytes(bytes, rs::cpUTF8));
    rs::TStrArray2D table;
    if (!document.TryReadArray2D("list", "rows", table))
        return 0;
    for (int flags = 0; flags < 4; ++flags) {
        const bool withIDs = (flags & 1) != 0;
        const bool withChecked = (flags & 2) != 0;
        const auto makeList = [](rs::TVirtualListViewCore& list) {
            list.AddColumn(rs::vlvColCustomStr, 0, "a", 10, 0, rs::taLeftJustify, rs::vlvEditText,
                rs::vlvFormatShowOption, { "k=v" });
            list.AddColumn(
                rs::vlvColCustomInt, 1, "b", 10, 0, rs::taLeftJustify, rs::vlvEditNone, rs::vlvFormatFileDate, {});
            list.AddColumn(
                rs::vlvColCustomInt, 0, "c", 10, 0, rs::taLeftJustify, rs::vlvEditNone, rs::vlvFormat100To1Percent, {});
        };
        rs::TVirtualListViewCore list;
        makeList(list);
        list.LoadFromStrArray2D(withIDs, withChecked, true, table);
        if (list.GetRowCount() > static_cast<int32_t>(table.size()) || list.ItemCount() != list.GetRowCount())
            std::abort();
        // Every shown text can be formatted, whatever the cells hold.
        for (int32_t row = 0; row < list.GetRowCount() && row < 64; ++row)
            for (int32_t column = 0; column < list.ListColumnCount(); ++column)
                (void)list.GetDisplayText(row, column);
        const rs::TStrArray2D saved = list.SaveToStrArray2D(withIDs, withChecked, false);
        rs::TVirtualListViewCore again;
        makeList(again);
        again.LoadFromStrArray2D(withIDs, withChecked, true, saved);
        if (again.SaveToStrArray2D(withIDs, withChecked, false) != saved)
            std::abort();
    }
    return 0;
}
