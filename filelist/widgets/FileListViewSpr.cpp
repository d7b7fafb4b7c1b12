// The file list's texts in the loaded language.
#include "filelist/widgets/FileListViewSpr.h"

#include "filelist/FileListViewLanguage.h"
#include "localisation/SprResGlobal.h"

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
    const auto property = [](SprId id) { return SprText(id) + ' ' + SprText(267); };
    const int32_t kind = columnType;
    if (kind == 1 || kind == 2 || kind == 6 || kind == 13)
        return SprText(239);
    if (kind == 3 || kind == 4)
        return SprText(243);
    if (kind == 5 || (kind >= 17 && kind <= 19))
        return SprText(242);
    if (kind == 7 || (kind >= 9 && kind <= 12) || kind == 14 || kind == 15)
        return SprText(205);
    if (kind == 8)
        return SprText(14);
    if (kind == 16)
        return SprText(258);
    if (kind >= 20 && kind <= 26)
        return property(485);
    if (kind >= 27 && kind <= 33)
        return property(504);
    if (kind >= 34 && kind <= 45)
        return property(612);
    if (kind >= 46 && kind <= 50)
        return property(627);
    if (kind >= 51 && kind <= 53)
        return property(498);
    if (kind >= 54 && kind <= 57)
        return SprText(274);
    if (kind >= 58 && kind <= 65)
        return SprText(294);
    if (kind == 70)
        return SprText(199);
    if (kind >= 71 && kind <= 73)
        return SprText(563);
    // Kinds without a category of their own, the combined ones among them.
    return SprText(194);
}

} // namespace rs
