// The storage panel.
#include "controls/SaveSettingsContainer.h"

#include "controls/CheckBoxML.h"
#include "controls/KVLControlHelpers.h"
#include "controls/OwnerDataListView.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLEditableBoxes.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rs {

namespace {

    // The gap between a row's caption and its combo box.
    constexpr int kCaptionGap = 8;

    const TStrArray kImageFormatsAll { "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap",
        "DIP - Bitmap", "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format",
        "TIFF - Tagged Image File Format", "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor",
        "PSD - Photoshop Document", "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image",
        "JPE - JPEG-Image", "JIF - JPEG-Image", "MNG - Multiple-Image Network Graphics", "JNG - JPEG Network Graphics",
        "PGM - Portable Gray Map", "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map",
        "PFM - Portable Float Map", "JP2 - JPEG2000", "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000",
        "JPC - JPEG2000", "DDS - DirectDraw Surface", "TGA - TrueVision Targa Image" };

    void FillCombo(QComboBox* combo, const TStrArray& items, int selected)
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const std::string& item : items)
            combo->addItem(QString::fromStdString(item));
        combo->setCurrentIndex(selected < combo->count() ? selected : -1);
    }

    // The text before the first " - " of a list entry ("PNG - Portable Network Graphics"), trimmed.
    std::string FormatKeyOf(const std::string& text)
    {
        const size_t dash = text.find(" - ");
        return TrimControlAndSpace(
            dash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, dash));
    }

} // namespace

