// The column formats of a spreadsheet export of a CSV document.
#include "textengine/KVLColumnSpecificationObj.h"

namespace rs {

TColumnSpecificationObj::~TColumnSpecificationObj() { m_columns.clear(); }

} // namespace rs
