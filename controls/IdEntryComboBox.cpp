// The shared part of the id combo boxes; see IdEntryComboBox.h.
#include "controls/IdEntryComboBox.h"

#include "foundation/KVLBasic.h"

#include <QAbstractItemView>
#include <algorithm>

namespace rs {

TIdEntryComboBox::TIdEntryComboBox(int32_t selectedId, TNameCallback names, QWidget* parent)
    : TShownValueComboBox(parent)
    , NameCallback(std::move(names))
    , m_selectedId(selectedId)
{
    setEditable(false);
    // activated() comes only from the user, never from filling or from the setters.
    connect(this, &QComboBox::activated, this, [this](int index) { UserSelected(index); });
}

void TIdEntryComboBox::FillEntries(
    const TIntArray& extras, const TIntArray& ids, const std::function<std::string(const std::string&)>& adjust)
{
    // Blocks the box's signals while rows are cleared and re-added, so currentIndexChanged does
    // not fire once per row.
    const QSignalBlocker blocker(this);
    clear();
    m_entryIds.clear();
    // Without a callback every entry gets an empty name.
    const auto nameOf = [this](int32_t id) { return NameCallback ? NameCallback(id, true) : std::string(); };
    for (const int32_t id : extras) {
        addItem(QString::fromStdString(nameOf(id)));
        m_entryIds.push_back(id);
    }
    int selected = -1;
    for (const int32_t id : ids) {
        addItem(QString::fromStdString(adjust ? adjust(nameOf(id)) : nameOf(id)));
        m_entryIds.push_back(id);
        // The position counts the extras too. With two extras, ids {5,7} and selected 7, row 3 is
        // selected. If an id appears twice, the last one wins.
        if (id == m_selectedId)
            selected = count() - 1;
    }
    // -1 leaves nothing selected when the selected id is not listed.
    setCurrentIndex(selected);
    // Shows every entry without a scroll bar.
    setMaxVisibleItems(count());
}

void TIdEntryComboBox::SelectListedId(int32_t id)
{
    if (id == m_selectedId)
        return;
    // Rows and m_entryIds grow together in FillEntries, so this position is also the row.
    const int32_t index = IndexOfInt(id, m_entryIds);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    m_selectedId = id;
}

void TIdEntryComboBox::RefreshNames()
{
    const int position = currentIndex();
    FillList();
    const QSignalBlocker blocker(this);
    // Restores the position, not the id. A refill with fewer rows than that position selects
    // nothing.
    setCurrentIndex(position < count() ? position : -1);
}

void TIdEntryComboBox::showPopup()
{
    // The popup is a separate top-level window and does not inherit the box's direction.
    view()->window()->setLayoutDirection(layoutDirection());
    QComboBox::showPopup();
}

void TIdEntryComboBox::UserSelected(int index)
{
    if (index < 0 || index >= int(m_entryIds.size()))
        return;
    // The id is stored before the callbacks, so they see the new value.
    m_selectedId = m_entryIds[size_t(index)];
    if (OnSelectionChange)
        OnSelectionChange(this, m_selectedId);
    if (OnChange)
        OnChange(this);
}

} // namespace rs