TSaveSettingsContainer::TSaveSettingsContainer(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_overwriteButton = new TRadioButtonML(this);
    m_overwriteButton->SetCaption("Overwrite File");
    m_saveAsNewButton = new TRadioButtonML(this);
    m_saveAsNewButton->SetCaption("Save as new File");
    m_saveAsNewButton->setChecked(true);
    layout->addWidget(m_overwriteButton);
    m_overwriteSpacer = new QSpacerItem(0, 1, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_overwriteSpacer);
    layout->addWidget(m_saveAsNewButton);
    m_saveAsNewSpacer = new QSpacerItem(0, 1, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_saveAsNewSpacer);

    m_folderRow = BuildRow(m_folderLabel, m_folderCombo, &m_browseButton);
    m_nameRow = BuildRow(m_nameLabel, m_nameCombo, nullptr);
    m_formatRow = BuildRow(m_formatLabel, m_formatCombo, nullptr);
    // A folder or name pattern is a path: its text and its list read as written, left to right, in
    // either writing direction (in a right-to-left panel a closing "/" would move to the left end);
    // the boxes themselves keep their place in the mirrored row.
    // While a box is not being edited it shows its value written out (ShownName), so that a folder
    // named with a direction override reads as itself where the user checks it before converting.
    // A folder or name holds the file system's bytes: the boxes keep those that are no UTF-8
    // (NameBytesToQString), so that such a folder is shown as the folder dialog shows it and the
    // value read back from the box, also after the user typed in it, is the folder itself.
    for (QComboBox* combo : { m_folderCombo, m_nameCombo }) {
        combo->lineEdit()->setLayoutDirection(Qt::LeftToRight);
        combo->view()->setLayoutDirection(Qt::LeftToRight);
        // The list of folders and names used before draws them written out too, and an entry cut at
        // the list's width shows whole in its tip.
        combo->setItemDelegate(new TShownNameDelegate(combo));
        ShowWrittenOutWhenIdle(combo->lineEdit());
    }
    m_folderLabel->setText(QString::fromStdString(m_captionFolder));
    m_nameLabel->setText(QString::fromStdString(m_captionName));
    m_formatLabel->setText(QString::fromStdString(m_captionFormat));
    layout->addWidget(m_folderRow);
    layout->addWidget(m_nameRow);
    layout->addWidget(m_formatRow);

    m_openCheckBox = new TCheckBoxML(this);
    m_openCheckBox->SetCaption("Open File after creating");
    m_deleteCheckBox = new TCheckBoxML(this);
    m_deleteCheckBox->SetCaption("Delete original File");
    m_openSpacer = new QSpacerItem(0, 1, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_openSpacer);
    layout->addWidget(m_openCheckBox);
    m_deleteSpacer = new QSpacerItem(0, 1, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_deleteSpacer);
    layout->addWidget(m_deleteCheckBox);
    layout->addStretch(1);

    for (QComboBox* combo : { m_folderCombo, m_nameCombo, m_formatCombo })
        FillCombo(combo, { "<keep>" }, 0);
    ShowValues();
    BindHandlers();
    ApplyIndentRule();
    ApplySpacingRule();
    resize(150, 250);
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

TRawPanel* TSaveSettingsContainer::BuildRow(QLabel*& label, QComboBox*& combo, QToolButton** button)
{
    auto* row = new TRawPanel(this);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    label = new QLabel(row);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    combo = new QComboBox(row);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    KeepWhatIsTyped(combo);
    // A folder or pattern longer than the box shows whole in its tip.
    ShowWholeWhenCut(combo->lineEdit());
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setMinimumContentsLength(4);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The pointer passes over the boxes while the user scrolls the options panel above them: a box
    // takes the focus by click or Tab only, never by the wheel, and the wheel only once it has the
    // focus (eventFilter).
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    layout->addWidget(label);
    layout->addSpacing(kCaptionGap);
    // The combo box's own indent on its leading side; the indent rule sets its width.
    layout->addSpacing(0);
    layout->addWidget(combo, 1);
    if (button) {
        layout->addSpacing(1);
        *button = new QToolButton(row);
        (*button)->setText(QStringLiteral("..."));
        (*button)->setAutoRaise(true);
        (*button)->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(*button);
    }
    return row;
}

void TSaveSettingsContainer::BindHandlers()
{
    // Only what the user does reaches the handlers: textEdited and activated are never raised by
    // the setters, and the options' setters block the controls' signals.
    const auto bindText = [this](QComboBox* combo, const std::function<void(const QString&)>& handler) {
        connect(combo, &QComboBox::activated, this, [combo, handler](int index) { handler(combo->itemText(index)); });
        if (QLineEdit* editor = combo->lineEdit())
            connect(editor, &QLineEdit::textEdited, this, handler);
    };
    bindText(m_folderCombo, [this](const QString& text) {
        m_valFolder = NameBytesFromQString(text);
        ShowWrittenOut();
        if (OnChange)
            OnChange(this);
    });
    bindText(m_nameCombo, [this](const QString& text) {
        m_valName = NameBytesFromQString(text);
        ShowWrittenOut();
        if (OnChange)
            OnChange(this);
    });
    bindText(m_formatCombo, [this](const QString& text) { FormatChangedByUser(text); });
    // One of the two radio buttons always changes with the other; the overwrite one reports both.
    connect(m_overwriteButton, &QAbstractButton::toggled, this, [this](bool checked) {
        m_optOverwriteFile = checked;
        if (OnChange)
            OnChange(this);
    });
    connect(m_openCheckBox, &QAbstractButton::toggled, this, [this](bool checked) {
        m_optOpenFileAfterCreating = checked;
        if (OnChange)
            OnChange(this);
    });
    connect(m_deleteCheckBox, &QAbstractButton::toggled, this, [this](bool checked) {
        m_optDeleteOriginalFile = checked;
        if (OnChange)
            OnChange(this);
    });
}

void TSaveSettingsContainer::FormatChangedByUser(const QString& text)
{
    m_valFormat = FormatKeyOf(text.toStdString());
    if (OnChange)
        OnChange(this);
}

void TSaveSettingsContainer::ValueChanged(TSaveSettingsValue value)
{
    switch (value) {
    case ssvFolder:
    case ssvName: {
        QComboBox* combo = value == ssvFolder ? m_folderCombo : m_nameCombo;
        const QSignalBlocker blocker(combo);
        combo->setCurrentText(NameBytesToQString(value == ssvFolder ? m_valFolder : m_valName));
        ShowWrittenOut();
        break;
    }
    case ssvFormat:
        ShowValues();
        break;
    case ssvOverwriteFile: {
        // The radio buttons uncheck each other, so both stay quiet.
        const QSignalBlocker blockOverwrite(m_overwriteButton);
        const QSignalBlocker blockSaveAsNew(m_saveAsNewButton);
        (m_optOverwriteFile ? m_overwriteButton : m_saveAsNewButton)->setChecked(true);
        break;
    }
    case ssvDeleteOriginalFile:
        SetCheckedWithoutEvents(m_deleteCheckBox, m_optDeleteOriginalFile);
        break;
    case ssvOpenFileAfterCreating:
        SetCheckedWithoutEvents(m_openCheckBox, m_optOpenFileAfterCreating);
        break;
    }
}

void TSaveSettingsContainer::OfferChanged(TSaveSettingsValue value)
{
    switch (value) {
    case ssvOverwriteFile:
        m_overwriteButton->setVisible(ShowOverwriteFile());
        m_saveAsNewButton->setVisible(ShowOverwriteFile());
        ApplyIndentRule();
        break;
    case ssvDeleteOriginalFile:
        m_deleteCheckBox->setVisible(ShowDeleteOriginalFile());
        break;
    case ssvOpenFileAfterCreating:
        m_openCheckBox->setVisible(ShowOpenFileAfterCreating());
        break;
    default:
        return;
    }
    ApplySpacingRule();
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool value)
{
    if (value == m_allowCustomFormat)
        return;
    m_allowCustomFormat = value;
    const QString text = m_formatCombo->currentText();
    m_formatCombo->setEditable(value);
    if (value) {
        m_formatCombo->setInsertPolicy(QComboBox::NoInsert);
        KeepWhatIsTyped(m_formatCombo);
        ShowWholeWhenCut(m_formatCombo->lineEdit());
        connect(m_formatCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& edited) { FormatChangedByUser(edited); });
        const QSignalBlocker blocker(m_formatCombo);
        m_formatCombo->setCurrentText(text);
    }
}

