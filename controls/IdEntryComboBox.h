// What the combo boxes that list ids under names (code pages, line breaks) share: the entry ids in
// list order, the selected id, naming through an exchangeable callback, refilling with the selected
// position kept, the user's choice raising OnSelectionChange and then OnChange, and the opened list
// taking the box's reading direction.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"
#include "foundation/KVLBasicTypes.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

class TIdEntryComboBox : public TShownValueComboBox
{
public:
    // The user selected an entry: its id.
    using TChangeNotification = std::function<void(QWidget* sender, int32_t id)>;
    // The display name of an id, in the long or the short form.
    using TNameCallback = std::function<std::string(int32_t id, bool longForm)>;

    // Names the entries; replacing it does not refill the list (RefreshNames does).
    TNameCallback NameCallback;
    // Fills the list again with the current callback and keeps the selected position.
    void RefreshNames();
    // The entry ids in list order.
    [[nodiscard]] const TIntArray& EntryIds() const { return m_entryIds; }
    // Raised for the user's choices only: OnSelectionChange first, then OnChange, both after the
    // selected id holds the new one.
    TChangeNotification OnSelectionChange;
    TNotifyEvent OnChange;
    // The opened list is a window of its own: it takes the box's reading direction.
    void showPopup() override;

protected:
    TIdEntryComboBox(int32_t selectedId, TNameCallback names, QWidget* parent);

    // Fills the list with the current switches; the derived box calls it from its constructor.
    virtual void FillList() = 0;
    // Lists extras (never selected by filling) and then ids, each named in the long form; adjust,
    // when given, changes the names of the ids. An unlisted selected id leaves no entry selected.
    void FillEntries(const TIntArray& extras, const TIntArray& ids,
        const std::function<std::string(const std::string&)>& adjust = nullptr);
    // Selects a listed id without raising an event; an id the list does not hold is ignored.
    void SelectListedId(int32_t id);

    int32_t m_selectedId;

private:
    void UserSelected(int index);

    TIntArray m_entryIds;
};

} // namespace rs
