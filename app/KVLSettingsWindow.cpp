// The settings window of the settings object: building its pages in code, captioning and laying out
// the active page in the current language, pushing the stored values into its controls and taking
// the user's changes back into the settings object.
#include "app/KVLSettingsObject.h"
#include "localisation/SprIds.h"

#include "app/KVLSystemIntegrationDialogsSpr.h"
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentTexts.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/HTMLPanel.h"
#include "controls/KVLControlArranger.h"
#include "controls/KVLControlHelpers.h"
#include "controls/LineBreakComboBox.h"
#include "controls/PaddingButton.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLEditableBoxes.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"
#include "platform/ProgramInfo.h"
#include "textengine/KVLTextFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <charconv>
#include <vector>

namespace rs {

namespace {

    // Object names of the fixed pages: AddWindowPage gives them to the pages, ShowSettingsDialog
    // finds a page by them, and ApplyWindowLanguage tells the pages apart by their tags.
    constexpr const char* kTabCodePageName = "tab_codepage";
    constexpr const char* kTabLanguageName = "tab_lang";
    constexpr const char* kTabSaveName = "tab_save";
    constexpr const char* kTabSystemIntegrationName = "tab_systemintegration";

    // The one-character text that marks "no new value".
    const std::string kCancelMark(1, '\0');

    // Marks a control stretched across its page, and the margins it keeps to the page's edges.
    constexpr const char* kStretchedProperty = "rsStretched";
    // Margins noted by NoteAnchors and read by KeepAnchors; a property left empty reads as no
    // margin, so KeepAnchors leaves that side alone.
    constexpr const char* kLeftMarginProperty = "rsLeftMargin";
    constexpr const char* kRightMarginProperty = "rsRightMargin";

    // The text SprText gives for an id, converted for the Qt controls.
    QString Text(int32_t id) { return QString::fromStdString(SprText(id)); }

    // Every page control is made this way. It is parented to the page, so the page deletes it. It
    // is named, so layout and update code can find it with findChild. It is shown at once, because
    // pages place their controls by hand.
    template <typename T> T* Make(QWidget* page, const QString& name)
    {
        auto* control = new T(page);
        control->setObjectName(name);
        control->show();
        return control;
    }

    // A heading is the same label with a bold font.
    QLabel* MakeLabel(QWidget* page, const QString& name, bool heading)
    {
        auto* label = Make<QLabel>(page, name);
        if (heading) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        return label;
    }

    // Buttons get 12 pixels of padding on each side and 4 above and below.
    TPaddingButton* MakeButton(QWidget* page, const QString& name)
    {
        auto* button = Make<TPaddingButton>(page, name);
        button->SetPaddingHorizontal(12);
        button->SetPaddingVertical(4);
        return button;
    }

    // Help panels start at 400 by 20 and are marked as stretched, so the anchors keep them across
    // the page on resize; LayOutFixedPage stretches them to the page width.
    THTMLPanel* MakeHelpPanel(QWidget* page, const QString& name)
    {
        auto* panel = Make<THTMLPanel>(page, name);
        panel->resize(400, 20);
        panel->setProperty(kStretchedProperty, true);
        return panel;
    }

    // The maker's help page of a topic, for the four editions of the site.
    std::string HelpAddress(const TSiteVariants& page, LanguageId language)
    {
        // The site address for the language, followed by that language's page stem from the
        // variants.
        return MakerSiteAddress(language) + PickSiteVariant(page, language);
    }

    // Page stems for each help topic, one per site edition, from which PickSiteVariant chooses by
    // language.
    constexpr TSiteVariants kHelpUnicodeFormats = { "unicode-fileformats", "unicode-dateiformate",
        "unicode-formatos-de-archivo", "unicode-formats-de-fichier" };
    constexpr TSiteVariants kHelpSystemIntegration
        = { "systemintegration", "systemintegration", "integracion-del-sistema", "integration-systeme" };
    constexpr TSiteVariants kHelpTranslation = { "translation", "translation", "translation", "translation" };
    constexpr TSiteVariants kHelpSettings = { "settings", "einstellungen", "configuraciones", "parametres" };

    // A link in the form the help panel reads, with the address as both its target and its visible
    // text.
    std::string HelpLink(const std::string& address) { return "<a=" + address + ">" + address + "</a>"; }

    // Entry types whose caption label sits above the control; they are placed with
    // PlaceControlsBelow and cannot share a row.
    bool IsCaptionTop(TSOControlType type)
    {
        return type == ctEditTextTop || type == ctComboBoxTextTop || type == ctColorEditTextTop
            || type == ctFontNameEditTextTop || type == ctCodePageComboBoxTextTop || type == ctAlignmentComboBoxTextTop
            || type == ctAlignmentVerticalComboBoxTextTop;
    }

    // Entry types whose caption label sits to the right of the control.
    bool IsCaptionRight(TSOControlType type)
    {
        return type == ctEditTextRight || type == ctComboBoxTextRight || type == ctColorEditTextRight
            || type == ctFontNameEditTextRight || type == ctCodePageComboBoxTextRight
            || type == ctAlignmentComboBoxTextRight || type == ctAlignmentVerticalComboBoxTextRight;
    }

    // Entry types shown as a single-line text edit; the font-name types count, because they are
    // read back as text.
    bool IsEditType(TSOControlType type)
    {
        return type == ctEdit || type == ctEditTextTop || type == ctEditTextRight || type == ctFontNameEditTextTop
            || type == ctFontNameEditTextRight;
    }

    bool IsComboType(TSOControlType type)
    {
        return type == ctComboBox || type == ctComboBoxTextTop || type == ctComboBoxTextRight;
    }

    bool IsColorType(TSOControlType type) { return type == ctColorEditTextTop || type == ctColorEditTextRight; }

    bool IsCodePageType(TSOControlType type)
    {
        return type == ctCodePageComboBoxTextTop || type == ctCodePageComboBoxTextRight;
    }

    bool IsAlignmentType(TSOControlType type)
    {
        return type == ctAlignmentComboBoxTextTop || type == ctAlignmentComboBoxTextRight;
    }

    bool IsAlignmentVerticalType(TSOControlType type)
    {
        return type == ctAlignmentVerticalComboBoxTextTop || type == ctAlignmentVerticalComboBoxTextRight;
    }

    // The controls that start 100 pixels wide and keep that width whatever their caption.
    bool IsFixedWidthType(TSOControlType type)
    {
        // For example, ctColorEditTextRight is fixed width through IsColorType, while a check box
        // or a label is sized to its text instead.
        return IsEditType(type) || IsComboType(type) || IsColorType(type) || IsCodePageType(type)
            || IsAlignmentType(type) || IsAlignmentVerticalType(type);
    }

    // A page control stretched across the page keeps both side margins when the window is resized;
    // on a right-to-left page every other control keeps its distance to the right edge, as the
    // mirrored layout put it there. The margins are noted after each layout.
    void NoteAnchors(QWidget& page)
    {
        // Margins are measured against the page's current width, so this must run after the page
        // has been laid out and mirrored.
        const bool mirrored = page.layoutDirection() == Qt::RightToLeft;
        // Only direct children are the page's hand-placed controls; the inner widgets of a combo
        // box or an edit are left out.
        for (QWidget* control : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool stretched = control->property(kStretchedProperty).toBool();
            const QVariant none;
            // A control that is not stretched gets an empty left margin, which clears any margin
            // noted before. For example, a control at x 10 and 100 wide on a 500-wide page gets a
            // right margin of 390.
            control->setProperty(kLeftMarginProperty, stretched ? QVariant(control->x()) : none);
            control->setProperty(kRightMarginProperty,
                stretched || mirrored ? QVariant(page.width() - control->x() - control->width()) : none);
        }
    }

