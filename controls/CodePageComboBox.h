// The drop-down list for choosing a text encoding: the 14 encodings the converter offers, optionally
// preceded by an auto-detect and a keep entry. The entries are named through an exchangeable
// callback, so that the options panel can show names in the user's language.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasicTypes.h"
#include "platform/TextIds.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The user selected an entry: its code page id.
using TCodePageComboBoxChangeNotification = std::function<void(QWidget* Sender, int32_t ACodePage)>;
// The display name of a code page id, in the long or the short form.
using TCodePageNameCallback = std::function<std::string(CodePageId id, bool longForm)>;

class TCodePageComboBox : public QComboBox
{
public:
    explicit TCodePageComboBox(QWidget* parent = nullptr);
    ~TCodePageComboBox() override;

    // The chosen code page. The setter selects a listed id and ignores every other one; it raises
    // no event.
    [[nodiscard]] int32_t CodePage() const { return m_codePage; }
    void SetCodePage(int32_t value);
    // The short name of CodePage; writing gives CodePage the id the text names (65001 for a text
    // that names none).
    [[nodiscard]] std::string CodePageAsString() const;
    void SetCodePageAsString(const std::string& value);
    [[nodiscard]] std::string CodePageAsIsoString() const;
    void SetCodePageAsIsoString(const std::string& value);

    // Entries for auto-detect (2) and keep (3) before the encodings; a change refills the list.
    [[nodiscard]] bool ShowItemAutoDetect() const { return m_showItemAutoDetect; }
    void SetShowItemAutoDetect(bool value);
    [[nodiscard]] bool ShowItemKeep() const { return m_showItemKeep; }
    void SetShowItemKeep(bool value);

    // Names the entries; replacing it does not refill the list (RefreshNames does).
    TCodePageNameCallback NameCallback;
    // Fills the list again with the current callback and keeps the selected position.
    void RefreshNames();

    // The entry ids in list order.
    [[nodiscard]] const TIntArray& EntryIds() const { return m_entryIds; }

    // Raised for the user's choices only: OnSelectionChange first, then OnChange, both after
    // CodePage holds the new id.
    TCodePageComboBoxChangeNotification OnSelectionChange;
    TNotifyEvent OnChange;

    // The opened list is a window of its own: it takes the box's reading direction.
    void showPopup() override;

private:
    void FillList();
    void UserSelected(int index);

    int32_t m_codePage = 65001;
    TIntArray m_entryIds;
    bool m_showItemAutoDetect = false;
    bool m_showItemKeep = false;
};

} // namespace rs
