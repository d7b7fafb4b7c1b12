// The list of font previews: each row shows a sample text in the row's font and below it a subtitle
// (normally the font's name) in a small plain font. Rows have their own heights, come from the
// owner through OnData, and only the rows on screen are asked for and drawn; a row's height is
// kept once it was drawn or measured, so scrolling and hit-testing need no new measuring. The list
// scrolls by its own scroll bar, the keys, the wheel, and zooms with Ctrl and the wheel.
//
// The colours left at clDefault follow the palette: the base colour behind the rows, the text
// colour for the samples and a highlight tinted into the base for selected rows; a colour the
// owner sets is drawn as set.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/core/VirtualListViewCore.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QScrollBar;

namespace rs {

struct TFontListBoxItemInfoRec
{
    bool Selected = false;
    // 0 while the row was neither drawn nor measured.
    int32_t Height = 0;
    // The font name OnData last reported for the row.
    std::string FontName;
};
using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

using TFontListBoxOnDataProc = std::function<void(QWidget* Sender, std::string& AFontName, std::string& ATextFont,
    std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex)>;
using TFontListBoxSelectItemProc = std::function<void(QWidget* Sender, const std::string& AFontName)>;

class TFontListBox : public QWidget
{
public:
    explicit TFontListBox(QWidget* parent = nullptr);
    ~TFontListBox() override;

    // The name of the row selected last.
    std::string InitialFontName;
    // Stored only.
    bool AllowDelKey = false;
    TFontListBoxOnDataProc OnData;
    TFontListBoxSelectItemProc OnSelectFont;

    [[nodiscard]] bool OwnerData() const { return m_ownerData; }
    void SetOwnerData(bool value) { m_ownerData = value; }
    [[nodiscard]] bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value) { m_multiSelect = value; }

    // Rows can be counted only in owner-data mode; a new count forgets every row.
    [[nodiscard]] int32_t Count() const { return m_count; }
    void SetCount(int32_t value);
    // Forgets every row (selection, heights, names) even when the count stays, for an owner whose
    // rows now show other fonts.
    void ResetRows();

    [[nodiscard]] bool ShowFont() const { return m_showFont; }
    void SetShowFont(bool value) { SetLayoutValue(m_showFont, value); }
    [[nodiscard]] bool ShowSubTitle() const { return m_showSubTitle; }
    void SetShowSubTitle(bool value) { SetLayoutValue(m_showSubTitle, value); }
    [[nodiscard]] int32_t SpacingBetweenItems() const { return m_spacingBetweenItems; }
    void SetSpacingBetweenItems(int32_t value) { SetLayoutValue(m_spacingBetweenItems, value); }
    [[nodiscard]] int32_t SpacingInItems() const { return m_spacingInItems; }
    void SetSpacingInItems(int32_t value) { SetLayoutValue(m_spacingInItems, value); }
    // The sample text's size in points; 0 is the control's own font size.
    [[nodiscard]] int32_t FontSize() const { return m_fontSize; }
    void SetFontSize(int32_t value) { SetLayoutValue(m_fontSize, value); }
    [[nodiscard]] int32_t SubTitleFontSize() const { return m_subTitleFontSize; }
    void SetSubTitleFontSize(int32_t value) { SetLayoutValue(m_subTitleFontSize, value); }

    [[nodiscard]] const std::string& SubTitleFont() const { return m_subTitleFont; }
    void SetSubTitleFont(const std::string& value);
    [[nodiscard]] TColor SubTitleFontColor() const { return m_subTitleFontColor; }
    void SetSubTitleFontColor(TColor value) { SetPaintValue(m_subTitleFontColor, value); }
    [[nodiscard]] TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value) { SetPaintValue(m_fontColor, value); }
    [[nodiscard]] TColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(TColor value);
    [[nodiscard]] TColor HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(TColor value);
    // What selected rows are filled with: the highlight colour on the plain white or palette
    // background, else the background with every component moved by 50.
    [[nodiscard]] QColor SelectionColor() const;

    [[nodiscard]] int32_t ItemIndex() const { return m_itemIndex; }
    [[nodiscard]] int32_t TopRow() const { return m_topRow; }
    [[nodiscard]] const TFontListBoxItemInfoRec& ItemInfo(int32_t row) const { return m_rows.at(size_t(row)); }
    [[nodiscard]] QScrollBar* ScrollBar() const { return m_scrollBar; }

    void SelectAll();
    void ClearSelection();
    // Selects the row (clamped to the rows), makes it current and scrolls it into view.
    void SelectIndex(int32_t row, bool clearOthers);
    void MoveSelection(bool clearOthers, bool up);
    // The row under the client coordinate y, -1 below the rows.
    [[nodiscard]] int32_t RowAt(int32_t y) const;
    void ScrollIntoView(int32_t row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What OnData says about a row.
    struct TRowContent
    {
        std::string FontName;
        std::string Text;
        std::string SubTitle;
        TFontStyles Styles = 0;
    };
    // A value that changes the rows' heights makes every row be measured again.
    template <class T> void SetLayoutValue(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        ForgetHeights();
    }
    template <class T> void SetPaintValue(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }
    void ForgetHeights();
    void UpdateScrollBar();
    void PlaceScrollBar();
    // Asks OnData for the row and caches its font name.
    [[nodiscard]] TRowContent RowContent(int32_t row);
    [[nodiscard]] QFont SampleFont(const TRowContent& content) const;
    [[nodiscard]] QFont SubTitleQFont() const;
    // The height the row takes when drawn: the gaps, the sample lines and the subtitle lines.
    [[nodiscard]] int32_t RowHeight(const TRowContent& content) const;
    void MeasureLastPage();
    void NotifySelection();
    [[nodiscard]] QColor ResolvedColor(TColor color, QPalette::ColorRole role) const;

    bool m_ownerData = false;
    bool m_multiSelect = false;
    int32_t m_count = 0;
    bool m_showFont = true;
    bool m_showSubTitle = false;
    int32_t m_spacingBetweenItems = 8;
    int32_t m_spacingInItems = 4;
    int32_t m_fontSize = 0;
    int32_t m_subTitleFontSize = 0;
    std::string m_subTitleFont;
    TColor m_subTitleFontColor = 0x808080;
    TColor m_fontColor = clDefault;
    TColor m_backgroundColor = clDefault;
    TColor m_highlightColor = clDefault;

    int32_t m_itemIndex = -1;
    int32_t m_topRow = 0;
    int32_t m_fitCount = 0;
    TFontListBoxItemInfoRecArr m_rows;
    QScrollBar* m_scrollBar = nullptr;
};

} // namespace rs