    // Places each direct child again from the margins noted last. With both margins, the width
    // follows the page and never drops below zero. With only the right margin, the control moves
    // and keeps its width. With neither, it stays where it is.
    void KeepAnchors(QWidget& page)
    {
        for (QWidget* control : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            bool hasLeft = false;
            bool hasRight = false;
            const int32_t left = control->property(kLeftMarginProperty).toInt(&hasLeft);
            const int32_t right = control->property(kRightMarginProperty).toInt(&hasRight);
            // For example, a left margin of 10 and a right margin of 10 on a page grown to 700
            // wide give a width of 680.
            if (hasLeft && hasRight)
                control->setGeometry(left, control->y(), std::max(0, page.width() - left - right), control->height());
            else if (hasRight)
                control->move(page.width() - right - control->width(), control->y());
        }
    }

    // A settings page: keeps the anchors of its controls when the window is resized.
    class TSOPage : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        // The base handling runs first, so the new size is in place before the anchors are
        // applied.
        void resizeEvent(QResizeEvent* event) override
        {
            QWidget::resizeEvent(event);
            KeepAnchors(*this);
        }
    };

    // A palette counts as dark when its window background is less light than its window text.
    bool IsDarkPalette(const QPalette& palette)
    {
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    }

    // Sets a colour edit without raising its change, as pushing a stored value is no user's change.
    void SetColorQuietly(TColorEdit& edit, const std::string& text)
    {
        // The handler is moved out while the colour is set, so nothing the edit raises reaches
        // CustomControlChange; the same handler is then put back.
        TNotifyEvent change = std::move(edit.OnChange);
        edit.OnChange = nullptr;
        edit.SetColorAsHexColor(text);
        edit.OnChange = std::move(change);
    }

    // True only when the trimmed text is one whole decimal number; for example, " 12 " gives 12,
    // while "12px" or a blank text gives false and the caller uses its fallback.
    bool ParseInt(const std::string& text, int32_t& value)
    {
        const std::string trimmed = TrimControlAndSpace(text);
        const char* end = trimmed.data() + trimmed.size();
        const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
        return ec == std::errc() && ptr == end && !trimmed.empty();
    }

} // namespace

// A non-modal dialog that deletes itself when closed; BuildWindow listens to its destroyed signal.
TSOWindow::TSOWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SOWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(720, 480);
    setMinimumSize(500, 300);
    // The page control holds every settings page and is inset 5 pixels on each side, which
    // resizeEvent keeps up.
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->setGeometry(5, 5, width() - 10, height() - 10);
}

void TSOWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The page control fills the window with a border of 5 pixels.
    pc->setGeometry(5, 5, std::max(0, width() - 10), std::max(0, height() - 10));
}

// A palette change, such as a switch between a light and a dark theme, recolours the help links.
void TSOWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UpdateHelpLinkColors();
}

void TSOWindow::UpdateHelpLinkColors()
{
    // On a dark palette the links take the panel's default colour; otherwise they take
    // HelpLinkColor.
    const TColor color = IsDarkPalette(palette()) ? clDefault : HelpLinkColor;
    // The panel class has no meta-object of its own, so it is told apart from other widgets here.
    for (QWidget* child : findChildren<QWidget*>())
        if (auto* panel = dynamic_cast<THTMLPanel*>(child))
            panel->SetLinkColor(color);
}

// Finds a named control anywhere in the window; with no window it returns null, and the callers
// then skip the update.
template <typename T> T* TSettingsObj::WindowControl(const QString& name) const
{
    return m_window ? m_window->findChild<T*>(name) : nullptr;
}

// Every entry control and caption label carries its entry index in rsEntry. A sender without that
// property, or with an index out of range, gives -1, which the handlers treat as nothing to do.
int32_t TSettingsObj::EntryOf(const QObject* sender) const
{
    if (!sender)
        return -1;
    bool ok = false;
    const int32_t index = sender->property("rsEntry").toInt(&ok);
    return ok && index >= 0 && index < int32_t(CustomControls.size()) ? index : -1;
}

