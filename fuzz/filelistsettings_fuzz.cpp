// Fuzz target for the list's settings section, which a user may edit by hand: any INI text must load
// without a crash, and afterwards every offered column stands exactly once in the column order, the
// shown columns are among them, and every width is one the list can show.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "config/KVLDocINI.h"
#include "filelist/FileListViewCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TDocINI ini;
    (void)ini.ParseIniText(std::string(reinterpret_cast<const char*>(data), size));
    rs::TFileListViewCore list;
    list.AllowColumnCustomization = true;
    list.ShowFilterOptOnlyTextFiles = true;
    list.ClearItemsAndColumns();
    list.AddColumn(rs::flvColName, true, 170);
    list.AddColumn(rs::flvColPath, true, 200);
    list.AddColumn(rs::flvColSize, false, 80);
    list.AddColumnEx(rs::flvColCustomStr, 0, "Custom", 90, 0, rs::taLeftJustify, rs::flvEditNone, rs::flvFormatDefault,
        {}, true, true);
    list.LoadFileListSettings(ini, "filelist");

    std::set<int32_t> order(list.ColumnOrder.begin(), list.ColumnOrder.end());
    if (order.size() != list.ColumnOrder.size() || order.size() != 4)
        std::abort();
    for (const int32_t shown : list.VisibleColumns)
        if (!order.contains(shown))
            std::abort();
    for (const rs::TFileListViewColumnInfo& info : list.ColumnInfos())
        if (info.Width < 1 || info.Width > 10000)
            std::abort();
    rs::TDocINI saved;
    list.SaveFileListSettings(saved, true, "filelist");
    return 0;
}
