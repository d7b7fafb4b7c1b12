// The drop-down list for choosing a line-break style, optionally preceded by auto-detect, keep and
// system entries, and the two name callbacks that name code pages and line breaks in the user's
// language for the options panel's combo boxes.
#pragma once

#include "controls/IdEntryComboBox.h"
#include "platform/TextIds.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The user selected an entry: its line-break id.
using TLineBreakComboBoxChangeNotification = TIdEntryComboBox::TChangeNotification;
// The display name of a line-break id, in the long or the short form.
using TLineBreakNameCallback = TIdEntryComboBox::TNameCallback;

class TLineBreakComboBox : public TIdEntryComboBox
{
public:
    explicit TLineBreakComboBox(QWidget* parent = nullptr);
    ~TLineBreakComboBox() override;

    // The chosen line break. The setter selects a listed id and ignores every other one; it raises
    // no event.
    [[nodiscard]] int32_t LineBreak() const { return m_selectedId; }
    void SetLineBreak(int32_t value);
    // Writing stores the id the text names (65001 for a text that names none) without looking at the
    // list, so the selection stays as it was.
    [[nodiscard]] std::string LineBreakAsString() const;
    void SetLineBreakAsString(const std::string& value);
    [[nodiscard]] std::string LineBreakAsIsoString() const;
    void SetLineBreakAsIsoString(const std::string& value);

    // Entries for auto-detect (2), keep (3) and the system's line break (4) before the styles, and
    // the Unicode and mainframe styles after CR LF, LF and CR; a change refills the list.
    [[nodiscard]] bool ShowItemAutoDetect() const { return m_showItemAutoDetect; }
    void SetShowItemAutoDetect(bool value);
    [[nodiscard]] bool ShowItemKeep() const { return m_showItemKeep; }
    void SetShowItemKeep(bool value);
    [[nodiscard]] bool ShowItemSystem() const { return m_showItemSystem; }
    void SetShowItemSystem(bool value);
    [[nodiscard]] bool ShowExtendedItems() const { return m_showExtendedItems; }
    void SetShowExtendedItems(bool value);

private:
    void FillList() override;

    bool m_showExtendedItems = true;
    bool m_showItemAutoDetect = false;
    bool m_showItemKeep = false;
    bool m_showItemSystem = false;
};

// Code page names from the text table of the current language, read at each call.
[[nodiscard]] std::string CodePageToNameSpr(CodePageId id, bool longForm);
// Line-break names from the text table of the current language, read at each call.
[[nodiscard]] std::string LineBreakToNameSpr(LineBreakId id, bool longForm);

} // namespace rs
