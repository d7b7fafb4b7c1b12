// A drop-down list whose entries each carry an integer id and a string id besides their text, so
// that a choice is stored and restored by key rather than by position. The control writes no entry
// texts itself: entries start empty and the owner writes their texts (for instance from the text
// table in each language).
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

struct TIDComboBoxItem
{
    int32_t CaptionSprId = -1; // negative: no text id, the caption is used
    std::string StrId;
    int32_t IntId = 0;
    std::string Caption;
};
using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

// The user selected an entry: its string id and integer id.
using TIDComboBoxChangeNotification
    = std::function<void(QWidget* Sender, const std::string& AElementStrID, int32_t AElementIntID)>;

class TIDComboBox : public TShownValueComboBox
{
public:
    explicit TIDComboBox(QWidget* parent = nullptr);
    ~TIDComboBox() override;

    // Appends an entry with an empty visible text; returns its index.
    int32_t AddItem(int32_t captionSprId, const std::string& caption, const std::string& strId, int32_t intId);
    int32_t AddItemSpr(int32_t captionSprId, const std::string& strId, int32_t intId);
    // -1 for an index outside the entries.
    [[nodiscard]] int32_t GetItemSprId(int32_t index) const;
    // Empty for an index outside the entries.
    [[nodiscard]] std::string GetItemCaption(int32_t index) const;
    // The first entry with the id, -1 when none; string ids compare case-sensitively.
    [[nodiscard]] int32_t IndexOfIntId(int32_t intId) const;
    [[nodiscard]] int32_t IndexOfStrId(const std::string& strId) const;
    [[nodiscard]] int32_t Count() const { return int32_t(m_items.size()); }

    // The setters select by id; an equal value or an id no entry has changes nothing. Neither raises
    // an event.
    [[nodiscard]] int32_t SelectedIntId() const { return m_selectedIntId; }
    void SetSelectedIntId(int32_t value);
    [[nodiscard]] const std::string& SelectedStrId() const { return m_selectedStrId; }
    void SetSelectedStrId(const std::string& value);

    // True: the user may type into the box; False: the user only picks from the list.
    [[nodiscard]] bool AllowEditing() const { return isEditable(); }
    void SetAllowEditing(bool value);

    // Raised for the user's choices only: OnSelectionChange first, then OnChange. OnChange is also
    // raised when the user types into an editable box.
    TIDComboBoxChangeNotification OnSelectionChange;
    TNotifyEvent OnChange;

private:
    void UserSelected(int index);
    void ConnectEditor();

    int32_t m_selectedIntId = -1;
    std::string m_selectedStrId;
    TIDComboBoxItems m_items;
};

} // namespace rs
