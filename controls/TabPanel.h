// A row of text tabs drawn in one control (the selected one optionally bold, separators or boxes
// around them, a click selects), and a panel that shows one page per tab under such a strip.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasicTypes.h"

#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace rs {

class TTabbedLabel : public QWidget
{
public:
    explicit TTabbedLabel(QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<std::string>& Tabs() const { return m_tabs; }
    // Copies the captions; with at least one, the first tab becomes selected without an event.
    void SetTabs(const std::vector<std::string>& tabs);
    [[nodiscard]] int32_t TabCount() const { return static_cast<int32_t>(m_tabs.size()); }
    // Nothing for a negative index; missing tabs up to the index are added empty.
    void SetTabText(int32_t index, const std::string& text);

    [[nodiscard]] int32_t TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int32_t value);
    [[nodiscard]] int32_t TabSpacing() const { return m_tabSpacing; }
    void SetTabSpacing(int32_t value);
    // The first tab gets the leading space as well.
    [[nodiscard]] bool TabSpacingSidewards() const { return m_tabSpacingSidewards; }
    void SetTabSpacingSidewards(bool value);
    // Above 0: every tab this wide; otherwise as wide as its text and spacing.
    [[nodiscard]] int32_t FixedTabWidth() const { return m_fixedTabWidth; }
    void SetFixedTabWidth(int32_t value);
    [[nodiscard]] int32_t TabStartPosition() const { return m_tabStartPosition; }
    void SetTabStartPosition(int32_t value);
    [[nodiscard]] TColor TabBorderColor() const { return m_tabBorderColor; }
    void SetTabBorderColor(TColor value);
    [[nodiscard]] bool DrawTabBorders() const { return m_drawTabBorders; }
    void SetDrawTabBorders(bool value);
    [[nodiscard]] bool DrawTabRects() const { return m_drawTabRects; }
    void SetDrawTabRects(bool value);
    [[nodiscard]] bool TabSelectedBold() const { return m_tabSelectedBold; }
    void SetTabSelectedBold(bool value);
    // Kept for callers; the drawing does not depend on it.
    [[nodiscard]] TAlignment TabAlignment() const { return m_tabAlignment; }
    void SetTabAlignment(TAlignment value);

    // The first tab whose recorded end lies beyond x (measured from the leading edge); -1 when
    // there is none, also before the first painting.
    [[nodiscard]] int32_t TabAtPosition(int32_t x) const;
    // The leading-edge ends of the tabs as last painted.
    [[nodiscard]] const std::vector<int32_t>& TabEnds() const { return m_tabEnds; }

    // Fired with the old TabIndex still in place; the selection changes after it.
    std::function<void(QWidget* sender, int32_t tab)> OnTabClick;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Changed(bool resize);

    std::vector<std::string> m_tabs;
    std::vector<int32_t> m_tabEnds;
    int32_t m_tabIndex = -1;
    int32_t m_tabSpacing = 15;
    int32_t m_fixedTabWidth = 0;
    int32_t m_tabStartPosition = 0;
    TColor m_tabBorderColor = clBtnShadow;
    TAlignment m_tabAlignment = taLeftJustify;
    bool m_tabSpacingSidewards = false;
    bool m_drawTabBorders = true;
    bool m_drawTabRects = false;
    bool m_tabSelectedBold = true;
};

class TTabPanel;

// A page of a tab panel; its caption is its tab's text.
class TTabPanelTab : public QWidget
{
public:
    explicit TTabPanelTab(QWidget* parent = nullptr);
    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    // A free text id for language layers; the panel does not use it.
    std::string StrID;
    // Its position in the tab panel; -1 outside one.
    [[nodiscard]] int32_t Index() const;

private:
    friend class TTabPanel;
    TTabPanel* m_panel = nullptr;
    std::string m_caption;
};

enum TTabPosition : int32_t { tpTop, tpBottom, tpLeft, tpRight };

class TTabPanel : public QWidget
{
public:
    explicit TTabPanel(QWidget* parent = nullptr);
    ~TTabPanel() override;

    // An empty caption becomes "Tab" and the page's number; the first page becomes active at once.
    TTabPanelTab* AddTab(const std::string& caption);
    [[nodiscard]] int32_t TabCount() const { return static_cast<int32_t>(m_pages.size()); }
    [[nodiscard]] TTabPanelTab* GetTab(int32_t index) const;
    [[nodiscard]] TTabPanelTab* ActiveTab() const { return GetTab(m_tabIndex); }
    [[nodiscard]] int32_t IndexOfTab(const TTabPanelTab* page) const;
    [[nodiscard]] int32_t TabIndex() const { return m_tabIndex; }
    // Nothing for a value below -1 or beyond the pages; -1 hides the page and keeps the strip.
    void SetTabIndex(int32_t value);
    [[nodiscard]] TTabbedLabel* Strip() const { return m_strip; }

    [[nodiscard]] TTabPosition TabsPosition() const { return m_tabsPosition; }
    void SetTabsPosition(TTabPosition value);
    // Passed on to the strip.
    void SetTabsSpacing(int32_t value) { m_strip->SetTabSpacing(value); }
    void SetTabsSpacingSidewards(bool value) { m_strip->SetTabSpacingSidewards(value); }
    void SetTabsStartPosition(int32_t value) { m_strip->SetTabStartPosition(value); }
    void SetTabsBorderColor(TColor value) { m_strip->SetTabBorderColor(value); }
    void SetTabsDrawBorders(bool value) { m_strip->SetDrawTabBorders(value); }
    void SetTabsDrawRects(bool value) { m_strip->SetDrawTabRects(value); }
    void SetTabsAlignment(TAlignment value) { m_strip->SetTabAlignment(value); }

private:
    friend class TTabPanelTab;
    void PlaceStrip();

    TTabbedLabel* m_strip;
    QStackedWidget* m_stack;
    std::vector<TTabPanelTab*> m_pages;
    int32_t m_tabIndex = -1;
    TTabPosition m_tabsPosition = tpTop;
};

} // namespace rs
