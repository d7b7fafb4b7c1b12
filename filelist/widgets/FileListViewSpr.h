// The file list of the main window in the program's languages: the file list whose column captions,
// status words, category names, dialog and menu texts are read from the text table whenever a
// language is applied. Until the first language the list's English defaults stay.
#pragma once

#include "filelist/widgets/FileListView.h"

#include <string>

namespace rs {

class TFileListViewSpr : public TFileListView
{
public:
    explicit TFileListViewSpr(QWidget* parent = nullptr);

    // Re-reads every text of the list from the loaded language; nothing while the table is empty.
    void SetLanguage();
    // The category of a column kind in the loaded language, as the columns dialog shows it.
    [[nodiscard]] static std::string GetColumnCategoryCaption(TFileListViewColumnType columnType);
};

} // namespace rs
