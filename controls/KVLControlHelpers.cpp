// Measuring, alignment and mirroring helpers of the controls built in code.
#include "controls/KVLControlHelpers.h"

#include "controls/FontHelpers.h"
#include "foundation/KVLBasicConversions.h"
#include "localisation/SprResGlobal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>

namespace rs {

namespace {

    // The default no font name can equal: a text of one NUL character.
    const std::string kNoFontName(1, '\0');

    // Where a widget keeps whether its children are mirrored.
    constexpr const char* kFlippedProperty = "rsFlipped";

    // AlignLeft | AlignAbsolute | AlignVCenter becomes AlignRight | AlignAbsolute | AlignVCenter;
    // centred and justified text keep their horizontal bits.
    Qt::Alignment MirroredAlignment(Qt::Alignment alignment)
    {
        // Alignments relative to the reading direction mirror with the layout direction already;
        // only absolute ones are exchanged here.
        if (!(alignment & Qt::AlignAbsolute))
            return alignment;
        const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        // The vertical bits are kept as they are, and AlignAbsolute is put back so the result is
        // not mirrored a second time.
        Qt::Alignment result = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute;
        if (horizontal & Qt::AlignLeft)
            result |= Qt::AlignRight;
        else if (horizontal & Qt::AlignRight)
            result |= Qt::AlignLeft;
        else
            result |= horizontal & ~Qt::AlignAbsolute;
        return result;
    }

    // Only labels and line edits have their alignment changed; any other widget keeps its own.
    void MirrorAlignment(QWidget& widget)
    {
        if (auto* label = qobject_cast<QLabel*>(&widget))
            label->setAlignment(MirroredAlignment(label->alignment()));
        else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            edit->setAlignment(MirroredAlignment(edit->alignment()));
    }

    // Mirrors the children of one control and toggles its flipped state; with allLevels the
    // children's children in turn, each within its own parent.
    void FlipChildren(QWidget& control, bool allLevels)
    {
        // The width is read once, before any child moves. A child at x 10 and 50 wide in a parent
        // 300 wide moves to x 240.
        const int width = control.width();
        const QLayout* layout = control.layout();
        for (QObject* object : control.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // Top-level windows with this parent are not positioned inside it, so they are neither
            // moved nor recursed into.
            if (!child || child->isWindow())
                continue;
            // A layout mirrors the widgets it manages by itself once the direction changes.
            if (!layout || layout->indexOf(child) < 0)
                child->move(width - child->x() - child->width(), child->y());
            // The alignment is mirrored also for children that a layout places.
            MirrorAlignment(*child);
            // Each level mirrors within its own parent's width.
            if (allLevels)
                FlipChildren(*child, true);
        }
        // The flag toggles, so flipping twice gives back the first state.
        control.setProperty(kFlippedProperty, !IsControlFlipped(control));
    }

    // Lets a plain QWidget be passed to the FlipControlForLanguage overload that takes a
    // TFlippableControl; it holds a reference only, for the length of that call.
    class TWidgetFlipper : public TFlippableControl
    {
    public:
        explicit TWidgetFlipper(QWidget& control)
            : m_control(control)
        { }
        [[nodiscard]] bool Flipped() const override { return IsControlFlipped(m_control); }
        void FlipChildren(bool allLevels) override
        {
            rs::FlipChildren(m_control, allLevels);
            // The direction is set after the flag has toggled, so it follows the new state.
            m_control.setLayoutDirection(Flipped() ? Qt::RightToLeft : Qt::LeftToRight);
        }

    private:
        QWidget& m_control;
    };

    // The caption as drawn: "&" marks the next character as the mnemonic and "&&" shows one "&".
    QString WithoutMnemonics(const QString& caption)
    {
        QString result;
        result.reserve(caption.size());
        // "&Open" gives "Open" and "A&&B" gives "A&B"; a lone "&" at the end is kept, because
        // nothing follows it.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
                ++i;
            result += caption[i];
        }
        return result;
    }