// Builds the window on first use, then brings it forward and selects the page for the tag. Custom
// tab n is found by the name tabn. A tag with no page leaves the current page selected.
void TSettingsObj::ShowSettingsDialog(int32_t tag)
{
    if (!m_window)
        BuildWindow();
    QString name;
    switch (tag) {
    case kSOTabCodePage:
        name = kTabCodePageName;
        break;
    case kSOTabLanguage:
        name = kTabLanguageName;
        break;
    case kSOTabSave:
        name = kTabSaveName;
        break;
    case kSOTabSystemIntegration:
        name = kTabSystemIntegrationName;
        break;
    default:
        name = QStringLiteral("tab%1").arg(tag);
        break;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (auto* page = m_window->pc->findChild<QWidget*>(name))
        m_window->pc->setCurrentWidget(page);
    // Called even when the page stays the same, because currentChanged then does not fire, so the
    // captions still follow the current language.
    ApplyWindowLanguage();
}

void TSettingsObj::BuildWindow()
{
    m_window = new TSOWindow(WindowParent);
    TSOWindow* window = m_window;
    window->HelpLinkColor = ColorLinks;
    // When the window is deleted, the entries' control and caption pointers are cleared, so later
    // updates find no control to touch.
    connect(window, &QObject::destroyed, this, [this] {
        for (TSOCustomControl& entry : CustomControls) {
            entry.Control = nullptr;
            entry.CaptionLabel = nullptr;
        }
    });
    // Custom pages are added first, so a custom tab's position in the page control equals its tab
    // number; the fixed pages follow in a set order, each only when it is switched on.
    for (int32_t tab = 0; tab < CustomTabCount(); ++tab)
        BuildCustomPage(tab);
    if (TabCodePage)
        BuildCodePagePage();
    if (TabFileAssociations || TabProgramShortCut || TabContextMenu || TabAutoStart)
        BuildSystemIntegrationPage();
    if (TabLanguage)
        BuildLanguagePage();
    if (TabSaveSettings)
        BuildSavePage();
    // Link colours and stored values are applied once every page exists.
    window->UpdateHelpLinkColors();
    UpdateWindowControls();
    // Connected only after the pages are built, so adding the first tab does not lay out a window
    // that is still half built; from then on, each page switch captions and lays out the page now
    // shown.
    connect(window->pc, &QTabWidget::currentChanged, this, [this] { ApplyWindowLanguage(); });
}

// Pages are TSOPage, so their anchors hold when the window is resized; rsTag tells
// ApplyWindowLanguage which caption and layout a page gets, and the tab text stays empty until
// then.
QWidget* TSettingsObj::AddWindowPage(const QString& name, int32_t tag)
{
    auto* page = new TSOPage();
    page->setObjectName(name);
    page->setProperty("rsTag", tag);
    m_window->pc->addTab(page, QString());
    return page;
}

// Bound once the first value is in, so that showing it is no change.
template <typename T> T* TSettingsObj::ReportChanges(T* control)
{
    // The handler captures the control, and CustomControlChange finds the entry through the
    // control's rsEntry.
    control->OnChange = [this, control](QWidget*) { CustomControlChange(control); };
    return control;
}

void TSettingsObj::ConnectClicked(QAbstractButton* button, void (TSettingsObj::*handler)(QObject*))
{
    // The handler receives the button as its sender, so one handler can serve many buttons and
    // read each one's properties or name.
    connect(button, &QAbstractButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
}

// A custom page with its entries.
void TSettingsObj::BuildCustomPage(int32_t tab)
{
    // The name tabN matches the name ShowSettingsDialog looks up.
    QWidget* page = AddWindowPage(QStringLiteral("tab%1").arg(tab), tab);
    for (size_t i = 0; i < CustomControls.size(); ++i) {
        TSOCustomControl& entry = CustomControls[i];
        if (entry.TabIndex != tab)
            continue;
        QLabel* caption = nullptr;
        const TSOControlType type = entry.ControlType;
        // The caption label shares the la prefix and the index with label entries; an entry has
        // either a label control or a caption label, never both, so the names cannot clash.
        if (IsCaptionTop(type) || IsCaptionRight(type))
            caption = MakeLabel(page, QStringLiteral("la") + QString::number(i), false);
        QWidget* control = MakeCustomControl(page, i);
        // Fixed-width types start 100 pixels wide at their natural height.
        if (control && IsFixedWidthType(type))
            control->resize(100, control->sizeHint().height());
        // Both the control and its caption carry the entry index, so EntryOf maps either one back
        // to the entry.
        for (QWidget* widget : { control, static_cast<QWidget*>(caption) })
            if (widget)
                widget->setProperty("rsEntry", int32_t(i));
        // A type without a control stores null here, and LayOutCustomPage then skips the entry.
        entry.Control = control;
        entry.CaptionLabel = caption;
    }
}

// The control of one custom entry, showing the entry's value; none for a type without one.
QWidget* TSettingsObj::MakeCustomControl(QWidget* page, size_t i)
{
    // Each control is named from a type prefix and the entry index, is made with the stored value
    // already shown, and is connected so that the user's changes go to CustomControlChange.
    const TSOCustomControl& entry = CustomControls[i];
    const QString index = QString::number(i);
    QWidget* control = nullptr;
    const TSOControlType type = entry.ControlType;
    switch (type) {
    case ctLabelBold:
    case ctLabel:
        control = MakeLabel(page, QStringLiteral("la") + index, type == ctLabelBold);
        break;
    case ctCheckBox:
    case ctCharSetCheckBox: {
        auto* box = Make<QCheckBox>(page, QStringLiteral("cb") + index);
        // Only a stored 1 checks the box.
        box->setChecked(entry.ValueInt == 1);
        ConnectClicked(box, &TSettingsObj::CustomControlChange);
        control = box;
        break;
    }
    case ctRadioButton:
    case ctRadioGroupItem: {
        auto* radio = Make<QRadioButton>(page, QStringLiteral("rb") + index);
        // Each entry's button stands for itself; the settings object keeps groups in step.
        radio->setAutoExclusive(false);
        // A plain radio button shows its own value. A group item is checked when its group's value
        // equals the item's value; for example, a group at ValueInt 2 checks the item whose Value
        // is 2. An item whose ParentIndex is out of range stays unchecked.
        const bool checked = type == ctRadioButton
            ? entry.ValueInt == 1
            : entry.ParentIndex >= 0 && size_t(entry.ParentIndex) < CustomControls.size()
                && CustomControls[size_t(entry.ParentIndex)].ValueInt == entry.Value;
        radio->setChecked(checked);
        ConnectClicked(radio, &TSettingsObj::CustomControlChange);
        control = radio;
        break;
    }
    case ctInputButton:
    case ctButton:
    case ctResetButton:
    case ctFileListColumnsButton: {
        TPaddingButton* button = MakeButton(page, QStringLiteral("bt") + index);
        // Each button type has its own click handler; a type other than the first three can only
        // be the file-list columns button here.
        ConnectClicked(button,
            type == ctInputButton       ? &TSettingsObj::InputButtonClick
                : type == ctButton      ? &TSettingsObj::CustomButtonClick
                : type == ctResetButton ? &TSettingsObj::ResetButtonClick
                                        : &TSettingsObj::FileListColumnsButtonClick);
        control = button;
        break;
    }
    case ctColorEditTextTop:
    case ctColorEditTextRight: {
        auto* edit = Make<TColorEdit>(page, QStringLiteral("ce") + index);
        edit->SetColorAsHexColor(entry.ValueText);
        control = ReportChanges(edit);
        break;
    }
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight: {
        auto* combo = Make<TCodePageComboBox>(page, QStringLiteral("cp") + index);
        // The names are filled in before the stored name is turned into a code page and selected,
        // so the selection has a name to show.
        combo->NameCallback = CodePageToNameSpr;
        combo->RefreshNames();
        combo->SetCodePage(NameToCodePage(entry.ValueText));
        control = ReportChanges(combo);
        break;
    }
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight: {
        auto* combo = Make<TAlignmentComboBox>(page, QStringLiteral("ac") + index);
        // Any other stored number keeps the list's first item, left.
        if (entry.ValueInt >= taLeftJustify && entry.ValueInt <= taCenter)
            combo->SetAlignment(TAlignment(entry.ValueInt));
        control = ReportChanges(combo);
        break;
    }
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: {
        auto* combo = Make<TAlignmentVerticalComboBox>(page, QStringLiteral("av") + index);
        combo->SetAlignment(IntToAlignmentVertical(entry.ValueInt));
        control = ReportChanges(combo);
        break;
    }
    default:
        // Plain combo and edit types have no case label of their own and are told apart here. The
        // font-name test comes before the edit test, because IsEditType also matches the font-name
        // types.
        if (IsComboType(type)) {
            auto* combo = Make<QComboBox>(page, QStringLiteral("co") + index);
            combo->setEditable(true);
            KeepWhatIsTyped(combo);
            // A value longer than the box shows whole in its tip.
            ShowWholeWhenCut(combo->lineEdit());
            for (const std::string& item : entry.Items)
                combo->addItem(QString::fromStdString(item));
            // The stored text is shown even when it is not among the items, because the box is
            // editable.
            combo->setCurrentText(QString::fromStdString(entry.ValueText));
            // currentTextChanged fires for typing, for picking an item and also for text set in
            // code, which is why UpdateWindowControl blocks signals while it pushes a value.
            connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { CustomControlChange(combo); });
            control = combo;
        } else if (type == ctFontNameEditTextTop || type == ctFontNameEditTextRight) {
            // A text edit as well, so the window reads, sets and resets it as one; its
            // change report also covers a font chosen in the font chooser.
            auto* fontEdit = Make<TFontNameEditSpr>(page, QStringLiteral("fe") + index);
            fontEdit->SetFontName(entry.ValueText);
            // The handler holds a guarded pointer, so a report that arrives after the settings
            // object is gone is dropped.
            fontEdit->OnChange = [self = QPointer<TSettingsObj>(this)](QWidget* sender) {
                if (self)
                    self->CustomControlChange(sender);
            };
            control = fontEdit;
        } else if (IsEditType(type)) {
            auto* edit = Make<QLineEdit>(page, QStringLiteral("ed") + index);
            edit->setText(QString::fromStdString(entry.ValueText));
            ShowWholeWhenCut(edit);
            // textEdited fires only for the user's typing and not for setText, so pushing a stored
            // value reports nothing.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { CustomControlChange(edit); });
            control = edit;
        }
        break;
    }
    return control;
}

// The page of text files and their storage format.
void TSettingsObj::BuildCodePagePage()
{
    // Each radio button carries its code page in rsTag and is checked when it matches CodePage;
    // its caption comes from CodePageToNameSpr at layout time.
    QWidget* page = AddWindowPage(kTabCodePageName, kSOTabCodePage);
    MakeLabel(page, QStringLiteral("la_storageformat"), true);
    for (const int32_t id : { 0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001 }) {
        auto* radio = Make<QRadioButton>(page, QStringLiteral("rb_codepage_%1").arg(id));
        radio->setProperty("rsTag", id);
        radio->setChecked(id == CodePage);
        ConnectClicked(radio, &TSettingsObj::CodePageControlClick);
    }
    auto* bom = Make<QCheckBox>(page, QStringLiteral("cb_writebom"));
    bom->setChecked(CodePageWriteBOM);
    ConnectClicked(bom, &TSettingsObj::CodePageControlClick);
    MakeHelpPanel(page, QStringLiteral("hp_codepage"));
}

// The system integration page, with only the blocks that are switched on.
void TSettingsObj::BuildSystemIntegrationPage()
{
    // Each block that is switched on gets a heading, a wrapping description and a button, all
    // named after its stem; LayOutFixedPage finds a block through its button.
    QWidget* page = AddWindowPage(kTabSystemIntegrationName, kSOTabSystemIntegration);
    const auto block = [&](bool on, const QString& stem, const std::function<void()>& click) {
        if (!on)
            return;
        MakeLabel(page, QStringLiteral("la_") + stem, true);
        MakeLabel(page, QStringLiteral("la_") + stem + QStringLiteral("_desc"), false)->setWordWrap(true);
        TPaddingButton* button = MakeButton(page, QStringLiteral("bt_") + stem);
        connect(button, &QAbstractButton::clicked, this, click);
    };
    block(TabFileAssociations, QStringLiteral("fileassociations"), [this] { FileAssociationsButtonClick(); });
    block(TabProgramShortCut, QStringLiteral("programshortcut"),
        [] { ShowString("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"); });
    block(TabContextMenu, QStringLiteral("contextmenu"),
        [] { ShowString("ShowSettingsDialogContextMenu NOT IMPLEMENTED"); });
    block(TabAutoStart, QStringLiteral("autostart"), [this] {
        ExecuteAutostartDialog(ProgName, ExecutablePath(), EnableParameterTray ? 7 : 3, EnableBatchProcessor ? 1 : 0);
    });
    MakeHelpPanel(page, QStringLiteral("hp_systemintegration"));
}

// The language page, with the languages in the order of their enumeration.
void TSettingsObj::BuildLanguagePage()
{
    QWidget* page = AddWindowPage(kTabLanguageName, kSOTabLanguage);
    MakeLabel(page, QStringLiteral("la_languagesettings"), true);
    // Walks the enumeration from langEN to langZHSIMP and keeps only the languages on offer. Each
    // button carries its language id in rsTag and shows the language's native name, which the
    // layout leaves unchanged.
    for (int32_t member = langEN; member <= langZHSIMP; ++member) {
        const auto language = TLanguages(member);
        if (!Languages.Contains(language))
            continue;
        const LanguageId id = LanguageToLanguageId(language);
        auto* radio = Make<QRadioButton>(page, QStringLiteral("rb_language_%1").arg(id));
        radio->setText(QString::fromStdString(GetLanguageNativeName(language)));
        radio->setProperty("rsTag", id);
        radio->setChecked(id == m_language);
        ConnectClicked(radio, &TSettingsObj::LanguageRadioClick);
    }
    ConnectClicked(MakeButton(page, QStringLiteral("bt_savelanguage")), &TSettingsObj::SaveLanguageClick);
    MakeLabel(page, QStringLiteral("la_languagemissing_head"), true);
    MakeLabel(page, QStringLiteral("la_languagemissing_text"), false);
    MakeHelpPanel(page, QStringLiteral("hp_languagemissing"));
}

// The storage page: start settings, profiles and files, storage options, deleting.
void TSettingsObj::BuildSavePage()
{
    // The static texts are made empty here; LayOutFixedPage gives them their words and positions
    // and finds them by these names.
    QWidget* page = AddWindowPage(kTabSaveName, kSOTabSave);
    for (const char* name : { "la_save_10", "la_save_20", "la_save_30", "la_save_40" })
        MakeLabel(page, name, true);
    for (const char* name : { "la_save_11", "la_save_12", "la_save_21", "la_save_22", "la_save_41" })
        MakeLabel(page, name, false)->setWordWrap(true);
    // All three save buttons share one handler and all three load buttons another; each handler
    // receives the clicked button as its sender.
    for (const char* name : { "bt_save_save_start", "bt_save_save_profile", "bt_save_save_file" })
        ConnectClicked(MakeButton(page, name), &TSettingsObj::SaveButtonClick);
    for (const char* name : { "bt_save_load_start", "bt_save_load_profile", "bt_save_load_file" })
        ConnectClicked(MakeButton(page, name), &TSettingsObj::LoadButtonClick);
    ConnectClicked(MakeButton(page, QStringLiteral("bt_save_delete")), &TSettingsObj::DeleteSettingsClick);
    auto* autoSave = Make<QCheckBox>(page, QStringLiteral("cb_save_auto"));
    // clicked passes the new checked state, so the option follows the box directly.
    connect(autoSave, &QAbstractButton::clicked, this, [this](bool checked) { SetAutoSaveOnExit(checked); });
    // These are the only radio buttons on the page and they stay auto-exclusive, so checking one
    // location unchecks the other.
    auto* appDir = Make<QRadioButton>(page, QStringLiteral("rb_save_appdir"));
    auto* system = Make<QRadioButton>(page, QStringLiteral("rb_save_system"));
    ConnectClicked(appDir, &TSettingsObj::SaveLocationRadioChange);
    ConnectClicked(system, &TSettingsObj::SaveLocationRadioChange);
    auto* windowSize = Make<QCheckBox>(page, QStringLiteral("cb_save_windowsize"));
    connect(windowSize, &QAbstractButton::clicked, this, [this](bool checked) { SetSaveWindowSize(checked); });
    // Custom check-box entries that belong to the storage page are added here, below the fixed
    // options, with the cbN names of custom check boxes. No caption label is made for them; the
    // layout gives each box its caption text.
    for (size_t i = 0; i < CustomControls.size(); ++i) {
        TSOCustomControl& entry = CustomControls[i];
        if (entry.TabIndex != kSOTabSave || entry.ControlType != ctCheckBox)
            continue;
        auto* box = Make<QCheckBox>(page, QStringLiteral("cb%1").arg(i));
        box->setProperty("rsEntry", int32_t(i));
        ConnectClicked(box, &TSettingsObj::CustomControlChange);
        entry.Control = box;
    }
    MakeHelpPanel(page, QStringLiteral("hp_save"));
}

// Captions every tab and sets the writing direction, then lays out only the current page; every
// other page is laid out when it is shown, through the currentChanged connection.
void TSettingsObj::ApplyWindowLanguage()
{
    if (!m_window)
        return;
    TSOWindow* window = m_window;
    window->setWindowTitle(Text(kSprSettings));
    for (int32_t i = 0; i < window->pc->count(); ++i) {
        QWidget* page = window->pc->widget(i);
        // Fixed pages are recognised by their tag; any other tag is a custom tab, which takes its
        // caption from GetCustomTabCaption.
        const int32_t tag = page->property("rsTag").toInt();
        QString caption;
        switch (tag) {
        case kSOTabCodePage:
            caption = Text(kSprTextFiles);
            break;
        case kSOTabSystemIntegration:
            caption = Text(kSprSystemIntegration);
            break;
        case kSOTabLanguage:
            caption = Text(kSprLanguage);
            break;
        case kSOTabSave:
            caption = Text(kSprSave);
            break;
        default:
            caption = QString::fromStdString(GetCustomTabCaption(tag));
            break;
        }
        window->pc->setTabText(i, caption);
    }
    // The window, its page control and the page's hand-placed controls follow the writing direction.
    const Qt::LayoutDirection direction = IsRightToLeftLanguage(m_language) ? Qt::RightToLeft : Qt::LeftToRight;
    window->setLayoutDirection(direction);
    window->pc->setLayoutDirection(direction);
    QWidget* page = window->pc->currentWidget();
    if (!page)
        return;
    // Laid out left to right, then mirrored for a right-to-left language.
    FlipControlForLanguage(*page, kLanguageIdEN);
    const int32_t tag = page->property("rsTag").toInt();
    // Tags from kSOTabCodePage to kSOTabSystemIntegration go to the fixed-page layout and all
    // others to the custom layout; both return the top at which a next line would start.
    const int32_t nextTop
        = tag >= kSOTabCodePage && tag <= kSOTabSystemIntegration ? LayOutFixedPage(page, tag) : LayOutCustomPage(tag);
    FlipControlForLanguage(*page, m_language);
    // Anchors are noted only after mirroring, so a later resize keeps the final positions.
    NoteAnchors(*page);
    // The window grows until the page's last line fits; it never shrinks.
    if (nextTop + 45 > window->height())
        window->resize(window->width(), nextTop + ControlArrangementSpaceVertical + 45);
}

// Captions and sizes each entry of the tab in entry order, then places it with the arranger,
// either below the previous line or to its right when SameRow is set.
int32_t TSettingsObj::LayOutCustomPage(int32_t tabIndex)
{
    TControlArranger arranger;
    arranger.SpaceStep = ControlArrangementSpaceVertical;
    arranger.GapVertical = ControlArrangementSpaceVerticalBetweenControls;
    arranger.SetStartPosition(ControlArrangementStartPositionLeft, ControlArrangementStartPositionTop);
    arranger.ResetToStart();
    // The controls of the entries joined by SameRow so far; a row is centred on its tallest control
    // once the next line starts.
    TControlArray row;
    // A row is centred only when it holds more than one control; the list is emptied in either
    // case.
    const auto closeRow = [&row] {
        if (row.size() > 1)
            CenterControlsVertically(row);
        row.clear();
    };
    bool first = true;
    for (size_t i = 0; i < CustomControls.size(); ++i) {
        TSOCustomControl& entry = CustomControls[i];
        // Entries of other tabs, and entries without a control, are skipped.
        if (entry.TabIndex != tabIndex || !entry.Control)
            continue;
        QWidget* control = entry.Control;
        QWidget* label = entry.CaptionLabel;
        const TSOControlType type = entry.ControlType;
        // The same caption goes to the control itself, when it is a label or a button, and to the
        // caption label of a captioned type.
        const QString caption = Text(entry.CaptionSprId);
        if (auto* text = qobject_cast<QLabel*>(control)) {
            text->setText(caption);
            KeepGlyphsInside(*text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(caption);
        }
        if (auto* text = qobject_cast<QLabel*>(label)) {
            text->setText(caption);
            KeepGlyphsInside(*text);
            text->adjustSize();
        }
        // The alignment item texts and the code page names follow the current language on every
        // layout.
        if (auto* alignments = dynamic_cast<TAlignmentComboBox*>(control))
            alignments->SetItemCaptions(SprText(kSprLeft), SprText(kSprRight), SprText(kSprCenter));
        else if (auto* vertical = dynamic_cast<TAlignmentVerticalComboBox*>(control))
            vertical->SetItemCaptions(SprText(kSprTop), SprText(kSprBottom), SprText(kSprCenter));
        else if (auto* codePages = dynamic_cast<TCodePageComboBox*>(control))
            codePages->RefreshNames();
        // The stretched mark is cleared first and set again only further down, so a page laid out
        // again keeps no old mark.
        control->setProperty(kStretchedProperty, false);
        if (IsFixedWidthType(type)) {
            control->resize(100, control->sizeHint().height());
        } else {
            control->adjustSize();
            if (type == ctInputButton || type == ctResetButton || type == ctFileListColumnsButton)
                arranger.SizeButton(control);
        }
        // A positive Width overrides the natural or fixed width; a Width of -1 asks for stretching
        // further down.
        if (entry.Width > 0)
            control->resize(entry.Width, control->height());

        // A bold label starts a new block with a space above it, unless it is the page's first
        // entry or has an offset.
        if (type == ctLabelBold && !first && entry.LeftOffset == 0)
            arranger.AddSpace();
        // A top-captioned entry marked SameRow is reported and left unplaced; it keeps its size
        // but gets no position.
        if (IsCaptionTop(type) && entry.SameRow) {
            ShowString("Entry type " + std::to_string(int32_t(type)) + " cannot share a row");
            continue;
        }
        // A new line first closes the row before it, so the previous row is centred before
        // placement moves on.
        if (!entry.SameRow)
            closeRow();
        // With a top caption, the label goes first and the control below it, both starting from
        // the left.
        if (IsCaptionTop(type)) {
            arranger.ResetLeft();
            arranger.PlaceControlsBelow({ label, control });
        } else if (IsCaptionRight(type)) {
            // A right caption goes after its control, which either continues the row or starts a
            // new line at the left.
            if (entry.SameRow)
                arranger.PlaceRowRight(control, label);
            else {
                arranger.ResetLeft();
                arranger.PlaceRow(control, label);
            }
        } else if (entry.SameRow) {
            arranger.PlaceRight(control);
        } else {
            arranger.ResetLeft();
            arranger.PlaceBelow(control);
        }
        // The offset moves the control from the start left; its caption moves with it.
        if (entry.LeftOffset != 0) {
            // For example, with StartLeft 10, LeftOffset 20 and the control placed at x 10, the
            // shift is 20, and the control and its caption both move 20 to the right.
            const int32_t shift = arranger.StartLeft + entry.LeftOffset - control->x();
            control->move(control->x() + shift, control->y());
            if (label)
                label->move(label->x() + shift, label->y());
        }
        // The right caption is put back next to the control, one horizontal gap after its right
        // edge, once any offset or width change has been applied.
        if (IsCaptionRight(type) && label)
            label->move(control->x() + control->width() + arranger.GapHorizontal, label->y());
        // A Width of -1 stretches plain edits, plain combo boxes and top-captioned controls across
        // the page. With an offset, the left edge then moves right by the offset and the width
        // shrinks by the same amount, so the right edge stays put.
        if (entry.Width == -1 && (type == ctEdit || type == ctComboBox || IsCaptionTop(type))) {
            arranger.StretchToParentWidth(control, true);
            if (entry.LeftOffset != 0)
                control->setGeometry(control->x() + entry.LeftOffset, control->y(),
                    std::max(0, control->width() - entry.LeftOffset), control->height());
            // The mark makes NoteAnchors keep both margins when the window is resized.
            control->setProperty(kStretchedProperty, true);
        }
        // A top-captioned entry ends any row. Other controls join the row that closeRow will
        // centre, and a right-captioned control joins it together with its caption.
        if (IsCaptionTop(type)) {
            row.clear();
        } else {
            row.push_back(control);
            if (IsCaptionRight(type))
                row.push_back(label);
        }
        // A character-set check box is checked again from its linked entry's text on each layout,
        // with no change report.
        if (type == ctCharSetCheckBox)
            UpdateWindowControl(int32_t(i), false);
        first = false;
    }
    // The last row stays as placed.
    return arranger.GetNextTop();
}

// Captions and places the controls of one fixed page by their object names, from top to bottom; a
// control that is not found is skipped, so a page built with fewer blocks lays out only what it
// has.
int32_t TSettingsObj::LayOutFixedPage(QWidget* page, int32_t tag)
{
    TControlArranger arranger;
    arranger.SpaceStep = ControlArrangementSpaceVertical;
    arranger.GapVertical = ControlArrangementSpaceVerticalBetweenControls;
    arranger.SetStartPosition(ControlArrangementStartPositionLeft, ControlArrangementStartPositionTop);
    arranger.ResetToStart();
    const auto find = [page](const QString& name) { return page->findChild<QWidget*>(name); };
    // Sets the text of a label or a button, sizes the control to that text and returns it, or
    // returns null when the control is absent.
    const auto caption = [&](const QString& name, const QString& text) -> QWidget* {
        QWidget* control = find(name);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
            KeepGlyphsInside(*label);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        if (control)
            control->adjustSize();
        return control;
    };
    // A text line as wide as the page, so that long descriptions wrap instead of being cut.
    const auto line = [&](const QString& name, const QString& text) {
        if (QWidget* control = caption(name, text)) {
            // Only a wrapping label is widened, to the page width less the start margin on each
            // side; it gets the height its text needs at that width, so a narrower page gives a
            // taller label.
            const int32_t width = page->width() - 2 * arranger.StartLeft;
            if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap())
                label->resize(width, label->heightForWidth(width));
            arranger.PlaceBelow(control);
        }
    };
    const auto help = [&](const QString& name, const std::string& html) {
        if (auto* panel = dynamic_cast<THTMLPanel*>(find(name))) {
            // Each help panel gets the program's URL reference and the site word as appendices
            // before its HTML is set; it is placed below the previous line and then stretched.
            panel->URLAppendix = ProgURLRef;
            panel->URLAppendixForURLPart = std::string(kMakerSiteWord);
            panel->SetHTML(html);
            arranger.PlaceBelow(panel);
            arranger.StretchToParentWidth(panel, true);
        }
    };
    const auto button = [&](const QString& name, const QString& text) {
        if (QWidget* control = caption(name, text))
            arranger.PlaceButtonBelow(control);
    };
    switch (tag) {
    case kSOTabCodePage:
        line(QStringLiteral("la_storageformat"), Text(kSprStorageFormat));
        // Each code page button takes its caption from CodePageToNameSpr through its rsTag and
        // stands on a line of its own.
        for (auto* radio : page->findChildren<QRadioButton*>()) {
            radio->setText(QString::fromStdString(CodePageToNameSpr(radio->property("rsTag").toInt(), true)));
            radio->adjustSize();
            arranger.PlaceBelow(radio);
        }
        line(QStringLiteral("cb_writebom"), Text(kSprWriteByteOrderMarkBOMInto));
        arranger.AddSpace();
        help(QStringLiteral("hp_codepage"),
            SprText(kSprMoreInformationOn) + " " + HelpLink(HelpAddress(kHelpUnicodeFormats, m_language)));
        break;
    case kSOTabSystemIntegration: {
        // The stem, the heading text id and the description text id of each block; a block whose
        // button was not built is skipped.
        const std::pair<const char*, std::pair<int32_t, int32_t>> blocks[]
            = { { "fileassociations", { kSprFileAssociations, kSprSpecifyWhetherSpecificFileTypesShould } },
                  { "programshortcut", { kSprProgramShortcuts, kSprCreateShortcutsForThisProgramFor } },
                  { "contextmenu", { kSprContextMenu, kSprSpecifyWhetherThisProgramShouldBe } },
                  { "autostart", { kSprAutoStart, kSprSpecifyWhetherThisProgramShouldBe662 } } };
        for (const auto& [stem, texts] : blocks) {
            const QString name = QString::fromLatin1(stem);
            if (!find(QStringLiteral("bt_") + name))
                continue;
            line(QStringLiteral("la_") + name, Text(texts.first));
            line(QStringLiteral("la_") + name + QStringLiteral("_desc"), Text(texts.second));
            button(QStringLiteral("bt_") + name, Text(kSprConfigure) + QStringLiteral("..."));
            arranger.AddSpace();
        }
        help(QStringLiteral("hp_systemintegration"),
            SprText(kSprHelpAndMoreInformationOn) + " " + HelpLink(HelpAddress(kHelpSystemIntegration, m_language)));
        break;
    }
    case kSOTabLanguage:
        line(QStringLiteral("la_languagesettings"), Text(kSprLanguageSettings));
        for (auto* radio : page->findChildren<QRadioButton*>()) {
            // The language may have changed elsewhere since the window was built.
            radio->setChecked(radio->property("rsTag").toInt() == m_language);
            radio->adjustSize();
            arranger.PlaceBelow(radio);
        }
        button(QStringLiteral("bt_savelanguage"), Text(kSprSaveLanguage));
        arranger.AddSpace();
        line(QStringLiteral("la_languagemissing_head"), Text(kSprMissingTranslation));
        line(QStringLiteral("la_languagemissing_text"), Text(kSprHelpTranslatingThisSoftwareIntoYour));
        help(QStringLiteral("hp_languagemissing"), HelpLink(HelpAddress(kHelpTranslation, m_language)));
        break;
    case kSOTabSave: {
        line(QStringLiteral("la_save_10"), Text(kSprStartSettings));
        line(QStringLiteral("la_save_11"), Text(kSprStoresTheCurrentSettingsAsThe));
        line(QStringLiteral("la_save_12"), Text(kSprLoadsTheSavedStartupSettingsIf));
        // The start buttons and the automatic-save box share one row; once the buttons are
        // arranged, the box is moved to one horizontal gap after the load button's right edge.
        QWidget* saveStart = caption(QStringLiteral("bt_save_save_start"), Text(kSprSave));
        QWidget* loadStart = caption(QStringLiteral("bt_save_load_start"), Text(kSprLoad));
        QWidget* autoSave = caption(QStringLiteral("cb_save_auto"), Text(kSprSaveAutomaticallyOnClosing));
        arranger.PlaceButtonRow(saveStart, loadStart, autoSave);
        arranger.ArrangeButtonsInRow(saveStart, loadStart);
        autoSave->move(loadStart->geometry().right() + 1 + arranger.GapHorizontal, autoSave->y());
        arranger.AddSpace();
        line(QStringLiteral("la_save_20"), Text(kSprSaveOrLoadSettings));
        line(QStringLiteral("la_save_21"), Text(kSprStoresTheCurrentSettingsAsA));
        line(QStringLiteral("la_save_22"), Text(kSprLoadsSettingsFromAnExistingProfile));
        const QString dots = QStringLiteral("...");
        QWidget* saveProfile = caption(QStringLiteral("bt_save_save_profile"), Text(kSprSaveAsProfile) + dots);
        QWidget* loadProfile = caption(QStringLiteral("bt_save_load_profile"), Text(kSprLoadProfile) + dots);
        QWidget* saveFile = caption(QStringLiteral("bt_save_save_file"), Text(kSprSaveAsFile) + dots);
        QWidget* loadFile = caption(QStringLiteral("bt_save_load_file"), Text(kSprLoadFile) + dots);
        arranger.PlaceButtonRow(saveProfile, loadProfile, saveFile, loadFile);
        arranger.ArrangeButtonsInRow(saveProfile, loadProfile, saveFile, loadFile);
        arranger.AddSpace();
        line(QStringLiteral("la_save_30"), Text(kSprStorageOptions));
        line(QStringLiteral("rb_save_appdir"), Text(kSprSaveToApplicationDirectory));
        line(QStringLiteral("rb_save_system"), Text(kSprSaveToDirectoryProvidedByOperating));
        line(QStringLiteral("cb_save_windowsize"), Text(kSprSaveWindowSizeAndWindowPosition));
        // Storage-page check-box entries follow the fixed options, each captioned from its entry's
        // text id.
        for (size_t i = 0; i < CustomControls.size(); ++i)
            if (CustomControls[i].TabIndex == kSOTabSave && CustomControls[i].ControlType == ctCheckBox)
                line(QStringLiteral("cb%1").arg(i), Text(CustomControls[i].CaptionSprId));
        arranger.AddSpace();
        line(QStringLiteral("la_save_40"), Text(kSprDeleteSettings));
        line(QStringLiteral("la_save_41"), Text(kSprDeletesAllProfilesStartAndLanguage));
        button(QStringLiteral("bt_save_delete"), Text(kSprDelete));
        arranger.AddSpace();
        help(QStringLiteral("hp_save"),
            SprText(kSprHelpAndMoreInformationOn) + " " + HelpLink(HelpAddress(kHelpSettings, m_language)));
        break;
    }
    default:
        break;
    }
    return arranger.GetNextTop();
}

// Pushes the stored values into the window without raising changes: each entry first, then the
// code page options and the storage options when their pages are switched on.
void TSettingsObj::UpdateWindowControls()
{
    if (!m_window)
        return;
    for (size_t i = 0; i < CustomControls.size(); ++i)
        UpdateWindowControl(int32_t(i), false);
    if (TabCodePage) {
        // Checking the button of the current CodePage unchecks the others through
        // auto-exclusivity; a code page without a button changes nothing.
        if (auto* radio = WindowControl<QRadioButton>(QStringLiteral("rb_codepage_%1").arg(CodePage)))
            radio->setChecked(true);
        if (auto* bom = WindowControl<QCheckBox>(QStringLiteral("cb_writebom")))
            bom->setChecked(CodePageWriteBOM);
    }
    if (TabSaveSettings) {
        if (auto* box = WindowControl<QCheckBox>(QStringLiteral("cb_save_auto")))
            box->setChecked(m_autoSaveOnExit);
        if (auto* box = WindowControl<QCheckBox>(QStringLiteral("cb_save_windowsize")))
            box->setChecked(m_saveWindowSize);
        if (auto* radio = WindowControl<QRadioButton>(
                m_saveToAppDir ? QStringLiteral("rb_save_appdir") : QStringLiteral("rb_save_system")))
            radio->setChecked(true);
    }
}

// Shows one entry's stored value in its control; with fireChange, the control's state is then
// reported through CustomControlChange as if the user had changed it.
void TSettingsObj::UpdateWindowControl(int32_t index, bool fireChange)
{
    if (!m_window || index < 0 || size_t(index) >= CustomControls.size())
        return;
    const TSOCustomControl& entry = CustomControls[size_t(index)];
    QWidget* control = entry.Control;
    switch (entry.ControlType) {
    // A group has no control of its own; its items are found through their ParentIndex.
    case ctRadioGroup:
        // The first item of the group's value is checked, the others not.
        for (size_t i = 0; i < CustomControls.size(); ++i) {
            const TSOCustomControl& item = CustomControls[i];
            if (item.ParentIndex == index && item.ControlType == ctRadioGroupItem)
                if (auto* radio = qobject_cast<QRadioButton*>(item.Control.data()))
                    radio->setChecked(item.Value == entry.ValueInt);
        }
        return;
    // A character-set box is checked only when every character of its text occurs in the linked
    // entry's text; for example, "ab" checks it against "xaby" but not against "xa".
    case ctCharSetCheckBox:
        if (entry.LinkedIndex >= 0 && size_t(entry.LinkedIndex) < CustomControls.size())
            if (auto* box = qobject_cast<QCheckBox*>(control)) {
                const std::string& linked = CustomControls[size_t(entry.LinkedIndex)].ValueText;
                box->setChecked(std::all_of(entry.ValueText.cbegin(), entry.ValueText.cend(),
                    [&linked](char c) { return linked.find(c) != std::string::npos; }));
            }
        return;
    default:
        break;
    }
    if (PushValueQuietly(entry)) {
        // The value is in the control; only a caller who asks for it gets the change handling.
    } else if (auto* button = qobject_cast<QCheckBox*>(control))
        button->setChecked(entry.ValueInt == 1);
    else if (auto* radio = qobject_cast<QRadioButton*>(control); radio && entry.ControlType == ctRadioButton)
        radio->setChecked(entry.ValueInt == 1);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(QString::fromStdString(entry.ValueText));
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && IsComboType(entry.ControlType)) {
        // Signals are blocked so that setting the text raises no currentTextChanged and reports no
        // change.
        const QSignalBlocker blocker(combo);
        combo->setCurrentText(QString::fromStdString(entry.ValueText));
    }
    if (fireChange && control)
        CustomControlChange(control);
}

