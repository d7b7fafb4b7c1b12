// The memo dialog and the action-list editor of the options panel.
#include "controls/SettingsContainerDialogsSpr.h"

#include "controls/KVLControlHelpers.h"
#include "controls/RawPanel.h"
#include "controls/TabPanel.h"
#include "controls/VirtualListView.h"
#include "controls/core/KVLActionListLine.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "textengine/KVLActionListObjetcs.h"
#include "textengine/KVLTextFiles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rs {
namespace {

    // The scope cell of an action that works on the whole text; the editor's scope texts exist in
    // German only.
    constexpr const char* kWholeText = "Gesamter Text";
    constexpr const char* kActionNotWritable
        = "Die Aktion lässt sich so nicht speichern: ein \\ direkt vor n, r oder t oder am Ende eines "
          "Parameters vor einem weiteren kann in einer Actionliste nicht stehen.";

    constexpr Qt::WindowFlags kToolWindowFlags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

    // The texts of a window built in code: English until the text table holds a language.
    QString Text(SprId id, const char* english)
    {
        return SprTextTable.empty() ? QString::fromUtf8(english) : QString::fromStdString(SprText(id));
    }

    QPushButton* NewButton(const QString& caption, QWidget* parent)
    {
        auto* button = new QPushButton(caption, parent);
        button->setMinimumWidth(100);
        return button;
    }

    // A label of the editor: on top, sizing itself, 10 pixels to the sides.
    QLabel* NewLabel(const QString& caption, QWidget* parent, QVBoxLayout* layout, int bottom = 7)
    {
        auto* label = new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        AlignLabelToReadingDirection(label);
        auto* row = new QVBoxLayout;
        row->setContentsMargins(10, 10, 10, bottom);
        row->addWidget(label);
        layout->addLayout(row);
        return label;
    }

    template <class TEdit> TEdit* NewEdit(QWidget* parent, QVBoxLayout* layout)
    {
        auto* edit = new TEdit(parent);
        auto* row = new QVBoxLayout;
        row->setContentsMargins(10, 0, 10, 0);
        row->addWidget(edit);
        layout->addLayout(row);
        return edit;
    }

    void ShowError(const std::string& message)
    {
        ShowMessageDialog(Text(kSprError, "Error").toStdString(), message, Text(kSprOK, "OK").toStdString());
    }

} // namespace

// ---- Memo dialog ----

