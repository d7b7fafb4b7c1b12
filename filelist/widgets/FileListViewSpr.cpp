// The file list's texts in the loaded language.
#include "filelist/widgets/FileListViewSpr.h"

#include "filelist/FileListViewLanguage.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

namespace rs {

TFileListViewSpr::TFileListViewSpr(QWidget* parent)
    : TFileListView(parent)
{
    // The base list calls ColumnCategoryCaptionFunc for category names, so the columns dialog gets
    // them in the loaded language.
    ColumnCategoryCaptionFunc = &TFileListViewSpr::GetColumnCategoryCaption;
}

void TFileListViewSpr::SetLanguage()
{
    // When ApplyFileListLanguage reports false, the menu captions and the repaint are both
    // skipped.
    if (!ApplyFileListLanguage(*this))
        return;
    SetPopUpMenuCaptions();
    // Repaints the cells, so that texts already drawn in the old language are replaced.
    viewport()->update();
}

std::string TFileListViewSpr::GetColumnCategoryCaption(TFileListViewColumnType columnType)
{
    // Builds the category name, for example the kSprImage text, a blank, then the kSprProperty
    // text.
    const auto property = [](SprId id) { return SprText(id) + ' ' + SprText(kSprProperty); };
    // The column kind is compared as a number. For example, 30 falls in 27..33 and gives the image
    // property category, and 68 matches no range.
    const int32_t kind = columnType;
    if (kind == 1 || kind == 2 || kind == 6 || kind == 13)
        return SprText(kSprFileName);
    if (kind == 3 || kind == 4)
        return SprText(kSprFileProperty);
    if (kind == 5 || (kind >= 17 && kind <= 19))
        return SprText(kSprFileDate);
    if (kind == 7 || (kind >= 9 && kind <= 12) || kind == 14 || kind == 15)
        return SprText(kSprFolder);
    if (kind == 8)
        return SprText(kSprGeneral);
    if (kind == 16)
        return SprText(kSprDataMedium);
    if (kind >= 20 && kind <= 26)
        return property(kSprTextFile);
    if (kind >= 27 && kind <= 33)
        return property(kSprImage);
    if (kind >= 34 && kind <= 45)
        return property(kSprAudioFile);
    if (kind >= 46 && kind <= 50)
        return property(kSprVideo);
    if (kind >= 51 && kind <= 53)
        return property(kSprDocument);
    if (kind >= 54 && kind <= 57)
        return SprText(kSprFileAttribute);
    if (kind >= 58 && kind <= 65)
        return SprText(kSprCheckSum);
    if (kind == 70)
        return SprText(kSprStatus);
    if (kind >= 71 && kind <= 73)
        return SprText(kSprDynamic);
    // Kinds without a category of their own, the combined ones among them.
    return SprText(kSprUnknown);
}

} // namespace rs