    // A point size of 0 or less keeps the current size and changes only the family.
    void SetFontNameAndSize(QWidget* control, const QString& name, int32_t pointSize)
    {
        if (!control)
            return;
        QFont font = control->font();
        font.setFamilies({ name });
        if (pointSize > 0)
            font.setPointSize(pointSize);
        control->setFont(font);
    }

} // namespace

// Buttons are tested first, then labels, then group boxes.
QString ControlCaption(const QWidget& control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title();
    return QString();
}

int32_t FitWidthToCaption(QWidget* control, int32_t minimumWidth, int32_t padding)
{
    if (!control)
        return 0;
    // The control's own font: a bold, large or other-script caption must fit as it is drawn.
    const int32_t textWidth = control->fontMetrics().horizontalAdvance(WithoutMnemonics(ControlCaption(*control)));
    // A check box is only measured, never resized. With text 60, minimum 75 and padding 13, a push
    // button gets 86.
    if (qobject_cast<QCheckBox*>(control))
        return std::max(textWidth + 25, minimumWidth);
    const int32_t width = std::max(textWidth + 2 * padding, minimumWidth);
    control->resize(width, control->height());
    // Read back, the width can differ from the requested one, because resize honours the control's
    // minimum and maximum sizes.
    if (qobject_cast<QPushButton*>(control))
        return width;
    return control->width();
}

int32_t GetMaxControlHeight(QWidget* c1, QWidget* c2, QWidget* c3, QWidget* c4, QWidget* c5)
{
    return std::max(0, GetMaxHeight({ c1, c2, c3, c4, c5 }));
}

int32_t GetMaxHeight(const TControlArray& controls)
{
    int32_t result = 0;
    for (const QWidget* control : controls)
        if (control)
            result = std::max(result, control->height());
    return result;
}

int32_t GetMinTop(const TControlArray& controls)
{
    // With no non-null control the start value, INT32_MAX, comes back.
    int32_t result = INT32_MAX;
    for (const QWidget* control : controls)
        if (control)
            result = std::min(result, control->y());
    return result;
}

void CenterControlsVertically(const TControlArray& controls)
{
    // Tops 10 and 12 with heights 23 and 17 give new tops 10 and 13.
    const int32_t height = GetMaxHeight(controls);
    const int32_t top = GetMinTop(controls);
    for (QWidget* control : controls)
        if (control)
            control->move(control->x(), top + (height - control->height()) / 2);
}

void SetCheckedWithoutEvents(QWidget* control, bool checked)
{
    // The kit's check boxes and radio buttons raise OnClick and OnChange from their signals, so
    // blocking the signals keeps both quiet and leaves the handlers assigned.
    if (auto* checkBox = qobject_cast<QCheckBox*>(control)) {
        // The blocker ends at the end of the block and puts back whatever blocking state the
        // widget had before.
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(checked);
    }
    if (auto* radioButton = qobject_cast<QRadioButton*>(control)) {
        const QSignalBlocker blocker(radioButton);
        radioButton->setChecked(checked);
    }
}

void SetMonospaceFont(QWidget* control, const TStrArray& installedFonts)
{
    // A result equal to the default passed in is taken to mean that no monospace font was found.
    const std::string name = GetMonospaceFontName(kNoFontName, installedFonts);
    if (name != kNoFontName)
        SetFontNameAndSize(control, QString::fromStdString(name), 0);
}

void SetMonospaceFont(QWidget* control)
{
    const std::string name = GetMonospaceFontName(kNoFontName);
    if (name != kNoFontName)
        SetFontNameAndSize(control, QString::fromStdString(name), 0);
}