// Sets the controls whose values are pushed through their own setters, and returns true when the
// entry's control and type matched one of them; for any other control it returns false and leaves
// the control to the caller.
bool TSettingsObj::PushValueQuietly(const TSOCustomControl& entry)
{
    QWidget* control = entry.Control;
    const TSOControlType type = entry.ControlType;
    if (auto* edit = dynamic_cast<TColorEdit*>(control); edit && IsColorType(type))
        SetColorQuietly(*edit, entry.ValueText);
    else if (auto* codePages = dynamic_cast<TCodePageComboBox*>(control); codePages && IsCodePageType(type))
        codePages->SetCodePageAsString(entry.ValueText);
    else if (auto* alignments = dynamic_cast<TAlignmentComboBox*>(control); alignments && IsAlignmentType(type))
        alignments->SetAlignmentAsText(entry.ValueText);
    else if (auto* vertical = dynamic_cast<TAlignmentVerticalComboBox*>(control);
             vertical && IsAlignmentVerticalType(type))
        vertical->SetAlignmentAsText(entry.ValueText);
    else
        return false;
    return true;
}

// Puts an entry back to its defaults and shows them; each kind of control reports the change in
// its own way.
void TSettingsObj::ResetCustomControl(int32_t index)
{
    if (index < 0 || size_t(index) >= CustomControls.size())
        return;
    TSOCustomControl& entry = CustomControls[size_t(index)];
    entry.ValueText = entry.DefaultText;
    entry.ValueInt = entry.DefaultInt;
    QWidget* control = entry.Control;
    if (!control)
        return;
    // Check boxes and radio buttons are set and then reported through CustomControlChange, which
    // reads the control back; a radio button that ends up unchecked reports nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        button->setChecked(entry.DefaultInt == 1);
        CustomControlChange(button);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // setText raises no textEdited, so the change is reported by hand.
        edit->setText(QString::fromStdString(entry.DefaultText));
        CustomControlChange(edit);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && IsComboType(entry.ControlType)) {
        // The combo box reports the change itself, because setting its text raises
        // currentTextChanged.
        combo->setCurrentText(QString::fromStdString(entry.DefaultText));
    } else if (PushValueQuietly(entry)) {
        // The control shows the default, so that what the window shows is what will be saved; the
        // change is reported with the default values themselves.
        if (OnCustomControlChange)
            OnCustomControlChange(index, entry.ValueText, entry.ValueInt);
    }
}

