// The drop-down list for choosing a text encoding: the 14 encodings the converter offers, optionally
// preceded by an auto-detect and a keep entry. The entries are named through an exchangeable
// callback, so that the options panel can show names in the user's language.
#pragma once

#include "controls/IdEntryComboBox.h"
#include "platform/TextIds.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The user selected an entry: its code page id.
using TCodePageComboBoxChangeNotification = TIdEntryComboBox::TChangeNotification;
// The display name of a code page id, in the long or the short form.
using TCodePageNameCallback = TIdEntryComboBox::TNameCallback;

class TCodePageComboBox : public TIdEntryComboBox
{
public:
    explicit TCodePageComboBox(QWidget* parent = nullptr);
    ~TCodePageComboBox() override;

    // The chosen code page. The setter selects a listed id and ignores every other one; it raises
    // no event.
    [[nodiscard]] int32_t CodePage() const { return m_selectedId; }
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

private:
    void FillList() override;

    bool m_showItemAutoDetect = false;
    bool m_showItemKeep = false;
};

} // namespace rs
