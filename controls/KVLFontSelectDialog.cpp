// The font chooser's window: building, the row source of the preview list, the filter handlers.
#include "controls/KVLFontSelectDialog.h"

#include "controls/FontListBox.h"
#include "controls/KVLControlArranger.h"
#include "controls/RawPanel.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace rs {

namespace {

    constexpr int kWindowWidth = 400;
    constexpr int kWindowHeight = 550;
    constexpr int kAdvancedWidth = 200;

    [[nodiscard]] QString Q(const std::string& text) { return QString::fromStdString(text); }

    // Every "%name%" (exactly so written) replaced by the font name.
    [[nodiscard]] std::string FillFontName(std::string text, const std::string& fontName)
    {
        static const std::string placeholder = "%name%";
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + fontName.size()))
            text.replace(at, placeholder.size(), fontName);
        return text;
    }

    [[nodiscard]] TRawPanel* Panel(QWidget* parent, QBoxLayout* layout, int left, int top, int right, int bottom)
    {
        auto* panel = new TRawPanel(parent);
        layout->setContentsMargins(left, top, right, bottom);
        layout->setSpacing(0);
        panel->setLayout(layout);
        return panel;
    }

} // namespace

TFontSelectDialog::TFontSelectDialog(bool showAdvancedButton)
    : m_showAdvancedButton(showAdvancedButton)
    , m_manager(std::make_unique<TFontManager>())
{
    m_manager->LoadSystemFonts();
}

TFontSelectDialog::~TFontSelectDialog()
{
    *m_alive = false;
    delete m_window.data();
}

QDialog* TFontSelectDialog::Window() const { return m_window; }

bool TFontSelectDialog::Execute()
{
    if (!m_window)
        BuildWindow();
    TDialogRequest request;
    request.Kind = dkInput;
    request.Variant = kInputKindFontName;
    request.Caption = StrCaption;
    request.DefaultText = InitialFont;
    request.Buttons = { StrOk, StrCancel };
    const std::shared_ptr<bool> alive = m_alive;
    const QPointer<QDialog> window = m_window;
    const QPointer<QLineEdit> nameEdit = m_nameEdit;
    const TDialogAnswer answer = DialogService().Show(request, [&] {
        TDialogAnswer result;
        result.ModalResult = window && window->exec() == QDialog::Accepted ? mrOK : mrCancel;
        if (nameEdit)
            result.Text = nameEdit->text().toStdString();
        return result;
    });
    // The owner may have freed this object while the window was open.
    if (!*alive)
        return false;
    // Closing: the name edit's text, or the name the service answered with, is the font now.
    if (m_nameEdit) {
        if (!answer.Text.empty())
            m_nameEdit->setText(Q(answer.Text));
        InitialFont = m_nameEdit->text().toStdString();
    }
    delete m_window.data();
    return answer.ModalResult == mrOK;
}