// Reads the changed control back into its entry as a text and a number, then tells
// OnCustomControlChange. The text starts as the cancel mark; if no branch replaces it, or a colour
// is not valid hex text, nothing is stored and nothing is reported.
void TSettingsObj::CustomControlChange(QObject* sender)
{
    const int32_t index = EntryOf(sender);
    if (index < 0)
        return;
    TSOCustomControl& entry = CustomControls[size_t(index)];
    std::string text = kCancelMark;
    int32_t number = 0;
    const TSOControlType type = entry.ControlType;
    // A check box stores 1 or 0, with the same digit as its text.
    if (type == ctCheckBox) {
        auto* box = qobject_cast<QCheckBox*>(sender);
        if (!box)
            return;
        number = box->isChecked() ? 1 : 0;
        text = std::to_string(number);
    } else if (type == ctRadioButton || type == ctRadioGroupItem) {
        auto* radio = qobject_cast<QRadioButton*>(sender);
        // A button going off reports nothing; the one going on reports the choice.
        if (!radio || !radio->isChecked())
            return;
        number = 1;
        text = "1";
    } else if (IsEditType(type) || IsComboType(type)) {
        if (auto* edit = qobject_cast<QLineEdit*>(sender))
            text = edit->text().toStdString();
        else if (auto* combo = qobject_cast<QComboBox*>(sender))
            text = combo->currentText().toStdString();
        else
            return;
        if (!ParseInt(text, number))
            number = entry.DefaultInt;
    } else if (IsColorType(type)) {
        auto* edit = dynamic_cast<TColorEdit*>(sender);
        if (!edit)
            return;
        text = edit->ColorAsHexColor();
        number = int32_t(edit->ColorAsTColor());
        if (!IsHexColorText(text))
            text = kCancelMark;
    } else if (IsCodePageType(type)) {
        auto* combo = dynamic_cast<TCodePageComboBox*>(sender);
        if (!combo)
            return;
        text = combo->CodePageAsString();
        number = combo->CodePage();
    } else if (IsAlignmentType(type)) {
        auto* combo = dynamic_cast<TAlignmentComboBox*>(sender);
        if (!combo)
            return;
        number = int32_t(combo->Alignment());
        text = AlignmentToText(combo->Alignment());
    } else if (IsAlignmentVerticalType(type)) {
        auto* combo = dynamic_cast<TAlignmentVerticalComboBox*>(sender);
        if (!combo)
            return;
        number = int32_t(combo->Alignment());
        text = AlignmentVerticalToText(combo->Alignment());
    } else if (type == ctInputButton) {
        // The dialog has already stored the text.
        text = entry.ValueText;
        if (!ParseInt(text, number))
            number = entry.DefaultInt;
    }
    if (text == kCancelMark)
        return;
    entry.ValueText = text;
    entry.ValueInt = number;
    int32_t id = index;
    // A group item also sets its group: the group takes the item's key as its text and the item's
    // value as its number, the group's other items are unchecked through UpdateWindowControl, and
    // the report names the group with those values instead of the item.
    if (type == ctRadioGroupItem && entry.ParentIndex >= 0 && size_t(entry.ParentIndex) < CustomControls.size()) {
        TSOCustomControl& group = CustomControls[size_t(entry.ParentIndex)];
        group.ValueText = entry.Key;
        group.ValueInt = entry.Value;
        id = entry.ParentIndex;
        text = entry.Key;
        number = entry.Value;
        UpdateWindowControl(id, false);
    }
    if (OnCustomControlChange)
        OnCustomControlChange(id, text, number);
}