void SetMonospaceFontMatchingHeight(const TStrArray& installedFonts, const QWidget* reference, QWidget* c1, QWidget* c2,
    QWidget* c3, QWidget* c4, QWidget* c5)
{
    const std::string name = GetMonospaceFontName(kNoFontName, installedFonts);
    // Without a reference nothing is measured, so the controls are left alone; null controls are
    // skipped inside SetFontNameAndSize.
    if (name == kNoFontName || !reference)
        return;
    const int32_t size = GetFontSizeForTextHeight(name, GetTextHeightWg(reference->font()));
    for (QWidget* control : { c1, c2, c3, c4, c5 })
        SetFontNameAndSize(control, QString::fromStdString(name), size);
}

void SetMonospaceFontMatchingHeight(
    const QWidget* reference, QWidget* c1, QWidget* c2, QWidget* c3, QWidget* c4, QWidget* c5)
{
    TStrArray installed;
    // The installed families are taken from Qt's font database.
    for (const QString& family : QFontDatabase::families())
        installed.push_back(family.toStdString());
    SetMonospaceFontMatchingHeight(installed, reference, c1, c2, c3, c4, c5);
}

void LightenCheckFrameOnDarkRows(QPalette& palette)
{
    const QColor rows = palette.color(QPalette::Base);
    // Lightness is on a 0 to 255 scale; 128 and above counts as a light palette.
    if (rows.lightness() >= 128)
        return;
    const QColor text = palette.color(QPalette::Text);
    // Base (30,30,30) with text (220,220,220) gives (125,125,125), which is then lightened by 40
    // percent to become the window colour.
    const QColor frame(
        (rows.red() + text.red()) / 2, (rows.green() + text.green()) / 2, (rows.blue() + text.blue()) / 2);
    palette.setColor(QPalette::Window, frame.lighter(140));
}

void FillCheckBoxImageList(QList<QPixmap>& images, const QWidget* styleSource)
{
    const QStyle* style = styleSource ? styleSource->style() : QApplication::style();
    QStyleOptionButton option;
    if (styleSource)
        option.initFrom(styleSource);
    else
        option.palette = QApplication::palette();
    // The picture size is the style's own check-box indicator size.
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, styleSource);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, styleSource);
    option.rect = QRect(0, 0, width, height);
    // Base behind the pictures: the colour list rows are drawn on, light or dark.
    const QColor background = option.palette.color(QPalette::Base);
    LightenCheckFrameOnDarkRows(option.palette);
    // Off comes first, so among the appended entries the unchecked picture precedes the checked
    // one.
    for (const QStyle::StateFlag state : { QStyle::State_Off, QStyle::State_On }) {
        QPixmap picture(width, height);
        picture.fill(background);
        option.state = QStyle::State_Enabled | state;
        QPainter painter(&picture);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, styleSource);
        // The painter is ended before the picture is copied into the list.
        painter.end();
        images.append(picture);
    }
}

// A widget that has never been flipped has no such property and reads as not flipped.
bool IsControlFlipped(const QWidget& control) { return control.property(kFlippedProperty).toBool(); }

namespace {

    // Parented to its label, so it is deleted with the label. The filter returns false, so the
    // label still gets every event.
    class TReadingDirectionAligner : public QObject
    {
    public:
        explicit TReadingDirectionAligner(QLabel* label)
            : QObject(label)
        {
            Align(label);
            label->installEventFilter(this);
        }

        static void Align(QLabel* label)
        {
            const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
            // Absolute alignment keeps Qt from mirroring this side again, and the label's vertical
            // alignment is kept.
            label->setAlignment(
                (label->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | vertical);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutDirectionChange)
                Align(static_cast<QLabel*>(watched));
            return false;
        }
    };

} // namespace

void AlignLabelToReadingDirection(QLabel* label)
{
    if (label)
        new TReadingDirectionAligner(label);
}

bool FlipControlForLanguage(QWidget& control, LanguageId language)
{
    // The flipper lives on the stack just for this call.
    TWidgetFlipper flipper(control);
    return FlipControlForLanguage(static_cast<TFlippableControl&>(flipper), language);
}

} // namespace rs
