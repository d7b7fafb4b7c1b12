// The number list.
#include "controls/NumberComboBox.h"

#include "foundation/KVLEditableBoxes.h"
#include "platform/Integers.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

namespace rs {

TNumberComboBox::TNumberComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(15);
    FillList();
    setCurrentIndex(0);
    // activated() and textEdited() come only from the user, never from the setters.
    connect(this, &QComboBox::activated, this, [this](int index) { UserChanged(itemText(index)); });
}

void TNumberComboBox::FillList()
{
    // 64 bits, so that counting up to the end of the integer range cannot wrap.
    const int64_t span = int64_t(m_valueMax) - m_valueMin;
    // A reversed range lists ValueMin alone; otherwise e.g. 0 to 10 in steps of 3 gives 10 / 3 + 1
    // = 4 items (0, 3, 6, 9), and the whole 32-bit range in steps of 1 stops at kMaxListedNumbers.
    const int64_t count = span < 0 ? 1 : std::min(span / m_valueInterval + 1, kMaxListedNumbers);
    QStringList texts;
    texts.reserve(int(count));
    for (int64_t i = 0; i < count; ++i)
        texts.append(QString::number(int64_t(m_valueMin) + i * m_valueInterval));
    // Signals stay blocked while the list is rebuilt and reselected, so a refill raises none of
    // the combo box's change signals.
    const QSignalBlocker blocker(this);
    clear();
    addItems(texts);
    SelectValueItem();
}

void TNumberComboBox::SelectValueItem()
{
    const QSignalBlocker blocker(this);
    // A Value that the new list does not show gives index -1, leaving no item selected while Value
    // itself is kept.
    setCurrentIndex(IndexOfNumber(m_value));
}

int TNumberComboBox::IndexOfNumber(int32_t value) const
{
    const int64_t offset = int64_t(value) - m_valueMin;
    // E.g. with min 0 and step 3, the value 9 gives offset 9 and index 3, while 7 leaves remainder
    // 1 and gives -1.
    if (offset < 0 || value > m_valueMax || offset % m_valueInterval != 0)
        return -1;
    const int64_t index = offset / m_valueInterval;
    // A number inside the range but beyond the first kMaxListedNumbers items is not in the cut
    // list and also gives -1.
    return index < count() ? int(index) : -1;
}

void TNumberComboBox::SetValue(int32_t value)
{
    if (value == m_value)
        return;
    const int index = IndexOfNumber(value);
    if (index < 0)
        return;
    m_value = value;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void TNumberComboBox::SetValueAsString(const std::string& value)
{
    if (const auto number = ReadDecimalInteger32(value))
        SetValue(*number);
}

void TNumberComboBox::SetValueMin(int32_t value)
{
    if (value == m_valueMin || m_valueMin > m_valueMax)
        return;
    m_valueMin = value;
    FillList();
}

void TNumberComboBox::SetValueMax(int32_t value)
{
    if (value == m_valueMax || m_valueMax < m_valueMin)
        return;
    m_valueMax = value;
    FillList();
}

void TNumberComboBox::SetRange(int32_t valueMin, int32_t valueMax)
{
    if (valueMin == m_valueMin && valueMax == m_valueMax)
        return;
    // Value is left as it is; the refill selects it again if the new list still shows it.
    m_valueMin = valueMin;
    m_valueMax = valueMax;
    FillList();
}

void TNumberComboBox::SetValueInterval(int32_t value)
{
    value = std::max(value, 1);
    if (value == m_valueInterval)
        return;
    m_valueInterval = value;
    FillList();
}

void TNumberComboBox::SetAllowEditing(bool value)
{
    if (value == isEditable())
        return;
    setEditable(value);
    KeepWhatIsTyped(this);
    // The connection is made on the line edit that exists after setEditable, each time editing is
    // switched on.
    if (value)
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { UserChanged(text); });
}

void TNumberComboBox::UserChanged(const QString& text)
{
    // A typed number is taken as it stands, listed or not.
    if (const auto number = ReadDecimalInteger32(text.toStdString()))
        m_value = *number;
    if (OnChange)
        OnChange(this);
}

} // namespace rs
