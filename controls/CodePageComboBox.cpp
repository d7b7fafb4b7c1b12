// The code-page combo box.
#include "controls/CodePageComboBox.h"

#include "foundation/KVLBasic.h"
#include "textengine/KVLTextFiles.h"

#include <QAbstractItemView>

namespace rs {

namespace {

    // UTF-7 ANSI and UTF-8 with BOM are ways of writing, not encodings of their own: the BOM has its
    // own choice beside the list.
    bool IsListedEncoding(int32_t id) { return id != 64999 && id != 65002; }

} // namespace

TCodePageComboBox::TCodePageComboBox(QWidget* parent)
    : QComboBox(parent)
    , NameCallback(CodePageToName)
{
    setEditable(false);
    // activated() comes only from the user, never from filling or from the setters.
    connect(this, &QComboBox::activated, this, [this](int index) { UserSelected(index); });
    FillList();
}

TCodePageComboBox::~TCodePageComboBox() { m_entryIds.clear(); }

void TCodePageComboBox::FillList()
{
    const QSignalBlocker blocker(this);
    clear();
    m_entryIds.clear();
    TIntArray codePages;
    GetSelectableCodePages(codePages);
    const auto nameOf = [this](CodePageId id) { return NameCallback ? NameCallback(id, true) : std::string(); };
    if (m_showItemAutoDetect) {
        addItem(QString::fromStdString(nameOf(2)));
        m_entryIds.push_back(2);
    }
    if (m_showItemKeep) {
        addItem(QString::fromStdString(nameOf(3)));
        m_entryIds.push_back(3);
    }
    int selected = -1;
    for (int32_t id : codePages) {
        if (!IsListedEncoding(id))
            continue;
        addItem(QString::fromStdString(FastReplaceAll(nameOf(id), "WINDOWS", "WIN")));
        m_entryIds.push_back(id);
        if (id == m_codePage)
            selected = count() - 1;
    }
    // The extra entries are never selected by filling; an unlisted value leaves no entry selected.
    setCurrentIndex(selected);
    setMaxVisibleItems(count());
}

void TCodePageComboBox::SetCodePage(int32_t value)
{
    if (value == m_codePage)
        return;
    const int32_t index = IndexOfInt(value, m_entryIds);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    m_codePage = value;
}

std::string TCodePageComboBox::CodePageAsString() const { return CodePageToName(m_codePage, false); }

void TCodePageComboBox::SetCodePageAsString(const std::string& value) { SetCodePage(NameToCodePage(value)); }

std::string TCodePageComboBox::CodePageAsIsoString() const { return CodePageToIsoName(m_codePage); }

void TCodePageComboBox::SetCodePageAsIsoString(const std::string& value) { SetCodePage(NameToCodePage(value)); }

void TCodePageComboBox::SetShowItemAutoDetect(bool value)
{
    if (value == m_showItemAutoDetect)
        return;
    m_showItemAutoDetect = value;
    FillList();
}

void TCodePageComboBox::SetShowItemKeep(bool value)
{
    if (value == m_showItemKeep)
        return;
    m_showItemKeep = value;
    FillList();
}

void TCodePageComboBox::RefreshNames()
{
    const int position = currentIndex();
    FillList();
    const QSignalBlocker blocker(this);
    setCurrentIndex(position < count() ? position : -1);
}

void TCodePageComboBox::showPopup()
{
    view()->window()->setLayoutDirection(layoutDirection());
    QComboBox::showPopup();
}

void TCodePageComboBox::UserSelected(int index)
{
    if (index < 0 || index >= int(m_entryIds.size()))
        return;
    m_codePage = m_entryIds[size_t(index)];
    if (OnSelectionChange)
        OnSelectionChange(this, m_codePage);
    if (OnChange)
        OnChange(this);
}

} // namespace rs
