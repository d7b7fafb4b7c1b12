// The file list's texts in the loaded language, apart from its window: the column captions, the
// extension filter's category names, the texts of its dialogs and menus, and the status words that
// the list shows and a batch run writes beside each failed file.
#pragma once

#include "filelist/FileListViewTypes.h"

#include <string>

namespace rs {

class TFileListViewCore;

// The group of a column kind in the columns dialog, in the loaded language.
[[nodiscard]] std::string FileListColumnCategoryText(TFileListViewColumnType columnType);

// Re-reads those texts from the loaded language and rebuilds the column captions; False, changing
// nothing, while the text table is empty.
bool ApplyFileListLanguage(TFileListViewCore& list);

} // namespace rs