TSettingsContainerMemoDialogSpr::TSettingsContainerMemoDialogSpr(QWidget* owner)
    : QWidget(owner, kToolWindowFlags)
{
    // A window of its own, freed when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(kSprEdit, "Edit"));
    resize(500, 250);
    setMinimumSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The memo fills the client panel.
    auto* client = new TRawPanel(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(10, 10, 10, 5);
    m_memo = new QPlainTextEdit(client);
    clientLayout->addWidget(m_memo);
    layout->addWidget(client, 1);
    // OK left of Cancel in the bottom panel.
    auto* bottom = new TRawPanel(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(10, 5, 10, 10);
    bottomLayout->setSpacing(14);
    m_ok = NewButton(Text(kSprOK, "OK"), bottom);
    m_ok->setObjectName(QStringLiteral("bt_ok"));
    m_cancel = NewButton(Text(kSprCancel, "Cancel"), bottom);
    m_cancel->setObjectName(QStringLiteral("bt_cancel"));
    bottomLayout->addWidget(m_ok);
    bottomLayout->addWidget(m_cancel);
    bottomLayout->addStretch(1);
    layout->addWidget(bottom);

    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { Report(m_memo->toPlainText().toStdString()); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        Report(m_memo->toPlainText().toStdString());
        close();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        Report(OpeningText);
        close();
    });
}

void TSettingsContainerMemoDialogSpr::Report(const std::string& text)
{
    if (OnChange)
        OnChange(this, ControlId, text);
}

TSettingsContainerMemoDialogSpr* ShowMemoDialog(int32_t controlId, const std::string& caption, const std::string& text,
    const TSettingsContainerMemoDialogSprChange& changeHandler)
{
    auto* dialog = new TSettingsContainerMemoDialogSpr(SettingsDialogOwnerWindow());
    if (!caption.empty())
        dialog->setWindowTitle(QString::fromStdString(caption));
    dialog->ControlId = controlId;
    dialog->OpeningText = text;
    dialog->Memo()->setPlainText(QString::fromStdString(text));
    // The handler comes last, so that putting in the opening text reports nothing.
    dialog->OnChange = changeHandler;
    CenterOnOwnerWindow(dialog);
    dialog->show();
    return dialog;
}

// ---- Action-list editor ----

TSettingsContainerActionListEditorSpr::TSettingsContainerActionListEditorSpr(QWidget* owner)
    : QWidget(owner, kToolWindowFlags)
{
    // A window of its own, freed when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(kSprActionList, "Action List"));
    resize(1000, 500);
    setMinimumSize(400, 200);
    // The main panel and the side panel on the side the text ends on.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* mainPanel = new TRawPanel(this);
    auto* mainLayout = new QVBoxLayout(mainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto* side = new TRawPanel(this);
    side->setObjectName(QStringLiteral("pa_side"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    layout->addWidget(mainPanel, 1);
    layout->addWidget(side);

    // The two pages, the text view first.
    m_pages = new TTabPanel(mainPanel);
    m_pages->SetTabsStartPosition(10);
    auto* pagesRow = new QVBoxLayout;
    pagesRow->setContentsMargins(0, 7, 0, 0);
    pagesRow->addWidget(m_pages);
    mainLayout->addLayout(pagesRow, 1);
    TTabPanelTab* listPage = m_pages->AddTab("List View");
    TTabPanelTab* textPage = m_pages->AddTab("Text View");
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(10, 0, 0, 0);
    m_listView = new TVirtualListView(listPage);
    listLayout->addWidget(m_listView);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QPlainTextEdit(textPage);
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    textLayout->addWidget(m_textView);
    m_pages->SetTabIndex(1);
    m_listView->ClearAll();
    // The list shows what the text holds; it is never written, so its cells are not edited in place.
    const struct
    {
        QString caption;
        int32_t width;
    } columns[] = {
        { Text(kSprAction, "Action"), 110 },
        { QStringLiteral("Scope"), 110 },
        { QStringLiteral("Parameter 1"), 180 },
        { QStringLiteral("Parameter 2"), 180 },
        { Text(kSprOptions, "Options"), 100 },
    };
    for (int32_t i = 0; i < 5; ++i)
        m_listView->AddColumn(vlvColCustomStr, i, columns[i].caption.toStdString(), columns[i].width, i, taLeftJustify,
            vlvEditNone, vlvFormatDefault, {});
    m_listView->OnSelectVirtualListItem
        = [this](TVirtualListViewCore*, int32_t, bool selected, int32_t index, int32_t) {
              if (selected)
                  RowSelected(index);
          };

    // Save left of Cancel in the main bottom row.
    auto* mainBottom = new QHBoxLayout;
    mainBottom->setContentsMargins(10, 7, 7, 10);
    mainBottom->setSpacing(7);
    m_saveButton = NewButton(Text(kSprSave, "Save"), mainPanel);
    m_saveButton->setObjectName(QStringLiteral("bt_save"));
    m_cancelButton = NewButton(Text(kSprCancel, "Cancel"), mainPanel);
    m_cancelButton->setObjectName(QStringLiteral("bt_cancel"));
    mainBottom->addWidget(m_saveButton);
    mainBottom->addWidget(m_cancelButton);
    mainBottom->addStretch(1);
    mainLayout->addLayout(mainBottom);

    // The side panel from the top.
    m_heading = NewLabel(Text(kSprNewAction, "New Action"), side, sideLayout);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setMinimumWidth(250);
    // A dialect may offer more actions than the window is high: they scroll.
    auto* choiceScroll = new QScrollArea(side);
    choiceScroll->setFrameShape(QFrame::NoFrame);
    choiceScroll->setWidgetResizable(true);
    choiceScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_choicePanel = new TRawPanel;
    m_choicePanel->setObjectName(QStringLiteral("pa_actions"));
    auto* choiceLayout = new QVBoxLayout(m_choicePanel);
    choiceLayout->setContentsMargins(10, 0, 10, 0);
    choiceLayout->setSpacing(2);
    choiceLayout->addStretch(1);
    choiceScroll->setWidget(m_choicePanel);
    sideLayout->addWidget(choiceScroll, 1);
    m_choice = new QButtonGroup(this);
    const auto newPart = [&](QWidget*& panel, QLabel*& label, const char* caption) {
        panel = new TRawPanel(side);
        auto* partLayout = new QVBoxLayout(panel);
        partLayout->setContentsMargins(0, 0, 0, 0);
        partLayout->setSpacing(0);
        label = NewLabel(QString::fromUtf8(caption), panel, partLayout, 5);
        sideLayout->addWidget(panel);
        return partLayout;
    };
    QVBoxLayout* part = newPart(m_scope1Panel, m_scope1Label, "Scope 1");
    m_scope1Edit = NewEdit<QLineEdit>(m_scope1Panel, part);
    part = newPart(m_scope2Panel, m_scope2Label, "Scope 2");
    m_scope2Edit = NewEdit<QLineEdit>(m_scope2Panel, part);
    part = newPart(m_param1Panel, m_param1Label, "Param 1");
    m_param1Memo = NewEdit<QPlainTextEdit>(m_param1Panel, part);
    m_param1Edit = NewEdit<QLineEdit>(m_param1Panel, part);
    part = newPart(m_param2Panel, m_param2Label, "Param 2");
    m_param2Memo = NewEdit<QPlainTextEdit>(m_param2Panel, part);
    m_param2Edit = NewEdit<QLineEdit>(m_param2Panel, part);
    for (QPlainTextEdit* memo : { m_param1Memo, m_param2Memo })
        memo->setFixedHeight(70);
    auto* sideBottom = new QHBoxLayout;
    sideBottom->setContentsMargins(10, 7, 7, 10);
    m_addButton = NewButton(Text(kSprAdd, "Add"), side);
    m_addButton->setObjectName(QStringLiteral("bt_add"));
    sideBottom->addWidget(m_addButton);
    sideBottom->addStretch(1);
    sideLayout->addLayout(sideBottom);

    // The texts in the monospace font as high as the heading.
    SetMonospaceFontMatchingHeight(m_heading, m_textView, m_param1Memo, m_param2Memo);

    connect(m_addButton, &QPushButton::clicked, this, [this] { AddAction(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });
}

TSettingsContainerActionListEditorSpr::~TSettingsContainerActionListEditorSpr() = default;

std::vector<QRadioButton*> TSettingsContainerActionListEditorSpr::ActionButtons() const
{
    std::vector<QRadioButton*> buttons;
    for (QAbstractButton* button : m_choice->buttons())
        buttons.push_back(static_cast<QRadioButton*>(button));
    return buttons;
}

void TSettingsContainerActionListEditorSpr::Detach()
{
    m_actionList = nullptr;
    OnChange = nullptr;
}

bool TSettingsContainerActionListEditorSpr::LoadActionList(
    const std::string& fileName, TBaseActionList* actionList, int32_t mode)
{
    m_fileName = fileName;
    m_actionList = actionList;
    BuildActionChoice();
    // A title only for a new or an edited list.
    if (mode == 1 || mode == 2)
        setWindowTitle(
            (mode == 1 ? Text(kSprNewActionList, "New Action List") : Text(kSprEditActionList, "Edit Action List"))
            + QStringLiteral(" - ") + QString::fromStdString(ShownName(fileName)));
    // The file's text, and its actions as rows of the list.
    m_listView->Clear();
    std::string text;
    bool exists = false;
    try {
        exists = RegularFileExists(fileName);
        if (exists)
            text = ReadTextFile(fileName);
    } catch (const EFileError&) {
        // A file that exists but cannot be read shows as empty; saving then reports its own failure.
        text.clear();
    }
    m_textView->setPlainText(QString::fromStdString(text));
    if (!exists || !m_actionList)
        return exists;
    m_actionList->LoadFromText(text);
    m_listView->BeginUpdate();
    for (int32_t i = 0; i < m_actionList->Count(); ++i) {
        const TActionListActionRecord& action = m_actionList->Items()[size_t(i)];
        m_listView->AddRowWithCells(
            i, false, { m_actionList->GetActionName(i), action.ScopeText, action.Param1, action.Param2, "-cr" }, {});
    }
    m_listView->EndUpdate();
    return true;
}

void TSettingsContainerActionListEditorSpr::BuildActionChoice()
{
    for (QAbstractButton* button : m_choice->buttons()) {
        m_choice->removeButton(button);
        delete button;
    }
    // Without an action list there is nothing to choose from.
    if (!m_actionList)
        return;
    // One radio button per definition of the group chosen.
    const TActionListActionDefinitionArr& definitions = m_actionList->ActionDefinitions();
    QRadioButton* first = nullptr;
    for (int32_t d = 0; d < m_actionList->ActionDefinitionsCount(); ++d) {
        const TActionListActionDefinition& definition = definitions[size_t(d)];
        // Entries that no definition was registered for offer nothing.
        if (definition.Keyword.empty())
            continue;
        if (FilterMode >= 1 && FilterMode != definition.TextModel)
            continue;
        const std::string caption = definition.CaptionSprId >= 0
            ? SprText(definition.CaptionSprId) + " (" + definition.Keyword + ")"
            : definition.Keyword;
        auto* radio = new QRadioButton(QString::fromStdString(caption), m_choicePanel);
        radio->setProperty("definition", d);
        static_cast<QVBoxLayout*>(m_choicePanel->layout())->insertWidget(m_choicePanel->layout()->count() - 1, radio);
        m_choice->addButton(radio, d);
        connect(radio, &QRadioButton::clicked, this, [this, d] { ShowParameters(d); });
        if (!first)
            first = radio;
    }
    // The first action is chosen at the start.
    if (first) {
        first->setChecked(true);
        ShowParameters(first->property("definition").toInt());
    }
}

void TSettingsContainerActionListEditorSpr::ShowParameters(int32_t definitionIndex)
{
    if (!m_actionList || definitionIndex < 0 || definitionIndex >= m_actionList->ActionDefinitionsCount())
        return;
    const TActionListActionDefinition& definition = m_actionList->ActionDefinitions()[size_t(definitionIndex)];
    // Captions given by text id; a negative id leaves the label as it is.
    const auto caption = [](QLabel* label, int32_t id) {
        if (id >= 0)
            label->setText(QString::fromStdString(SprText(id) + ":"));
    };
    caption(m_scope1Label, definition.Scope1CaptionSprId);
    caption(m_scope2Label, definition.Scope2CaptionSprId);
    caption(m_param1Label, definition.Param1CaptionSprId);
    caption(m_param2Label, definition.Param2CaptionSprId);
    // The scope inputs the action takes.
    m_scope1Panel->setVisible(definition.ScopeType != alScopeTypeAll);
    m_scope2Panel->setVisible(definition.ScopeType == alScopeTypeDoubleIntArr);
    // The parameter inputs the action takes: a memo for a text of several lines, else an edit.
    const auto parameter = [](TActionListParamType type, QWidget* panel, QWidget* memo, QWidget* edit) {
        panel->setVisible(type != alParamTypeNone);
        memo->setVisible(type == alParamTypeTextMultiLine);
        edit->setVisible(type == alParamTypeTextSingleLine || type == alParamTypeInt || type == alParamTypeDouble);
    };
    parameter(definition.Param1Type, m_param1Panel, m_param1Memo, m_param1Edit);
    parameter(definition.Param2Type, m_param2Panel, m_param2Memo, m_param2Edit);
}

void TSettingsContainerActionListEditorSpr::AddAction()
{
    // Only a chosen action of the list can be added.
    QAbstractButton* ticked = m_choice->checkedButton();
    if (!m_actionList || !ticked)
        return;
    const int32_t d = ticked->property("definition").toInt();
    if (d < 0 || d >= m_actionList->ActionDefinitionsCount())
        return;
    const TActionListActionDefinition& definition = m_actionList->ActionDefinitions()[size_t(d)];
    // The parameters the action takes, from the memo or the edit that shows them.
    const auto parameter = [](TActionListParamType type, const QPlainTextEdit* memo, const QLineEdit* edit) {
        if (type == alParamTypeNone)
            return std::string();
        return type == alParamTypeTextMultiLine ? memo->toPlainText().toStdString() : edit->text().toStdString();
    };
    const std::string param1 = parameter(definition.Param1Type, m_param1Memo, m_param1Edit);
    const std::string param2 = parameter(definition.Param2Type, m_param2Memo, m_param2Edit);
    // The reader takes a scope token first when the action has one, so it is written first.
    std::string scope;
    TStrArray tokens;
    if (definition.ScopeType != alScopeTypeAll) {
        scope = m_scope1Edit->text().toStdString();
        const std::string scope2 = m_scope2Edit->text().toStdString();
        if (definition.ScopeType == alScopeTypeDoubleIntArr && !scope2.empty())
            scope += ":" + scope2;
        tokens.push_back(scope);
    }
    if (definition.Param1Type != alParamTypeNone)
        tokens.push_back(param1);
    if (definition.Param2Type != alParamTypeNone)
        tokens.push_back(param2);
    const auto line = BuildActionListLine(definition.Keyword, tokens);
    if (!line) {
        ShowError(kActionNotWritable);
        return;
    }
    // The new row and its line in the text view.
    m_listView->AddRowWithCells(m_listView->NextFreeID(1), false,
        { definition.Keyword, definition.ScopeType == alScopeTypeAll ? std::string(kWholeText) : scope, param1, param2,
            "-cr" },
        {});
    // A line of its own, also after a text that does not end with a break.
    m_textView->appendPlainText(QString::fromStdString(*line));
}

void TSettingsContainerActionListEditorSpr::RowSelected(int32_t rowIndex)
{
    if (!m_actionList || rowIndex < 0 || rowIndex >= m_listView->GetRowCount())
        return;
    const TStrArray& cells = m_listView->Rows[size_t(rowIndex)].StrCells;
    const auto cell = [&cells](size_t i) { return i < cells.size() ? cells[i] : std::string(); };
    // A row whose keyword names no action, or the first definition, fills nothing.
    const int32_t d = m_actionList->IndexOfActionDefinition(cell(0));
    if (d <= 0 || d >= m_actionList->ActionDefinitionsCount())
        return;
    // The row's action is chosen and its parameters fill the inputs.
    ShowParameters(d);
    if (QAbstractButton* radio = m_choice->button(d))
        radio->setChecked(true);
    const TActionListActionDefinition& definition = m_actionList->ActionDefinitions()[size_t(d)];
    const auto fill = [](TActionListParamType type, QPlainTextEdit* memo, QLineEdit* edit, const std::string& text) {
        if (type == alParamTypeNone) {
            memo->clear();
            edit->clear();
        } else if (type == alParamTypeTextMultiLine) {
            memo->setPlainText(QString::fromStdString(text));
        } else {
            edit->setText(QString::fromStdString(text));
        }
    };
    fill(definition.Param1Type, m_param1Memo, m_param1Edit, cell(2));
    fill(definition.Param2Type, m_param2Memo, m_param2Edit, cell(3));
}

bool TSettingsContainerActionListEditorSpr::SaveActionList(const std::string& fileName)
{
    try {
        return WriteTextFile(m_textView->toPlainText().toStdString(), fileName, cpUTF8, kWithoutBom);
    } catch (const EFileError&) {
        return false;
    }
}

void TSettingsContainerActionListEditorSpr::Save()
{
    // A failed write keeps the window and its text, so the work is not lost; the owner hears of a
    // change only once the file holds it.
    if (!SaveActionList(m_fileName)) {
        ShowError(
            Text(kSprThisFileCouldNotBeCreated, "This file could not be created:").toStdString() + "\n" + m_fileName);
        return;
    }
    if (OnChange)
        OnChange(this, ControlIndex);
    close();
}

TSettingsContainerActionListEditorSpr* ShowActionListEditor(int32_t controlId, TBaseActionList* actionList,
    const std::string& fileName, const TSettingsContainerActionListEditorSprChangeNotification& changeHandler,
    int32_t mode, int32_t filterMode)
{
    auto* editor = new TSettingsContainerActionListEditorSpr(SettingsDialogOwnerWindow());
    editor->ControlIndex = controlId;
    editor->FilterMode = filterMode;
    editor->OnChange = changeHandler;
    editor->LoadActionList(fileName, actionList, mode);
    CenterOnOwnerWindow(editor);
    editor->show();
    return editor;
}

} // namespace rs