// Only the button being switched on acts. Its rsTag holds the language id, which is set on the
// object before OnLanguageChange hears of it.
void TSettingsObj::LanguageRadioClick(QObject* sender)
{
    auto* radio = qobject_cast<QRadioButton*>(sender);
    if (!radio || !radio->isChecked())
        return;
    const LanguageId language = radio->property("rsTag").toInt();
    SetLanguage(language);
    if (OnLanguageChange)
        OnLanguageChange(language);
}

// A code page button being switched on sets CodePage from its rsTag, and the BOM box sets
// CodePageWriteBOM; in either case both values are reported together.
void TSettingsObj::CodePageControlClick(QObject* sender)
{
    if (auto* radio = qobject_cast<QRadioButton*>(sender)) {
        if (!radio->isChecked())
            return;
        CodePage = radio->property("rsTag").toInt();
    } else if (auto* box = qobject_cast<QCheckBox*>(sender)) {
        CodePageWriteBOM = box->isChecked();
    } else {
        return;
    }
    if (OnCodePageChange)
        OnCodePageChange(CodePage, CodePageWriteBOM);
}

// Opens a text dialog with the entry's caption, its description when the description id is at
// least 1, and its current text. When the dialog is confirmed, the text is stored and passed on
// through CustomControlChange, whose ctInputButton branch reads it from the entry.
void TSettingsObj::InputButtonClick(QObject* sender)
{
    const int32_t index = EntryOf(sender);
    if (index < 0 || CustomControls[size_t(index)].ControlType != ctInputButton)
        return;
    TSOCustomControl& entry = CustomControls[size_t(index)];
    const std::string result = InputMemo(SprText(entry.CaptionSprId),
        entry.DescriptionSprId >= 1 ? SprText(entry.DescriptionSprId) : std::string(), SprText(kSprOK),
        SprText(kSprCancel), entry.ValueText);
    // The cancel mark from the dialog leaves the entry unchanged.
    if (result == kCancelMark)
        return;
    entry.ValueText = result;
    CustomControlChange(sender);
}

