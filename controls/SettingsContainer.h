// The options panel on the right of the main window: a scrollable stack of tabs, each with a header
// (a check box, a label or a bold header, and an option button that opens and closes it) and a
// content area holding the option controls built from the model's records. It reports the user's
// value changes and tab switches through the model's events; values pushed in code or read from a
// settings file raise no value event.
#pragma once

#include "controls/SettingsContainerModel.h"

#include <QScrollArea>

#include <map>
#include <memory>

class QVBoxLayout;

namespace rs {

class TRawPanel;
class TSettingsContainerVirtualListViewDialog;

class TSettingsContainer : public QScrollArea, public TSettingsContainerModel
{
public:
    explicit TSettingsContainer(QWidget* parent = nullptr);
    ~TSettingsContainer() override;

    // Builds the option controls of every record once, then pushes the values into them.
    void BuildControls() override;
    // The change handler of every option control; the sender's object name is "sc" + record id.
    void ControlValueChanged(QWidget* Sender);

    // The widget that holds the tabs inside the scroll area.
    [[nodiscard]] QWidget* ScrollBox() const;

    // The folder of an action-list record's files: the program's folder and the sub-folder, ending
    // in "/"; empty when the program has no folder.
    [[nodiscard]] static std::string ActionListFolder(const TSettingsContainerActionListWrapper& wrapper);
    // Fills the record's combo box with the names of its files (the names' bytes kept as the items'
    // data) and shows the combo box and the buttons that need a file only when there is one.
    void ListActionLists(TSettingsContainerActionListWrapper& wrapper);
    // The row dialog a list's button row opened last, while its object lives.
    [[nodiscard]] TSettingsContainerVirtualListViewDialog* RowDialog(int32_t buttonRowId) const;

protected:
    [[nodiscard]] QWidget* EventSender() override { return this; }
    void BuildTab(TSettingsContainerTab& tab, int32_t parentGroupHead, bool boldCaption, bool gapAbove) override;
    void TabCaptionChanged(TSettingsContainerTab& tab) override;
    void TabOpenChanged(TSettingsContainerTab& tab) override;
    void TabActiveChanged(TSettingsContainerTab& tab) override;
    void TabVisibleChanged(TSettingsContainerTab& tab) override;
    void OptionButtonCaptionChanged() override;
    void PushValue(TSettingsContainerControl& record) override;

    // Lists and date fields without the focus hand the wheel to the panel.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Twelve pixels per wheel notch over the panel and every control that leaves the wheel to it.
    void wheelEvent(QWheelEvent* event) override;

    // Sets a memo record's text without reporting it as the user's change.
    static void SetMemoText(QWidget* control, const std::string& text);
    // An action-list record's wrapper, or nothing.
    [[nodiscard]] TSettingsContainerActionListWrapper* WrapperOf(int32_t controlId);
    // Shows an action-list record's (scKindActionList) combo box and its second and third buttons only while it lists a
    // file.
    static void ShowActionListParts(TSettingsContainerActionListWrapper& wrapper);
    // The control a record's kind builds, or nothing for kinds without a control.
    virtual QWidget* CreateOptionControl(TSettingsContainerControl& record, int32_t id, QWidget* parent);

private:
    // A memo (scKindMemo, scKindMemoWithLabel) inside an expandable panel, whose plus opens the memo dialog.
    QWidget* CreateMemo(TSettingsContainerControl& record, int32_t id, QWidget* parent);
    void OpenMemoDialog(int32_t id);
    // The list kinds: a list view, its button row, a list box and the action-list chooser.
    QWidget* CreateListView(const TSettingsContainerControl& record, QWidget* parent);
    QWidget* CreateListButtonRow(int32_t id, QWidget* parent);
    QWidget* CreateListBox(const TSettingsContainerControl& record, int32_t id, QWidget* parent);
    QWidget* CreateActionListRow(int32_t id, QWidget* parent);
    // Button 1 of a list's button row: asks for one text per column and adds them as a row.
    void OpenRowDialog(int32_t buttonRowId);
    void ListOrderChanged(int32_t id);
    void ToggleTabOpen(int32_t tabIndex);
    void PlaceInContent(TSettingsContainerTab& tab, QWidget* control, int32_t top, int32_t bottom);
    void LeaveWheelToPanelUnlessFocused(QWidget* control);

    TRawPanel* m_box = nullptr;
    QVBoxLayout* m_boxLayout = nullptr;
    int32_t m_indent = 0;
    std::map<int32_t, std::unique_ptr<TSettingsContainerVirtualListViewDialog>> m_rowDialogs;
};

} // namespace rs