void TFontSelectDialog::BuildWindow()
{
    // The window, owned by no other window, freed by this object.
    auto* window
        = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("FontSelectDialog"));
    window->setWindowTitle(Q(StrCaption));
    window->resize(kWindowWidth, kWindowHeight);
    window->setMinimumSize(350, 470);
    window->setLayoutDirection(BiDiMode);
    m_window = window;
    auto* windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);

    // Top, middle (list and advanced panel) and bottom panels; the layouts mirror the middle and
    // bottom rows by themselves in right-to-left mode.
    auto* topLayout = new QVBoxLayout;
    TRawPanel* top = Panel(window, topLayout, 10, 10, 10, 3);
    auto* middleLayout = new QHBoxLayout;
    TRawPanel* middle = Panel(window, middleLayout, 0, 7, 0, 0);
    auto* bottomLayout = new QHBoxLayout;
    TRawPanel* bottom = Panel(window, bottomLayout, 0, 10, 0, 10);
    windowLayout->addWidget(top);
    windowLayout->addWidget(middle, 1);
    windowLayout->addWidget(bottom);
    auto* listLayout = new QVBoxLayout;
    TRawPanel* listPanel = Panel(middle, listLayout, 10, 0, 10, 0);
    auto* advancedLayout = new QVBoxLayout;
    TRawPanel* advancedPanel = Panel(middle, advancedLayout, 10, 0, 10, 0);
    advancedPanel->setObjectName(QStringLiteral("pa_advanced"));
    advancedPanel->setFixedWidth(kAdvancedWidth);
    advancedPanel->hide();
    m_advancedPanel = advancedPanel;
    middleLayout->addWidget(listPanel, 1);
    middleLayout->addWidget(advancedPanel);

    // The name edit.
    m_nameEdit = new QLineEdit(Q(InitialFont), top);
    m_nameEdit->setObjectName(QStringLiteral("ed_name"));
    topLayout->addWidget(m_nameEdit);

    // The advanced panel: labels, edits and switches, every switch ticked.
    auto addLabel = [&](const std::string& caption, bool first) {
        auto* label = new QLabel(Q(caption), advancedPanel);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setWordWrap(true);
        if (!first)
            advancedLayout->addSpacing(15);
        advancedLayout->addWidget(label);
        advancedLayout->addSpacing(5);
    };
    auto addEdit = [&](const std::string& text, const char* name) {
        auto* edit = new QLineEdit(Q(text), advancedPanel);
        edit->setObjectName(QLatin1String(name));
        advancedLayout->addWidget(edit);
        advancedLayout->addSpacing(5);
        return edit;
    };
    auto addSwitch = [&](const std::string& caption, const char* name) {
        auto* box = new QCheckBox(Q(caption), advancedPanel);
        box->setObjectName(QLatin1String(name));
        box->setChecked(true);
        advancedLayout->addWidget(box);
        advancedLayout->addSpacing(5);
        QObject::connect(box, &QCheckBox::toggled, window, [this] { SwitchChanged(); });
        return box;
    };
    addLabel(StrExampleText, true);
    m_exampleEdit = addEdit("%name%", "ed_example");
    addLabel(StrFilter, false);
    m_filterEdit = addEdit(FilterNameStr, "ed_filter");
    m_filterEdit->setToolTip(Q(StrFilterDesMultiCommaSemicolon));
    addLabel(StrType, false);
    m_serif = addSwitch(StrSerif, "cb_serif");
    m_sansSerif = addSwitch(StrSansSerif, "cb_sansserif");
    m_others = addSwitch(StrOthers, "cb_others");
    addLabel(StrCharacterWidth, false);
    m_fixedWidth = addSwitch(StrFixedWidth, "cb_fixedwidth");
    m_variableWidth = addSwitch(StrVariableWidth, "cb_variablewidth");
    addLabel(StrLineWeight, false);
    m_thin = addSwitch(StrThin, "cb_thin");
    m_average = addSwitch(StrAverage, "cb_average");
    m_thick = addSwitch(StrThick, "cb_thick");
    advancedLayout->addStretch(1);

    // The manager may still filter by what an earlier window showed; it takes the state of these
    // new controls, so what the list shows matches the switches and the filter text.
    m_manager->SetShowFilters(true, true, true, true, true, true, true, true);
    m_manager->SetFilter(FilterNameStr);

    // The preview list.
    auto* list = new TFontListBox(listPanel);
    list->setObjectName(QStringLiteral("lb_fonts"));
    list->SetShowFont(true);
    list->SetShowSubTitle(true);
    list->SetFontSize(16);
    list->SetOwnerData(true);
    list->OnData = [this](QWidget*, std::string& fontName, std::string& text, std::string& subTitle,
                       TFontStyles& styles, int32_t row) { RowData(fontName, text, subTitle, styles, row); };
    list->OnSelectFont = [this](QWidget*, const std::string& fontName) {
        // Typing in the name edit wins over the list.
        if (m_nameEdit && !m_nameEdit->hasFocus())
            m_nameEdit->setText(Q(fontName));
    };
    list->SetCount(m_manager->StyleFontCountVisible());
    listLayout->addWidget(list);
    m_list = list;

    QObject::connect(m_filterEdit, &QLineEdit::textChanged, window, [this] { FilterChanged(); });
    QObject::connect(m_exampleEdit, &QLineEdit::textChanged, window, [this] {
        if (m_list)
            m_list->update();
    });

    // OK and Cancel on the left, the advanced button on the right, each sized to its caption.
    TControlArranger arranger;
    auto addButton = [&](const std::string& caption, const char* name) {
        auto* button = new QPushButton(Q(caption), bottom);
        button->setObjectName(QLatin1String(name));
        arranger.SizeButton(button);
        button->setMinimumWidth(button->width());
        return button;
    };
    QPushButton* ok = addButton(StrOk, "bt_ok");
    QPushButton* cancel = addButton(StrCancel, "bt_cancel");
    QPushButton* advanced = addButton(StrAdvanced + "...", "bt_advanced");
    ok->setDefault(true);
    bottomLayout->addSpacing(10);
    bottomLayout->addWidget(ok);
    bottomLayout->addSpacing(12);
    bottomLayout->addWidget(cancel);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(advanced);
    bottomLayout->addSpacing(10);
    advanced->setVisible(m_showAdvancedButton);
    m_advancedButton = advanced;
    QObject::connect(ok, &QPushButton::clicked, window, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    QObject::connect(advanced, &QPushButton::clicked, window, [this] { ShowAdvanced(); });

    m_nameEdit->setFocus();
}