void TSettingsObj::ResetButtonClick(QObject* sender)
{
    const int32_t index = EntryOf(sender);
    if (index < 0)
        return;
    // Items that are no entry numbers are skipped.
    TIntArray indexes;
    // For example, a text of "3,5" resets entries 3 and 5, in that order.
    ExplodeToIntArray(indexes, ",", CustomControls[size_t(index)].ValueText);
    for (const int32_t item : indexes)
        ResetCustomControl(item);
}

void TSettingsObj::CustomButtonClick(QObject* sender)
{
    if (const int32_t index = EntryOf(sender); index >= 0 && OnButtonClick)
        OnButtonClick(index);
}

// The entry's linked file list shows its columns dialog; with no linked list, the click does
// nothing.
void TSettingsObj::FileListColumnsButtonClick(QObject* sender)
{
    if (const int32_t index = EntryOf(sender); index >= 0)
        if (TSOFileList* list = CustomControls[size_t(index)].LinkedObject)
            list->ShowColumnsDialog();
}

void TSettingsObj::SaveLocationRadioChange(QObject* sender)
{
    // The choice is read from the sender's object name; any other sender changes nothing.
    const std::string name = sender ? sender->objectName().toStdString() : std::string();
    if (name == "rb_save_system")
        SetSaveToAppDir(false);
    else if (name == "rb_save_appdir")
        SetSaveToAppDir(true);
}

// Builds the list for the file associations dialog: the program's own settings extension first
// when it is enabled, then each line of m_fileExtensions split at its first bar into a trimmed key
// and value. A line without a bar is left out.
void TSettingsObj::FileAssociationsButtonClick()
{
    TKeyValueArrayObj entries;
    if (FileExtensionSettings)
        entries.Add(m_progFileExtSettings, SprText(kSprSettings));
    for (const std::string& line : m_fileExtensions) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos)
            entries.Add(TrimControlAndSpace(line.substr(0, bar)), TrimControlAndSpace(line.substr(bar + 1)));
    }
    ExecuteFileAssociationsDialog(ProgName, ExecutablePath(), entries);
}

} // namespace rs
