// The options panel's widgets: the tab panels and headers, the option controls built from the
// records, pushing values into them and reading the user's changes back.
#include "controls/SettingsContainer.h"

#include "controls/AdvancedComboBox.h"
#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CheckPanel.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColumnLabel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/ExpandablePanel.h"
#include "controls/FileFormatComboBox.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/ImageCheckBox.h"
#include "controls/KVLControlArranger.h"
#include "controls/KVLControlHelpers.h"
#include "controls/LineBreakComboBox.h"
#include "controls/MultiLabel.h"
#include "controls/NumberComboBox.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "controls/SettingsContainerDialogs.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLEditableBoxes.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <map>

namespace rs {
namespace {

    // Dynamic property on each option control (and on a memo or action-list combo inside one)
    // holding its record's index in Controls(). ControlValueChanged reads it back from the sender
    // to find the record.
    constexpr const char* kRecordIdProperty = "scRecordId";
    // Tab index stored on the header row, the head control and the option button.
    constexpr const char* kTabIndexProperty = "scTabIndex";

    // A head label that opens and closes its tab when pressed.
    class TTabHeadLabel : public QLabel
    {
    public:
        using QLabel::QLabel;
        // Called after the base press handling. BuildTab sets it to toggle the tab open or closed.
        std::function<void()> OnPress;

    protected:
        void mousePressEvent(QMouseEvent* event) override
        {
            QLabel::mousePressEvent(event);
            if (OnPress)
                OnPress();
        }
    };

    // A caption or text label: plain text, so "&" and "<" show as they are, wrapped to the width.
    // A wrapped label aligns by the direction of its text; it is put on the side the panel's
    // reading direction starts from instead, so untranslated texts follow a right-to-left layout.
    class TTextLabel : public QLabel
    {
    public:
        // Wrapping and plain text are set before Align, so the first alignment already applies to
        // a wrapped label.
        TTextLabel(const QString& text, QWidget* parent)
            : QLabel(text, parent)
        {
            setTextFormat(Qt::PlainText);
            setWordWrap(true);
            Align();
        }

    protected:
        void changeEvent(QEvent* event) override
        {
            QLabel::changeEvent(event);
            if (event->type() == QEvent::LayoutDirectionChange)
                Align();
        }

