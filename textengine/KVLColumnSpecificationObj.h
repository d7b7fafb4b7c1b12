// The column formats of a spreadsheet export of a CSV document: one record per column with its width,
// alignment and kind of data. The CSV document owns one; nothing in the program fills or reads the
// records yet, so this is a plain container.
#pragma once

#include <cstdint>
#include <vector>

namespace rs {

enum TCSWidthType { csWidthDefault, csWidthDynamic, csWidthFixed };
enum TCSAlignment { csAlignDefault, csAlignLeft, csAlignCenter, csAlignRight, csAlignJustify };
enum TCSDataType {
    csDataDefault,
    csDataDynamic,
    csDataStr,
    csDataNumber,
    csDataPercentage,
    csDataDate,
    csDataBoolean,
    csDataFormula
};

struct TCSColumnRec
{
    TCSWidthType WidthType = csWidthDefault;
    double Width = 0.0;
    TCSAlignment Alignment = csAlignDefault;
    TCSDataType DataType = csDataDefault;
};

using TCSColumnRecArr = std::vector<TCSColumnRec>;

class TColumnSpecificationObj
{
public:
    TColumnSpecificationObj() = default;
    ~TColumnSpecificationObj();
    TColumnSpecificationObj(const TColumnSpecificationObj&) = delete;
    TColumnSpecificationObj& operator=(const TColumnSpecificationObj&) = delete;

    [[nodiscard]] const TCSColumnRecArr& Columns() const { return m_columns; }
    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(m_columns.size()); }

private:
    TCSColumnRecArr m_columns;
};

} // namespace rs