void TFontSelectDialog::ShowAdvanced()
{
    if (!m_window)
        return;
    m_window->resize(m_window->width() + kAdvancedWidth, m_window->height());
    m_advancedPanel->show();
    m_advancedButton->hide();
}

void TFontSelectDialog::SwitchChanged()
{
    // The first switch going off draws every font not yet classified, which takes seconds with
    // large font sets.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_manager->SetShowFilters(m_serif->isChecked(), m_sansSerif->isChecked(), m_variableWidth->isChecked(),
        m_fixedWidth->isChecked(), m_thick->isChecked(), m_average->isChecked(), m_thin->isChecked(),
        m_others->isChecked());
    QApplication::restoreOverrideCursor();
    RefreshList();
}

void TFontSelectDialog::FilterChanged()
{
    m_manager->SetFilter(m_filterEdit->text().toStdString());
    RefreshList();
}

void TFontSelectDialog::RefreshList()
{
    if (!m_list)
        return;
    m_list->SetCount(m_manager->StyleFontCountVisible());
    // A count that stayed the same still stands for other fonts now.
    m_list->ResetRows();
}

void TFontSelectDialog::RowData(
    std::string& fontName, std::string& text, std::string& subTitle, TFontStyles& styles, int32_t row)
{
    const int32_t styleCount = std::max(1, m_manager->StyleCount());
    TFMFontRec font;
    // A row beyond the visible fonts (the list not yet told of a deletion) stays empty.
    if (!m_manager->GetVisibleFont(row / styleCount, font))
        return;
    fontName = font.Name;
    styles = font.FontStyles;
    if (m_manager->StyleCount() > 0) {
        const TFMFontStyleRec& style = m_manager->Styles()[size_t(row % styleCount)];
        styles |= (style.Bold ? fsBold : 0) | (style.Italic ? fsItalic : 0);
    }
    // A font's name comes from the fonts installed: it is drawn written out, as every name is, in the
    // sample line and below it; the name kept for choosing the font is the bare one.
    text = FillFontName(m_exampleEdit ? m_exampleEdit->text().toStdString() : std::string(), ShownName(font.Name));
    subTitle = ShownName(font.Name);
}

} // namespace rs
