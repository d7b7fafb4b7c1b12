// A list of options shown as check boxes, in one column, in a grid of columns, or in one line, that
// reports the checked ones as keys or as one separated text.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasic.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace rs {

class TCheckBoxML;

// One option; only kind 0 (a check box) gets a control. Checked is the starting state.
struct TOptionsPanelOption
{
    int32_t Kind = 0;
    std::string Caption;
    std::string Key;
    int32_t Value = 0;
    bool Checked = false;
    QPointer<TCheckBoxML> CheckBox; // owned by the panel; none until built
};
using TOptionsPanelOptions = std::vector<TOptionsPanelOption>;

class TOptionsPanel : public QWidget
{
public:
    explicit TOptionsPanel(QWidget* parent = nullptr);

    // 1: one column; more: rows of this many options, each box at least the panel's width divided
    // by the columns, less one pixel per column; 0: all in one line. Takes effect when the options are
    // set next.
    [[nodiscard]] int32_t Columns() const { return m_columns; }
    void SetColumns(int32_t value) { m_columns = value; }
    // The minimum width of every check box; 0 lets the grid share the width.
    [[nodiscard]] int32_t FixedControlWidth() const { return m_fixedControlWidth; }
    void SetFixedControlWidth(int32_t value) { m_fixedControlWidth = value; }

    // Both texts are split at "," and ";", trimmed, empty items dropped; an item starts checked when
    // the same text (case-sensitive) is among the checked items.
    void SetOptionsText(std::string_view checkedItems, std::string_view items);
    // Replaces the options; the check boxes of earlier options are removed and new ones built.
    void SetOptions(const TOptionsPanelOptions& options);
    [[nodiscard]] const TOptionsPanelOptions& Options() const { return m_options; }

    // The keys of the checked check boxes, in display order.
    [[nodiscard]] TStrArray GetCheckedOptions() const;
    [[nodiscard]] std::string GetCheckedOptionsText(std::string_view separator) const;

    // Any check box changed; the panel is the sender.
    TNotifyEvent OnChange;

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildCheckBoxes();
    void ShareWidthAmongColumns();

    int32_t m_columns = 1;
    int32_t m_fixedControlWidth = 0;
    TOptionsPanelOptions m_options;
    QWidget* m_content = nullptr;
};

} // namespace rs