    private:
        // AlignAbsolute keeps Qt from mirroring left and right again. isRightToLeft reads the
        // widget's inherited layout direction, so the label aligns with the panel rather than with
        // its text's script.
        void Align()
        {
            setAlignment((isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        }
    };

    QLabel* NewTextLabel(const std::string& caption, QWidget* parent)
    {
        return new TTextLabel(QString::fromStdString(caption), parent);
    }

    // The kinds that BuildControls gives a separate caption label in its own row above the
    // control; a scKindEditWithMultiLabel gets a TMultiLabel there instead.
    bool HasCaptionLabel(int32_t kind)
    {
        switch (kind) {
        case scKindEditWithLabel:
        case scKindEditWithMultiLabel:
        case scKindMemoWithLabel:
        case scKindIDComboBoxWithLabel:
        case scKindAdvancedComboBox:
        case scKindNumberComboBoxWithLabel:
        case scKindFileFormatComboBoxWithLabel:
        case scKindAlignmentComboBox:
        case scKindSizeTypeComboBox:
        case scKindCodePageComboBox:
        case scKindLineBreakComboBox:
        case scKindDateTimeEditWithLabel:
        case scKindFolderEdit:
            return true;
        default:
            return false;
        }
    }

    bool IsMemoKind(int32_t kind) { return kind == scKindMemo || kind == scKindMemoWithLabel; }

    // The memo inside a memo record's expandable panel.
    QPlainTextEdit* MemoOf(QWidget* control)
    {
        // Only a direct child is searched, as CreateMemo puts the memo straight into its
        // expandable panel. A null control gives null.
        return control ? control->findChild<QPlainTextEdit*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    // The list entry at the index, or the fallback when the list is shorter. CreateMemo and the
    // number combo use it for optional record parameters.
    int32_t ListValue(const TIntArray& list, size_t index, int32_t fallback)
    {
        return index < list.size() ? list[index] : fallback;
    }

    // Parses a whole trimmed decimal with an optional sign and no other characters; anything else
    // gives no value. For example, " -42 " gives -42, while "4x", "-" and "" give none.
    std::optional<int32_t> DecimalValue(const std::string& text)
    {
        const std::string trimmed = TrimControlAndSpace(text);
        if (trimmed.empty())
            return std::nullopt;
        size_t pos = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
        if (pos == trimmed.size())
            return std::nullopt;
        int64_t value = 0;
        for (; pos < trimmed.size(); ++pos) {
            // The guard runs before multiplying, so the largest value ever multiplied is
            // 2147483648 and the product stays within 64 bits. One more digit after that returns
            // no value.
            if (trimmed[pos] < '0' || trimmed[pos] > '9' || value > 2147483648LL)
                return std::nullopt;
            value = value * 10 + (trimmed[pos] - '0');
        }
        value = trimmed[0] == '-' ? -value : value;
        // The sign is applied before the range check. "-2147483648" therefore passes as INT32_MIN,
        // while "+2147483648" fails.
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return int32_t(value);
    }

} // namespace

// A scroll area with no horizontal bar, so the content keeps the panel's width. m_box holds every
// top-level tab above a final stretch, which keeps the tabs at the top.
TSettingsContainer::TSettingsContainer(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    m_box = new TRawPanel;
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);
    m_boxLayout->addStretch(1);
    setWidget(m_box);
    resize(150, 300);
}

// findChildren is recursive, so every nested control is blocked before any child is destroyed.
TSettingsContainer::~TSettingsContainer()
{
    // The records go before the widgets do: a control that reports a change while it is taken
    // apart (a combo box losing its items) must not reach them.
    for (QWidget* child : findChildren<QWidget*>())
        child->blockSignals(true);
}

QWidget* TSettingsContainer::ScrollBox() const { return m_box; }

// Builds one tab: an outer panel holding a header row and a content panel. It stores them, the
// head control and the option button in the tab, where the Tab*Changed handlers find them again.
void TSettingsContainer::BuildTab(TSettingsContainerTab& tab, int32_t parentGroupHead, bool boldCaption, bool gapAbove)
{
    const int32_t index = tab.TabIndex();
    // The outer panel, in the scroll box or in the content of the current group head.
    auto* outer = new TRawPanel;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, gapAbove ? 10 : 0, 0, 0);
    outerLayout->setSpacing(0);
    // A tab is nested only when its parent group head is already built and has a content panel;
    // otherwise it goes to the top level.
    if (parentGroupHead >= 0 && Tab(parentGroupHead).ContentPanel) {
        static_cast<QVBoxLayout*>(Tab(parentGroupHead).ContentPanel->layout())->addWidget(outer);
    } else {
        // Inserted before the trailing stretch (the last item), so tabs keep their build order
        // above it.
        m_boxLayout->insertWidget(m_boxLayout->count() - 1, outer);
    }
    tab.OuterPanel = outer;
    // The header row.
    auto* header = new TRawPanel(outer);
    header->setProperty(kTabIndexProperty, index);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(4);
    outerLayout->addWidget(header);
    tab.HeaderRow = header;
    // The content panel; a group head keeps the panel's own colour.
    auto* content = new TRawPanel(outer);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 5, 0, 5);
    contentLayout->setSpacing(0);
    if (tab.GroupMode() != 1)
        content->SetColor(ColorTabContentBackground);
    outerLayout->addWidget(content);
    tab.ContentPanel = content;
    // The head control.
    if (tab.TabType() == scTabTypeCheckBox) {
        auto* check = new QCheckBox(QString::fromStdString(tab.Caption()), header);
        check->setObjectName(QStringLiteral("cb_tab%1").arg(index));
        check->setProperty(kTabIndexProperty, index);
        // clicked fires only on the user's click, so setChecked in TabActiveChanged does not loop
        // back here.
        connect(check, &QCheckBox::clicked, this, [this, index](bool checked) { SetTabActive(index, checked); });
        headerLayout->addWidget(check);
        tab.HeadControl = check;
    } else {
        auto* label = new TTabHeadLabel(QString::fromStdString(tab.Caption()), header);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        label->setProperty(kTabIndexProperty, index);
        if (boldCaption) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        // Header tabs after the first get 15 pixels above their caption to separate the sections.
        if (tab.TabType() == scTabTypeHeader && index != 0)
            label->setContentsMargins(0, 15, 0, 0);
        label->OnPress = [this, index] { ToggleTabOpen(index); };
        headerLayout->addWidget(label);
        tab.HeadControl = label;
    }
    headerLayout->addStretch(1);
    // The option button.
    if (ShowOptionButtons && tab.TabType() != scTabTypeHeader) {
        if (tab.GroupMode() == 1) {
            auto* arrow = new TImageCheckBox(header);
            arrow->SetIconSize(10);
            arrow->SetChecked(false);
            // The arrow's new state opens or closes the tab. TabOpenChanged sets the arrow back,
            // so both stay in step.
            arrow->OnChange = [this, index](QWidget* sender) {
                SetTabOpen(index, static_cast<TImageCheckBox*>(sender)->Checked());
            };
            headerLayout->addWidget(arrow);
            tab.OptionButton = arrow;
            // On a group head the whole header row also toggles the tab, not only the arrow.
            header->OnClick = [this, index](QWidget*) { ToggleTabOpen(index); };
            if (index != 0)
                headerLayout->setContentsMargins(0, 10, 0, 0);
        } else {
            auto* button = new TPaddingButton(header);
            button->setText(QString::fromStdString(StrCaptionOptionButtons()));
            button->SetPaddingVertical(2);
            // The arranger sizes the button to its caption. The minimum width then pins that size,
            // so the header layout cannot squeeze the button narrower.
            TControlArranger arranger;
            arranger.SizeButton(button);
            button->setMinimumWidth(button->width());
            connect(button, &QPushButton::clicked, this, [this, index] { ToggleTabOpen(index); });
            headerLayout->addWidget(button);
            headerLayout->setContentsMargins(0, 2, 3, 2);
            tab.OptionButton = button;
        }
        tab.OptionButton->setObjectName(QStringLiteral("bt_tab%1").arg(index));
        tab.OptionButton->setProperty(kTabIndexProperty, index);
    }
}

// Goes through the tab's own setter, which calls TabOpenChanged back.
void TSettingsContainer::ToggleTabOpen(int32_t tabIndex)
{
    TSettingsContainerTab& tab = Tab(tabIndex);
    tab.SetTabOpen(!tab.TabOpen());
}

// The head control is either a check box or a label, depending on the tab type chosen in BuildTab.
void TSettingsContainer::TabCaptionChanged(TSettingsContainerTab& tab)
{
    if (auto* check = qobject_cast<QCheckBox*>(tab.HeadControl))
        check->setText(QString::fromStdString(tab.Caption()));
    else if (auto* label = qobject_cast<QLabel*>(tab.HeadControl))
        label->setText(QString::fromStdString(tab.Caption()));
}

// Shows or hides the content and keeps the arrow in step. An opened panel and its direct children
// are marked for new geometry, so the layout asks their sizes afresh.
void TSettingsContainer::TabOpenChanged(TSettingsContainerTab& tab)
{
    if (tab.ContentPanel)
        tab.ContentPanel->setVisible(tab.TabOpen());
    if (auto* arrow = dynamic_cast<TImageCheckBox*>(tab.OptionButton))
        arrow->SetChecked(tab.TabOpen());
    if (tab.TabOpen() && tab.ContentPanel) {
        tab.ContentPanel->updateGeometry();
        for (QWidget* child : tab.ContentPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->updateGeometry();
        tab.ContentPanel->update();
    }
}

// Only a check-box head shows the active state. The blocker keeps the box from reporting the
// code's own change.
void TSettingsContainer::TabActiveChanged(TSettingsContainerTab& tab)
{
    if (auto* check = qobject_cast<QCheckBox*>(tab.HeadControl)) {
        const QSignalBlocker blocker(check);
        check->setChecked(tab.TabActive());
    }
}

void TSettingsContainer::TabVisibleChanged(TSettingsContainerTab& tab)
{
    if (tab.OuterPanel)
        tab.OuterPanel->setVisible(tab.TabVisible());
}

// The minimum width is cleared before sizing, so a shorter caption can make the button narrower
// again.
void TSettingsContainer::OptionButtonCaptionChanged()
{
    const TControlArranger arranger;
    for (const auto& tab : Tabs())
        if (auto* button = dynamic_cast<TPaddingButton*>(tab->OptionButton)) {
            button->setText(QString::fromStdString(StrCaptionOptionButtons()));
            button->setMinimumWidth(0);
            arranger.SizeButton(button);
            button->setMinimumWidth(button->width());
        }
}

// Each control gets a row of its own in the tab's content, indented by m_indent and 8 pixels from
// the far side, with the given gaps above and below.
void TSettingsContainer::PlaceInContent(TSettingsContainerTab& tab, QWidget* control, int32_t top, int32_t bottom)
{
    // Lists take the panel's width instead of widening the panel to their longest entry.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    LeaveWheelToPanelUnlessFocused(control);
    auto* layout = static_cast<QVBoxLayout*>(tab.ContentPanel->layout());
    auto* row = new QHBoxLayout;
    // The indent stands on the side the text starts from; the box layout mirrors it right to left.
    row->setContentsMargins(m_indent, top, 8, bottom);
    row->addWidget(control);
    layout->addLayout(row);
}

// Creates the widget for one record by kind and wires its change signal to ControlValueChanged (or
// a button to OnButtonClick). Null means the record has no widget of its own.
QWidget* TSettingsContainer::CreateOptionControl(TSettingsContainerControl& record, int32_t id, QWidget* parent)
{
    const QString caption = QString::fromStdString(record.Caption);
    switch (record.Kind) {
    case scKindLabel:
    case scKindLabelAlt:
        return NewTextLabel(record.Caption, parent);
    case scKindColumnLabel: {
        auto* label = new TColumnLabel(parent);
        label->SetCaption(record.Caption);
        return label;
    }
    case scKindHTMLText: {
        auto* panel = new THTMLPanel(parent);
        panel->SetLinkColor(ColorLinks);
        panel->AutoCreateLineBreaks = true;
        panel->AutoCreateLinks = true;
        panel->URLAppendix = URLAppendix;
        panel->URLAppendixForURLPart = URLAppendixForURLPart;
        panel->SetHTML(record.Caption);
        return panel;
    }
    case scKindEdit:
    case scKindEditWithLabel:
    case scKindEditAlt:
    case scKindEditWithMultiLabel: {
        auto* edit = new QLineEdit(parent);
        // textEdited fires only for the user's typing, not for setText in PushValue, so values
        // pushed in code are not reported back.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { ControlValueChanged(edit); });
        return edit;
    }
    case scKindButton: {
        auto* button = new QPushButton(caption, parent);
        // A button has no value: it reports only its record id.
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (OnButtonClick)
                OnButtonClick(this, id);
        });
        return button;
    }
    case scKindCheckBox: {
        auto* check = new TCheckBoxML(parent);
        check->SetCaption(record.Caption);
        connect(check, &QCheckBox::clicked, this, [this, check] { ControlValueChanged(check); });
        return check;
    }
    case scKindRadioButton:
    case scKindRadioItem: {
        auto* radio = new TRadioButtonML(parent);
        radio->SetCaption(record.Caption);
        // Radio items choose within their own group only, not among every button of the tab.
        radio->setAutoExclusive(false);
        // Items of one radio group share a QButtonGroup, found by object name and created once
        // with this panel as owner. The group is exclusive by default, so one of its items is on
        // at a time.
        if (record.Kind == scKindRadioItem && record.GroupRecord >= 0) {
            static const char* const kGroupProperty = "scRadioGroup";
            const QString name = QStringLiteral("scgroup%1").arg(record.GroupRecord);
            auto* group = findChild<QButtonGroup*>(name);
            if (!group) {
                group = new QButtonGroup(this);
                group->setObjectName(name);
                group->setProperty(kGroupProperty, record.GroupRecord);
            }
            group->addButton(radio);
        }
        connect(radio, &QRadioButton::clicked, this, [this, radio] { ControlValueChanged(radio); });
        return radio;
    }
    case scKindIDComboBox:
    case scKindIDComboBoxWithLabel: {
        auto* combo = new TIDComboBox(parent);
        combo->SetAllowEditing(record.Editable);
        combo->setMaxVisibleItems(15);
        // ListA gives the shown texts, ListB the integer ids (-1 where it is shorter) and ItemKeys
        // the string ids, matched by position.
        for (size_t i = 0; i < record.ListA.size(); ++i)
            combo->AddItem(i < record.ListB.size() ? record.ListB[i] : -1, std::string(),
                i < record.ItemKeys.size() ? record.ItemKeys[i] : std::string(), record.ListA[i]);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindCodePageComboBox: {
        auto* combo = new TCodePageComboBox(parent);
        // ListA[0] == 1 offers the auto-detect item and ListA[1] == 1 the keep item; a missing
        // entry counts as off.
        combo->SetShowItemAutoDetect(record.ListA.size() > 0 && record.ListA[0] == 1);
        combo->SetShowItemKeep(record.ListA.size() > 1 && record.ListA[1] == 1);
        combo->SetCodePage(record.DefaultValue);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindLineBreakComboBox: {
        auto* combo = new TLineBreakComboBox(parent);
        // The same flag scheme as the code-page combo, with two more flags: the system line break
        // and the extended items.
        const auto flag = [&](size_t i) { return record.ListA.size() > i && record.ListA[i] == 1; };
        combo->SetShowItemAutoDetect(flag(0));
        combo->SetShowItemKeep(flag(1));
        combo->SetShowItemSystem(flag(2));
        combo->SetShowExtendedItems(flag(3));
        combo->SetLineBreak(record.DefaultValue);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindCheckPanel: {
        auto* panel = new TCheckPanel(parent);
        panel->SetOpen(false);
        panel->SetCaption(record.Caption);
        panel->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return panel;
    }
    case scKindMemo:
    case scKindMemoWithLabel:
        return CreateMemo(record, id, parent);
    case scKindNumberComboBox:
    case scKindNumberComboBoxWithLabel: {
        auto* combo = new TNumberComboBox(parent);
        // ListA holds the minimum, the maximum and the step. Missing entries give 0, 10 and 1.
        combo->SetRange(ListValue(record.ListA, 0, 0), ListValue(record.ListA, 1, 10));
        combo->SetValueInterval(ListValue(record.ListA, 2, 1));
        combo->SetAllowEditing(record.Editable);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindFileFormatComboBox:
    case scKindFileFormatComboBoxWithLabel: {
        auto* combo = new TFileFormatComboBox(parent);
        combo->SetProfileIndex(record.FileFormatProfile);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindAlignmentComboBox: {
        auto* combo = new TAlignmentComboBox(parent);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindSizeTypeComboBox: {
        auto* combo = new TSizeTypeComboBox(parent);
        combo->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        return combo;
    }
    case scKindDateTimeEdit:
    case scKindDateTimeEditWithLabel: {
        auto* edit = new TDateTimeEdit(parent);
        edit->OnDateTimeChange = [this](QWidget* sender, TDateTime) { ControlValueChanged(sender); };
        return edit;
    }
    case scKindFolderEdit: {
        auto* edit = new TEditWithButton(parent);
        edit->OnChange = [this](QWidget* sender) { ControlValueChanged(sender); };
        // A folder reads as written in either direction, edited bare and written out while idle.
        edit->Edit()->setLayoutDirection(Qt::LeftToRight);
        ShowWrittenOutWhenIdle(edit->Edit());
        return edit;
    }
    case scKindAdvancedComboBox: {
        auto* combo = new TAdvancedComboBox(parent);
        combo->setEditable(true);
        KeepWhatIsTyped(combo);
        combo->setMaxVisibleItems(15);
        for (const std::string& key : record.ItemKeys)
            combo->addItem(QString::fromStdString(key));
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { ControlValueChanged(combo); });
        return combo;
    }
    case scKindListView:
        return CreateListView(record, parent);
    case scKindListViewButtons:
        return CreateListButtonRow(id, parent);
    case scKindListBox:
    case scKindListBoxAlt:
        return CreateListBox(record, id, parent);
    case scKindActionList:
        return CreateActionListRow(id, parent);
    case scKindRadioGroup:
    case scKindNone:
    case scKindNoneAlt:
        // A radio group has no widget of its own; its items are the controls, and PushValue checks
        // the right one.
        return nullptr;
    default:
        // Kinds outside 0 to 36 are a caller's mistake; the record stays without a control.
        ShowString("NOT IMPLEMENTED CONTROL KIND " + std::to_string(record.Kind));
        return nullptr;
    }
}

// The preferred height is ListA[0], or 150 when missing. The minimum is half of it but not below
// 35: 150 gives 75, and 50 gives 35.
QWidget* TSettingsContainer::CreateMemo(TSettingsContainerControl& record, int32_t id, QWidget* parent)
{
    auto* panel = new TExpandablePanel(parent);
    const int32_t height = ListValue(record.ListA, 0, 150);
    panel->setMinimumHeight(std::max(height / 2, 35));
    panel->SetPreferredHeight(height);
    panel->ShowButtonPlus = true;
    // The 11-pixel resize area matches the bottom margin left below the memo.
    panel->ResizeAreaBottom = 11;
    auto* layout = new QVBoxLayout(panel);
    // The strip below the memo is where the user drags the panel taller.
    layout->setContentsMargins(0, 0, 0, 11);
    auto* memo = new QPlainTextEdit(panel);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo carries its own record id because it, not the expandable panel, is the sender of
    // textChanged.
    memo->setProperty(kRecordIdProperty, id);
    layout->addWidget(memo);
    // Text set in code is blocked, so only the user's edits arrive here.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { ControlValueChanged(memo); });
    // The plus button opens the larger editor through MemoDialog.
    panel->OnButtonPlusClick = [this, id](QWidget*) { OpenMemoDialog(id); };
    return panel;
}

// Does nothing without a MemoDialog or a valid record. With TextById the title reads "tab caption
// - record caption" from the two text ids; otherwise it is the record's caption.
void TSettingsContainer::OpenMemoDialog(int32_t id)
{
    const TSettingsContainerControl* record = MutableRecord(id);
    if (!MemoDialog || !record)
        return;
    std::string title = record->Caption;
    if (TextById) {
        const int32_t tabSprId = record->Tab >= 0 && record->Tab < TabCount() ? Tab(record->Tab).CaptionSprId : -1;
        title = TextById(tabSprId) + " - " + TextById(record->CaptionSprId);
    }
    // The dialog may stay open after the panel is gone; then its reports go nowhere.
    const QPointer<TSettingsContainer> self(this);
    MemoDialog(id, title, record->ValueText, [self, id](const std::string& newText) {
        if (!self)
            return;
        // The record is looked up again by id when the dialog reports. The memo's signals are
        // blocked while its text is set, so ControlValueChanged does not run for this text.
        if (TSettingsContainerControl* changed = self->MutableRecord(id)) {
            changed->ValueText = newText;
            SetMemoText(changed->Control, newText);
        }
    });
}

// One column per sub-record, captioned by that record and tagged with its index. Each is 100
// pixels wide, left-aligned and not editable.
QWidget* TSettingsContainer::CreateListView(const TSettingsContainerControl& record, QWidget* parent)
{
    auto* view = new TVirtualListView(parent);
    view->ClearAll();
    for (size_t i = 0; i < record.SubRecords.size(); ++i) {
        const int32_t sub = record.SubRecords[i];
        const TSettingsContainerControl* column = MutableRecord(sub);
        view->AddColumn(vlvColCustomStr, int32_t(i), column ? column->Caption : std::string(), 100, sub, taLeftJustify,
            vlvEditNone, vlvFormatDefault, {});
    }
    view->setMinimumHeight(120);
    return view;
}

namespace {

    // Lays its items out in a row from the side the text starts from and continues in a new row
    // where the width ends, so that a row of buttons never makes the panel wider than it is.
    class TWrappingRowLayout : public QLayout
    {
    public:
        // Items are kept in insertion order; the spacing applies both between items and between
        // rows.
        TWrappingRowLayout(QWidget* parent, int spacing)
            : QLayout(parent)
            , m_spacing(spacing)
        { }
        // Deletes only the layout items; the widgets stay owned by their parent.
        ~TWrappingRowLayout() override
        {
            while (QLayoutItem* item = takeAt(0))
                delete item;
        }
        void addItem(QLayoutItem* item) override { m_items.append(item); }
        [[nodiscard]] int count() const override { return int(m_items.size()); }
        [[nodiscard]] QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
        QLayoutItem* takeAt(int index) override
        {
            return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
        }
        [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
        // The height depends on the width, so heightForWidth runs Arrange on a zero-height
        // rectangle without placing anything.
        [[nodiscard]] bool hasHeightForWidth() const override { return true; }
        [[nodiscard]] int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
        void setGeometry(const QRect& rect) override
        {
            QLayout::setGeometry(rect);
            Arrange(rect, true);
        }
        // One row of everything is what the layout would like; the widest item is all it needs.
        [[nodiscard]] QSize sizeHint() const override
        {
            int width = 0;
            int height = 0;
            for (const QLayoutItem* item : m_items)
                if (!item->isEmpty()) {
                    width += item->sizeHint().width() + (width > 0 ? m_spacing : 0);
                    height = std::max(height, item->sizeHint().height());
                }
            const QMargins margins = contentsMargins();
            return { width + margins.left() + margins.right(), height + margins.top() + margins.bottom() };
        }
        [[nodiscard]] QSize minimumSize() const override
        {
            QSize size;
            for (const QLayoutItem* item : m_items)
                if (!item->isEmpty())
                    size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
            const QMargins margins = contentsMargins();
            return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        }

    private:
        // Walks the items in logical order and wraps to a new row when the next item would pass
        // the right edge. The first item of a row never wraps, so an item wider than the area gets
        // a row of its own. For example, with a width of 200, 80-pixel buttons and spacing 7,
        // buttons sit at 0 and 87, and the third (174 + 80 > 200) starts row two.
        int Arrange(const QRect& rect, bool apply) const
        {
            const QRect area = rect.marginsRemoved(contentsMargins());
            const Qt::LayoutDirection direction
                = parentWidget() ? parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
            int x = area.x();
            int y = area.y();
            int rowHeight = 0;
            for (QLayoutItem* item : m_items) {
                if (item->isEmpty())
                    continue;
                const QSize size = item->sizeHint();
                if (x > area.x() && x + size.width() > area.right() + 1) {
                    x = area.x();
                    y += rowHeight + m_spacing;
                    rowHeight = 0;
                }
                if (apply)
                    item->setGeometry(QStyle::visualRect(direction, rect, QRect(QPoint(x, y), size)));
                x += size.width() + m_spacing;
                rowHeight = std::max(rowHeight, size.height());
            }
            // Gives the height used: y began at the top margin's edge, so both margins are
            // included.
            return y + rowHeight + contentsMargins().bottom() - rect.y();
        }

        QList<QLayoutItem*> m_items;
        int m_spacing;
    };

    // A row of padding buttons captioned "Button1" and so on, on the side the text starts from.
    std::vector<TPaddingButton*> AddButtonRow(QWidget* row, int count)
    {
        // The buttons are owned by the row widget; the layout only positions them.
        auto* layout = new TWrappingRowLayout(row, 7);
        layout->setContentsMargins(0, 0, 0, 5);
        std::vector<TPaddingButton*> buttons;
        for (int n = 1; n <= count; ++n) {
            auto* button = new TPaddingButton(row);
            button->setText(QStringLiteral("Button%1").arg(n));
            button->setObjectName(QStringLiteral("bt_row%1").arg(n));
            layout->addWidget(button);
            buttons.push_back(button);
        }
        return buttons;
    }

} // namespace

// Four buttons under a list view. The first opens the add dialog, the third deletes the selected
// rows and the fourth deletes all rows.
QWidget* TSettingsContainer::CreateListButtonRow(int32_t id, QWidget* parent)
{
    auto* row = new TRawPanel(parent);
    const std::vector<TPaddingButton*> buttons = AddButtonRow(row, 4);
    // The record's value names the list view the row works on.
    const auto listView = [this, id]() -> TVirtualListView* {
        const TSettingsContainerControl* record = MutableRecord(id);
        const TSettingsContainerControl* list = record ? MutableRecord(record->Value) : nullptr;
        return list && list->Kind == scKindListView ? dynamic_cast<TVirtualListView*>(list->Control) : nullptr;
    };
    connect(buttons[0], &QPushButton::clicked, this, [this, id] { OpenRowDialog(id); });
    connect(buttons[2], &QPushButton::clicked, this, [listView] {
        if (TVirtualListView* view = listView())
            view->DeleteSelected();
    });
    connect(buttons[3], &QPushButton::clicked, this, [listView] {
        if (TVirtualListView* view = listView())
            view->DeleteAll();
    });
    return row;
}

// Opens the add-row dialog for the list named by the row record's Value. It has one field per list
// column; OK appends a row with the next free id.
void TSettingsContainer::OpenRowDialog(int32_t buttonRowId)
{
    const TSettingsContainerControl* row = MutableRecord(buttonRowId);
    const TSettingsContainerControl* list = row ? MutableRecord(row->Value) : nullptr;
    auto* view = list && list->Kind == scKindListView ? dynamic_cast<TVirtualListView*>(list->Control) : nullptr;
    if (!view)
        return;
    // A dialog still open for this list is brought forward rather than opened twice.
    if (const auto open = m_rowDialogs.find(buttonRowId);
        open != m_rowDialogs.end() && open->second->Window() && open->second->Window()->isVisible()) {
        open->second->Window()->raise();
        return;
    }
    auto dialog = std::make_unique<TSettingsContainerVirtualListViewDialog>();
    // The dialog's caption is the first button's text without its "...".
    if (auto* add = row->Control ? row->Control->findChild<QPushButton*>(QStringLiteral("bt_row1")) : nullptr)
        dialog->StrCaption = add->text().remove(QStringLiteral("...")).toStdString();
    // Cancel falls back to "Cancel" when there is no text. The OK caption is replaced only by a
    // non-empty text.
    dialog->StrCancel = TextById ? TextById(kSprCancel) : std::string();
    if (dialog->StrCancel.empty())
        dialog->StrCancel = "Cancel";
    if (const std::string ok = TextById ? TextById(kSprOK) : std::string(); !ok.empty())
        dialog->StrOk = ok;
    for (int32_t column = 0; column < view->ListColumnCount(); ++column) {
        const TVirtualListViewColumnInfo* info = view->ColumnInfoOfListColumn(column);
        dialog->AddOption(1, info ? info->Caption : std::string(), std::string());
    }
    // The window may outlive the panel and the list; then OK adds nothing.
    const QPointer<TSettingsContainer> self(this);
    const int32_t listId = row->Value;
    dialog->OnOk = [self, listId](const std::vector<std::string>& values) {
        const TSettingsContainerControl* target = self ? self->MutableRecord(listId) : nullptr;
        if (auto* listView = target ? dynamic_cast<TVirtualListView*>(target->Control) : nullptr)
            listView->AddRowWithCells(listView->NextFreeID(1), false, values, {});
    };
    // Storing the new dialog in the row's slot destroys any earlier one kept there for this row.
    auto& slot = m_rowDialogs[buttonRowId];
    slot = std::move(dialog);
    slot->Execute();
}

// The row's last dialog, or null if none was opened; it is still owned by the panel.
TSettingsContainerVirtualListViewDialog* TSettingsContainer::RowDialog(int32_t buttonRowId) const
{
    const auto found = m_rowDialogs.find(buttonRowId);
    return found == m_rowDialogs.end() ? nullptr : found->second.get();
}

// Each item is a sub-record: its caption, its index as the integer id and its item key. After
// dragging, the order of those ids is what ListOrderChanged stores.
QWidget* TSettingsContainer::CreateListBox(const TSettingsContainerControl& record, int32_t id, QWidget* parent)
{
    auto* list = new TVirtualListBox(parent);
    // Every item belongs in the stored order, so none may be deleted from the list.
    list->AllowDelKey = false;
    for (const int32_t sub : record.SubRecords) {
        const TSettingsContainerControl* item = MutableRecord(sub);
        list->AddItem(item ? item->Caption : std::string(), sub, item ? item->ItemKey : std::string(), true, 0);
    }
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list->OnRearrangingDone = [this, id](TVirtualListBoxCore*) { ListOrderChanged(id); };
    return list;
}

// Ignored while loading. Otherwise it stores the list's integer ids in their new order into ListA
// and marks the record set. The report goes straight to OnCustomTabValueChange with empty text and
// zeros.
void TSettingsContainer::ListOrderChanged(int32_t id)
{
    TSettingsContainerControl* record = MutableRecord(id);
    auto* list = record ? dynamic_cast<TVirtualListBox*>(record->Control) : nullptr;
    if (!list || Loading())
        return;
    record->ListA = list->GetIntIDs();
    record->IsSet = true;
    // A new order is reported whether the tab is active or not.
    if (OnCustomTabValueChange)
        OnCustomTabValueChange(this, id, std::string(), 0, 0.0);
}

// A box with three buttons above a combo of action-list names. The wrapper for this record gets
// the combo and buttons, so ListActionLists and ShowActionListParts can reach them.
QWidget* TSettingsContainer::CreateActionListRow(int32_t id, QWidget* parent)
{
    auto* box = new TRawPanel(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* row = new TRawPanel(box);
    const std::vector<TPaddingButton*> buttons = AddButtonRow(row, 3);
    layout->addWidget(row);
    auto* combo = new TAdvancedComboBox(box);
    combo->setObjectName(QStringLiteral("co_actionlists"));
    // The lists are files the user named: the box and its list draw their names written out.
    ShowNamesWrittenOut(combo);
    combo->setMaxVisibleItems(15);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    LeaveWheelToPanelUnlessFocused(combo);
    // The combo carries the record id itself because it, not the returned box, is the sender of
    // activated.
    combo->setProperty(kRecordIdProperty, id);
    layout->addWidget(combo);
    // activated fires only on the user's choice, so programmatic selection in PushValue and
    // ListActionLists is not reported.
    connect(combo, &QComboBox::activated, this, [this, combo] { ControlValueChanged(combo); });
    if (TSettingsContainerActionListWrapper* wrapper = WrapperOf(id)) {
        wrapper->ComboBox = combo;
        for (size_t i = 0; i < 3; ++i)
            wrapper->Buttons[i] = buttons[i];
    }
    return box;
}

TSettingsContainerActionListWrapper* TSettingsContainer::WrapperOf(int32_t controlId)
{
    for (TSettingsContainerActionListWrapper& wrapper : ActionListWrappers)
        if (wrapper.ControlId == controlId)
            return &wrapper;
    return nullptr;
}

// The program folder plus the wrapper's subfolder, always ending in '/'. folder.back() is reached
// only with a non-empty program folder.
std::string TSettingsContainer::ActionListFolder(const TSettingsContainerActionListWrapper& wrapper)
{
    // Without a program folder there is no folder of action lists (never the working folder).
    const std::string programFolder = GetProgramDir();
    if (programFolder.empty())
        return std::string();
    std::string folder = programFolder + wrapper.SubFolder;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// Lists the names, without the extension, of regular files and links in the action-list folder
// that end in "." plus the wrapper's extension. With "sal", "a.sal" is listed as "a", while ".sal"
// is skipped as it has no name before the suffix. A reading error ends the listing with what was
// found so far.
void TSettingsContainer::ListActionLists(TSettingsContainerActionListWrapper& wrapper)
{
    auto* combo = qobject_cast<QComboBox*>(wrapper.ComboBox);
    if (!combo)
        return;
    const std::string suffix = "." + wrapper.FileExtension;
    std::vector<std::string> names;
    std::error_code error;
    // raw-lookup: the action lists in the program's own folder
    for (std::filesystem::directory_iterator entry(ActionListFolder(wrapper), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Folders are no lists; a link is listed as the name it has here.
        std::error_code statusError;
        const std::filesystem::file_status status = entry->symlink_status(statusError);
        if (statusError || !(std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)))
            continue;
        names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    // Sorted by byte order, then put in with signals blocked, so refilling reports no selection
    // change.
    std::sort(names.begin(), names.end());
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        // Each item keeps its name's bytes: a name that is no valid UTF-8 shows altered but is opened
        // and deleted as it is on disk.
        for (const std::string& name : names)
            combo->addItem(QString::fromStdString(name), QByteArray(name.data(), qsizetype(name.size())));
    }
    // Shows or hides the combo and buttons to match whether any list was found.
    ShowActionListParts(wrapper);
}

// The combo and the second and third buttons show only when at least one list exists; the first
// button always stays.
void TSettingsContainer::ShowActionListParts(TSettingsContainerActionListWrapper& wrapper)
{
    auto* combo = qobject_cast<QComboBox*>(wrapper.ComboBox);
    const bool listed = combo && combo->count() > 0;
    if (combo)
        combo->setVisible(listed);
    for (size_t i = 1; i < 3; ++i)
        if (wrapper.Buttons[i])
            wrapper.Buttons[i]->setVisible(listed);
}

// Signals are blocked, so text set in code never reaches ControlValueChanged.
void TSettingsContainer::SetMemoText(QWidget* control, const std::string& text)
{
    if (QPlainTextEdit* memo = MemoOf(control)) {
        const QSignalBlocker blocker(memo);
        memo->setPlainText(QString::fromStdString(text));
    }
}

// Runs once. For each tab it creates the controls of the in-use records placed on it, in record
// order, and then marks the panel built. It then fills every action-list combo and calls
// UpdateControls.
void TSettingsContainer::BuildControls()
{
    if (Built())
        return;
    // The indent is the width of "ww" in the panel's font, less 2 pixels.
    m_indent = GetTextWidthInFont(font(), "ww") - 2;
    TSettingsContainerControls& records = Controls();
    for (int32_t tabIndex = 0; tabIndex < TabCount(); ++tabIndex) {
        TSettingsContainerTab& tab = Tab(tabIndex);
        QLayout* lastRow = nullptr;
        int32_t lastKind = -1;
        for (size_t id = 0; id < records.size(); ++id) {
            TSettingsContainerControl& record = records[id];
            // A record whose tab has no content panel is skipped.
            if (!record.InUse || record.Tab != tabIndex || !tab.ContentPanel)
                continue;
            const bool withLabel = HasCaptionLabel(record.Kind);
            QWidget* control = CreateOptionControl(record, int32_t(id), tab.ContentPanel);
            if (!control)
                continue;
            // Set on the returned widget. Memos and action-list combos also carry the id on their
            // inner sender.
            control->setProperty(kRecordIdProperty, int32_t(id));
            record.Control = control;
            if (withLabel) {
                QWidget* label = nullptr;
                if (record.Kind == scKindEditWithMultiLabel) {
                    auto* multi = new TMultiLabel(tab.ContentPanel);
                    multi->SetCaptionLeft(record.Caption);
                    label = multi;
                } else {
                    label = NewTextLabel(record.Caption, tab.ContentPanel);
                }
                record.CaptionLabel = label;
                // The label takes the gap: 11 pixels above with Gap, else 3; the control follows 3
                // pixels under it.
                PlaceInContent(tab, label, record.Gap ? 11 : 3, 3);
                PlaceInContent(tab, control, 3, 3);
            } else if (record.Kind == scKindListViewButtons || record.Kind == scKindActionList) {
                // Button rows sit close under the list they serve.
                PlaceInContent(tab, control, 0, 3);
            } else {
                // Gap widens the space to 11 pixels, except for the label-less number and
                // file-format combos, which keep 3.
                PlaceInContent(tab, control,
                    record.Gap && record.Kind != scKindNumberComboBox && record.Kind != scKindFileFormatComboBox ? 11
                                                                                                                 : 3,
                    3);
            }
            auto* contentLayout = tab.ContentPanel->layout();
            // The last content item is the row PlaceInContent just added for this control.
            lastRow = contentLayout->itemAt(contentLayout->count() - 1)->layout();
            // A memo's panel ends with its own drag strip.
            if (IsMemoKind(record.Kind)) {
                const QMargins margins = lastRow->contentsMargins();
                lastRow->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
            }
            lastKind = record.Kind;
        }
        // A tab that another follows ends with a slightly larger margin.
        if (lastRow && tabIndex + 1 < TabCount()) {
            const QMargins margins = lastRow->contentsMargins();
            // The tab's last row ends 6 pixels below, or 4 after a memo, whose own strip already
            // adds space.
            lastRow->setContentsMargins(margins.left(), margins.top(), margins.right(), IsMemoKind(lastKind) ? 4 : 6);
        }
    }
    SetBuilt();
    for (TSettingsContainerActionListWrapper& wrapper : ActionListWrappers)
        ListActionLists(wrapper);
    UpdateControls();
}

// Puts the record's stored value into its control by kind. Text edits use setText and checks are
// set without events, so these changes are not reported as the user's.
void TSettingsContainer::PushValue(TSettingsContainerControl& record)
{
    QWidget* control = record.Control;
    switch (record.Kind) {
    case scKindEdit:
    case scKindEditWithLabel:
    case scKindEditAlt:
    case scKindEditWithMultiLabel:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString::fromStdString(record.ValueText));
        break;
    case scKindCheckBox:
    case scKindRadioButton:
        SetCheckedWithoutEvents(control, record.Value == 1);
        break;
    case scKindRadioGroup:
        // Checks the item whose ItemValue equals the group's Value; items that do not match are
        // not touched here.
        for (int32_t sub : record.SubRecords)
            if (const TSettingsContainerControl* item = MutableRecord(sub); item && item->ItemValue == record.Value)
                SetCheckedWithoutEvents(item->Control, true);
        break;
    case scKindIDComboBox:
    case scKindIDComboBoxWithLabel:
        if (auto* combo = dynamic_cast<TIDComboBox*>(control)) {
            combo->SetSelectedStrId(record.ValueText);
            // After selecting by string id, Value takes the integer id the combo actually
            // selected, so the record matches the combo.
            record.Value = combo->SelectedIntId();
        }
        break;
    case scKindCodePageComboBox:
        if (auto* combo = dynamic_cast<TCodePageComboBox*>(control))
            combo->SetCodePage(record.Value);
        break;
    case scKindLineBreakComboBox:
        if (auto* combo = dynamic_cast<TLineBreakComboBox*>(control))
            combo->SetLineBreak(record.Value);
        break;
    case scKindCheckPanel:
        if (auto* panel = dynamic_cast<TCheckPanel*>(control))
            panel->SetChecked(record.Value == 1);
        break;
    case scKindMemo:
    case scKindMemoWithLabel:
        SetMemoText(control, record.ValueText);
        break;
    case scKindNumberComboBox:
    case scKindNumberComboBoxWithLabel:
        if (auto* combo = dynamic_cast<TNumberComboBox*>(control))
            combo->SetValue(record.Value);
        break;
    case scKindFileFormatComboBox:
    case scKindFileFormatComboBoxWithLabel:
        if (auto* combo = dynamic_cast<TFileFormatComboBox*>(control))
            combo->SetExtension(record.ValueText);
        break;
    case scKindAlignmentComboBox:
        if (auto* combo = dynamic_cast<TAlignmentComboBox*>(control))
            combo->SetAlignmentAsText(record.ValueText);
        break;
    case scKindSizeTypeComboBox:
        if (auto* combo = dynamic_cast<TSizeTypeComboBox*>(control))
            combo->SetSizeTypeAsString(record.ValueText);
        break;
    case scKindDateTimeEdit:
    case scKindDateTimeEditWithLabel:
        if (auto* edit = dynamic_cast<TDateTimeEdit*>(control))
            edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(record.ValueText);
        break;
    case scKindFolderEdit:
        if (auto* edit = dynamic_cast<TEditWithButton*>(control))
            edit->SetValue(record.ValueText);
        break;
    case scKindAdvancedComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(QString::fromStdString(record.ValueText));
        break;
    case scKindListBox:
    case scKindListBoxAlt:
        if (auto* list = dynamic_cast<TVirtualListBox*>(control)) {
            TIntArray order = record.ListA;
            list->SetOrderByIntIDs(order);
        }
        break;
    case scKindActionList:
        // A drop-down list selects only a listed name; a stored text naming no file selects nothing.
        if (TSettingsContainerActionListWrapper* wrapper = WrapperOf(int32_t(&record - Controls().data()));
            wrapper && wrapper->ComboBox)
            if (auto* combo = qobject_cast<QComboBox*>(wrapper->ComboBox)) {
                const int index = combo->findText(QString::fromStdString(record.ValueText), Qt::MatchExactly);
                if (index >= 0)
                    combo->setCurrentIndex(index);
            }
        break;
    default:
        break;
    }
}

// Turns a user edit into the record's value: it finds the record by the sender's id property,
// marks it set, reads value, text or date by kind, and passes them to ReportValueChange. Nothing
// happens while loading or for an unknown sender.
void TSettingsContainer::ControlValueChanged(QWidget* Sender)
{
    if (Loading() || !Sender)
        return;
    bool ok = false;
    const int32_t id = Sender->property(kRecordIdProperty).toInt(&ok);
    TSettingsContainerControl* record = ok ? MutableRecord(id) : nullptr;
    if (!record)
        return;
    record->IsSet = true;
    int32_t value = 0;
    std::string text;
    double valueDouble = 0.0;
    switch (record->Kind) {
    case scKindEdit:
    case scKindEditWithLabel:
    case scKindEditAlt:
    case scKindEditWithMultiLabel: {
        auto* edit = qobject_cast<QLineEdit*>(Sender);
        if (!edit)
            return;
        text = edit->text().toStdString();
        // A number typed into a text field also sets Value: " 42 " gives 42, while "4x" falls back
        // to the record's DefaultValue.
        value = DecimalValue(text).value_or(record->DefaultValue);
        break;
    }
    case scKindMemo:
    case scKindMemoWithLabel: {
        auto* memo = qobject_cast<QPlainTextEdit*>(Sender);
        if (!memo)
            return;
        text = memo->toPlainText().toStdString();
        value = DecimalValue(text).value_or(record->DefaultValue);
        break;
    }
    case scKindCheckPanel: {
        auto* panel = dynamic_cast<TCheckPanel*>(Sender);
        if (!panel)
            return;
        value = panel->Checked() ? 1 : 0;
        text = std::to_string(value);
        break;
    }
    case scKindNumberComboBox:
    case scKindNumberComboBoxWithLabel: {
        auto* combo = dynamic_cast<TNumberComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->Value();
        text = combo->ValueAsString();
        break;
    }
    case scKindFileFormatComboBox:
    case scKindFileFormatComboBoxWithLabel: {
        auto* combo = dynamic_cast<TFileFormatComboBox*>(Sender);
        if (!combo)
            return;
        // Only the extension is reported; value stays 0.
        text = combo->Extension();
        break;
    }
    case scKindAlignmentComboBox: {
        auto* combo = dynamic_cast<TAlignmentComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->Alignment();
        text = combo->AlignmentAsText();
        break;
    }
    case scKindSizeTypeComboBox: {
        auto* combo = dynamic_cast<TSizeTypeComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->SizeType();
        text = combo->SizeTypeAsString();
        break;
    }
    case scKindDateTimeEdit:
    case scKindDateTimeEditWithLabel: {
        auto* edit = dynamic_cast<TDateTimeEdit*>(Sender);
        if (!edit)
            return;
        text = edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
        valueDouble = edit->DateTime();
        break;
    }
    case scKindFolderEdit: {
        auto* edit = dynamic_cast<TEditWithButton*>(Sender);
        if (!edit)
            return;
        text = edit->Value();
        break;
    }
    case scKindAdvancedComboBox:
    // For an action list the sender is the combo, which got the record id in CreateActionListRow.
    case scKindActionList: {
        auto* combo = qobject_cast<QComboBox*>(Sender);
        if (!combo)
            return;
        text = combo->currentText().toStdString();
        break;
    }
    case scKindCheckBox: {
        auto* check = qobject_cast<QCheckBox*>(Sender);
        if (!check)
            return;
        value = check->isChecked() ? 1 : 0;
        text = std::to_string(value);
        break;
    }
    case scKindRadioButton:
    case scKindRadioItem: {
        auto* radio = qobject_cast<QRadioButton*>(Sender);
        // Only the item switched on counts.
        if (!radio || !radio->isChecked())
            return;
        // An item always reports 1 as its own value.
        value = 1;
        text = "1";
        break;
    }
    case scKindIDComboBox:
    case scKindIDComboBoxWithLabel: {
        auto* combo = dynamic_cast<TIDComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->SelectedIntId();
        text = combo->SelectedStrId();
        break;
    }
    case scKindCodePageComboBox: {
        auto* combo = dynamic_cast<TCodePageComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->CodePage();
        text = combo->CodePageAsIsoString();
        break;
    }
    case scKindLineBreakComboBox: {
        auto* combo = dynamic_cast<TLineBreakComboBox*>(Sender);
        if (!combo)
            return;
        value = combo->LineBreak();
        text = combo->LineBreakAsIsoString();
        break;
    }
    // Kinds without a readable value report nothing.
    default:
        return;
    }
    ReportValueChange(id, value, text, valueDouble);
}

void TSettingsContainer::LeaveWheelToPanelUnlessFocused(QWidget* control)
{
    // A list, number or date field that the pointer passes over while the user scrolls the panel
    // would change its value silently. Such a field takes the focus by click or Tab only, never by
    // the wheel itself, and its wheel events go to the panel while it has no focus (eventFilter).
    QList<QWidget*> fields = control->findChildren<QWidget*>();
    // The control and every widget inside it are checked, so a combo or spin box within a
    // composite control is covered too. Only a WheelFocus policy is lowered; other policies stay.
    fields.prepend(control);
    for (QWidget* field : fields) {
        if (!qobject_cast<QComboBox*>(field) && !qobject_cast<QAbstractSpinBox*>(field))
            continue;
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(this);
    }
}

bool TSettingsContainer::eventFilter(QObject* watched, QEvent* event)
{
    // A list or date field under the pointer would change its value silently while the user
    // scrolls the panel; it takes the wheel only once the user has put the focus into it.
    if (event->type() == QEvent::Wheel && watched->isWidgetType() && !static_cast<QWidget*>(watched)->hasFocus()) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // The event is consumed here, so the unfocused field never sees it.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TSettingsContainer::wheelEvent(QWheelEvent* event)
{
    // A notch (120) moves the content 12 pixels; the event's handled state is left as it was.
    QScrollBar* bar = verticalScrollBar();
    // The division is whole-number. A wheel turned away from the user (positive y) lowers the
    // bar's value and scrolls up, and a notch of -120 scrolls 12 pixels down.
    bar->setValue(bar->value() - event->angleDelta().y() / 10);
}

} // namespace rs
