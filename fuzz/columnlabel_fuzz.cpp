// Fuzz target: the column label's caption splitting and cell-code reading on arbitrary bytes, as a
// program path read from another program's desktop entry may hold them.
#include "controls/ColumnLabel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view caption(reinterpret_cast<const char*>(data), size);
    rs::TStrArray2D rows;
    rs::TBooleanArray2D skipFlags;
    rs::SplitColumnLabelCaption(caption, rows, skipFlags);
    // Every row has a flag per cell, and the text read from a cell is a part of that cell.
    if (rows.empty() || skipFlags.size() != rows.size())
        std::abort();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (skipFlags[i].size() != rows[i].size())
            std::abort();
        for (const std::string& cell : rows[i]) {
            const rs::TColumnLabelCellFormat format = rs::ParseColumnLabelCell(cell);
            if (format.Text.size() > cell.size() || cell.find(format.Text) == std::string::npos)
                std::abort();
        }
    }
    return 0;
}
