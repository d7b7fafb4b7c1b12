// The file list's texts in the loaded language.
#include "filelist/widgets/FileListViewSpr.h"

#include "filelist/FileListViewLanguage.h"

namespace rs {

TFileListViewSpr::TFileListViewSpr(QWidget* parent)
    : TFileListView(parent)
{
    ColumnCategoryCaptionFunc = &TFileListViewSpr::GetColumnCategoryCaption;
}

void TFileListViewSpr::SetLanguage()
{
    if (!ApplyFileListLanguage(*this))
        return;
    SetPopUpMenuCaptions();
    viewport()->update();
}

std::string TFileListViewSpr::GetColumnCategoryCaption(TFileListViewColumnType columnType)
{
    return FileListColumnCategoryText(columnType);
}

} // namespace rs