void TSaveSettingsContainer::SetVerticalControlDistanceSmall(int32_t value)
{
    if (value == m_verticalControlDistanceSmall)
        return;
    m_verticalControlDistanceSmall = value;
    ApplySpacingRule();
}

void TSaveSettingsContainer::SetVerticalControlDistanceLarge(int32_t value)
{
    if (value == m_verticalControlDistanceLarge)
        return;
    m_verticalControlDistanceLarge = value;
    ApplySpacingRule();
}

void TSaveSettingsContainer::SetCaptionFolder(const std::string& value)
{
    if (value == m_captionFolder)
        return;
    m_captionFolder = value;
    m_folderLabel->setText(QString::fromStdString(value));
    ApplyIndentRule();
}

void TSaveSettingsContainer::SetCaptionName(const std::string& value)
{
    if (value == m_captionName)
        return;
    m_captionName = value;
    m_nameLabel->setText(QString::fromStdString(value));
    ApplyIndentRule();
}

void TSaveSettingsContainer::SetCaptionFormat(const std::string& value)
{
    if (value == m_captionFormat)
        return;
    m_captionFormat = value;
    m_formatLabel->setText(QString::fromStdString(value));
    ApplyIndentRule();
}

void TSaveSettingsContainer::ApplyIndentRule()
{
    const int indent = ShowOverwriteFile() ? fontMetrics().horizontalAdvance(QStringLiteral("wo")) : 0;
    int captionWidth = 0;
    for (QLabel* label : { m_folderLabel, m_nameLabel, m_formatLabel })
        captionWidth = std::max(captionWidth, label->sizeHint().width());
    for (TRawPanel* row : { m_folderRow, m_nameRow, m_formatRow }) {
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        // A box layout mirrors its items for right-to-left but not its margins: the leading side is
        // chosen here.
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(
            isRightToLeft() ? 0 : indent, margins.top(), isRightToLeft() ? indent : 0, margins.bottom());
        // Item 2 is the combo box's indent, between the caption gap and the combo box.
        if (QSpacerItem* spacer = layout->itemAt(2)->spacerItem())
            spacer->changeSize(indent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        static_cast<QLabel*>(layout->itemAt(0)->widget())->setMinimumWidth(captionWidth);
        layout->invalidate();
    }
    KeepEntriesWhole();
}

void TSaveSettingsContainer::KeepEntriesWhole()
{
    // The boxes share what room the panel has, down to a few characters; the entries the panel offers
    // first ("<keep>" in the language) and the one shown read whole at the panel's least width.
    for (QComboBox* combo : { m_folderCombo, m_nameCombo, m_formatCombo }) {
        const QFontMetrics metrics = combo->fontMetrics();
        int textWidth = 0;
        for (const int index : { 0, combo->currentIndex() })
            if (index >= 0 && index < combo->count())
                textWidth = std::max(textWidth, metrics.horizontalAdvance(combo->itemText(index)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The field keeps a few pixels on both sides of its text.
        const QSize contents(textWidth + 8, metrics.height());
        combo->setMinimumWidth(textWidth == 0
                ? 0
                : combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width());
    }
}

void TSaveSettingsContainer::ApplySpacingRule()
{
    const int small = m_verticalControlDistanceSmall;
    const int large = m_verticalControlDistanceLarge;
    const bool checkBoxShown = ShowOpenFileAfterCreating() || ShowDeleteOriginalFile();
    // Gaps between neighbours are the larger of the two spacings that meet there.
    const int folderTop = ShowOverwriteFile() ? std::max(1, large) : 0;
    const int folderBottom = ShowOverwriteFile() ? large : small;
    const auto setRow = [](TRawPanel* row, int top, int bottom) {
        const QMargins margins = row->layout()->contentsMargins();
        row->layout()->setContentsMargins(margins.left(), top, margins.right(), bottom);
    };
    setRow(m_folderRow, folderTop, 0);
    setRow(m_nameRow, std::max(folderBottom, large), 0);
    setRow(m_formatRow, std::max(small, large), checkBoxShown ? std::max(large, 1) : small);
    m_overwriteSpacer->changeSize(0, ShowOverwriteFile() ? 1 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_saveAsNewSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_openSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_deleteSpacer->changeSize(
        0, ShowOpenFileAfterCreating() && ShowDeleteOriginalFile() ? 1 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
}

void TSaveSettingsContainer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The rows' layouts mirror their captions and buttons by themselves; what stays is the
        // selection of the boxes' texts and the side of the indent.
        for (QComboBox* combo : { m_folderCombo, m_nameCombo, m_formatCombo })
            if (QLineEdit* editor = combo->lineEdit())
                editor->deselect();
        ApplyIndentRule();
    } else if (event->type() == QEvent::FontChange) {
        ApplyIndentRule();
    }
}

bool TSaveSettingsContainer::eventFilter(QObject* watched, QEvent* event)
{
    // A wheel turn over a box without the focus would change a pattern silently: the box leaves it to
    // the widgets around it, as if the box were not there.
    if (event->type() == QEvent::Wheel
        && (watched == m_folderCombo || watched == m_nameCombo || watched == m_formatCombo)
        && !static_cast<QWidget*>(watched)->hasFocus()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile value)
{
    if (value == m_storageProfile)
        return;
    m_storageProfile = value;
    if (value == spCustom)
        return;
    const bool fromFile = (int32_t(value) % 2) == 1;
    SetAllowCustomFormat(value == spTextDefFromFile || value == spTextDefNew || value == spTextAndImgDefFromFile
        || value == spTextAndImgDefNew);

    if (fromFile)
        FillCombo(m_folderCombo, { "<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%" }, 0);
    else
        FillCombo(m_folderCombo, {}, -1);
    if (fromFile)
        FillCombo(m_nameCombo,
            { "<keep>", "%name%-1", "%name%", "%num%", "%0num%-%abs%", "%folder1%-%num%", "%yyyy%-%mm%-%tt%",
                "%hh%-%ii%-%ss%" },
            1);
    else
        FillCombo(m_nameCombo, { "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%" }, -1);

    TStrArray formats;
    if (fromFile)
        formats.push_back("<keep>");
    int visible = 0;
    switch (value) {
    case spImgDefFromFile:
    case spImgDefNew:
        AppendStrArray(formats, { "JPG", "PNG", "BMP" });
        break;
    case spImgAllFromFile:
    case spImgAllNew:
        AppendStrArray(formats, kImageFormatsAll);
        visible = 25;
        break;
    case spTextDefFromFile:
    case spTextDefNew:
        AppendStrArray(formats, { "TXT", "DAT" });
        break;
    case spTextAndImgDefFromFile:
    case spTextAndImgDefNew:
        AppendStrArray(formats, { "TXT", "DAT", "JPG", "PNG", "BMP" });
        break;
    case spCustom:
        break;
    }
    FillCombo(m_formatCombo, formats, formats.empty() ? -1 : 0);
    if (visible > 0)
        m_formatCombo->setMaxVisibleItems(visible);
    ShowValues();
    KeepEntriesWhole();
}

void TSaveSettingsContainer::ShowWrittenOut()
{
    // A box is edited as it stands, so a control character in a folder or name (a direction
    // override among them) stays in its text; its tip shows the value written out, as the list
    // shows names, so that the user sees what the box really holds. A plain value gets its tip
    // only where the box cuts it (ShowWholeWhenCut).
    for (auto [combo, text] : { std::pair { m_folderCombo, &m_valFolder }, std::pair { m_nameCombo, &m_valName } })
        combo->setToolTip(EscapeControlCharacters(*text) == *text
                ? QString()
                : TipText(QString::fromStdString(ShownName(*text)), combo));
}

void TSaveSettingsContainer::ShowValues()
{
    ShowWrittenOut();
    // The boxes show the patterns that are used, whatever entry a list selected.
    for (auto [combo, text] : { std::pair { m_folderCombo, &m_valFolder }, std::pair { m_nameCombo, &m_valName },
             std::pair { m_formatCombo, &m_valFormat } }) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentText(NameBytesToQString(*text));
    }
    // A list-only format box shows the entry whose key word is the format ("PNG" shows
    // "PNG - Portable Network Graphics").
    if (!m_formatCombo->isEditable()) {
        const QSignalBlocker blocker(m_formatCombo);
        for (int i = 0; i < m_formatCombo->count(); ++i)
            if (FormatKeyOf(m_formatCombo->itemText(i).toStdString()) == m_valFormat) {
                m_formatCombo->setCurrentIndex(i);
                break;
            }
    }
}

} // namespace rs
