// The wrapping caption of the multi-line check box and radio button.
#include "controls/MultiLineButton.h"

#include "foundation/KVLGraphics.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <type_traits>

namespace rs {

namespace {

    // The style elements of the two bases.
    template <class TBase> struct TButtonElements;

    template <> struct TButtonElements<QCheckBox>
    {
        static constexpr QStyle::PrimitiveElement kIndicator = QStyle::PE_IndicatorCheckBox;
        static constexpr QStyle::SubElement kIndicatorRect = QStyle::SE_CheckBoxIndicator;
        static constexpr QStyle::SubElement kContentsRect = QStyle::SE_CheckBoxContents;
        static constexpr QStyle::ContentsType kContents = QStyle::CT_CheckBox;
    };

    template <> struct TButtonElements<QRadioButton>
    {
        static constexpr QStyle::PrimitiveElement kIndicator = QStyle::PE_IndicatorRadioButton;
        static constexpr QStyle::SubElement kIndicatorRect = QStyle::SE_RadioButtonIndicator;
        static constexpr QStyle::SubElement kContentsRect = QStyle::SE_RadioButtonContents;
        static constexpr QStyle::ContentsType kContents = QStyle::CT_RadioButton;
    };

    QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

std::string NormaliseMultiLineCaption(std::string_view caption)
{
    if (caption.find_first_of("\r\n") == std::string_view::npos)
        return std::string(caption);
    std::string result = FastReplaceAll(caption, "\r", " ");
    result = FastReplaceAll(result, "\n", " ");
    return FastReplaceAll(result, "  ", " ");
}

template <class TBase>
TMultiLineButton<TBase>::TMultiLineButton(QWidget* parent)
    : TBase(parent)
{
    // The height follows the width: a layout may narrow the control and must be free to give it
    // more than one line.
    QSizePolicy policy = TBase::sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    TBase::setSizePolicy(policy);
    // The kit's events follow the signals, so blocking the signals silences them.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
    QObject::connect(this, &QAbstractButton::toggled, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

template <class TBase> void TMultiLineButton<TBase>::SetWordWrap(bool value)
{
    if (value == m_wordWrap)
        return;
    m_wordWrap = value;
    TBase::updateGeometry();
    TBase::update();
}

template <class TBase> QRect TMultiLineButton<TBase>::ContentsRect(const QRect& bounds) const
{
    QStyleOptionButton option;
    TBase::initStyleOption(&option);
    option.rect = bounds;
    return TBase::style()->subElementRect(TButtonElements<TBase>::kContentsRect, &option, this);
}

template <class TBase> TStrArray TMultiLineButton<TBase>::CaptionLines(int width) const
{
    TStrArray lines;
    const std::string caption = NormaliseMultiLineCaption(Caption());
    if (caption.empty())
        return lines;
    // The room is what the style leaves beside the indicator; a control of width 0 has none, and
    // every word then stands on a line of its own.
    const int room = std::max(0, ContentsRect(QRect(0, 0, std::max(0, width), TBase::height())).width());
    const QFontMetrics metrics = TBase::fontMetrics();
    if (metrics.horizontalAdvance(ToQString(caption)) >= room)
        WrapTextToWidth(caption, room, metrics, lines);
    else
        lines.push_back(caption);
    return lines;
}

template <class TBase> QSize TMultiLineButton<TBase>::SizeForText(const QString& text) const
{
    // Measured as the base class measures its one-line caption.
    QStyleOptionButton option;
    TBase::initStyleOption(&option);
    const QSize extent
        = TBase::style()->itemTextRect(TBase::fontMetrics(), QRect(), Qt::TextShowMnemonic, false, text).size();
    return TBase::style()->sizeFromContents(TButtonElements<TBase>::kContents, &option, extent, this);
}

template <class TBase> QSize TMultiLineButton<TBase>::sizeHint() const
{
    if (!Wraps())
        return TBase::sizeHint();
    return SizeForText(ToQString(NormaliseMultiLineCaption(Caption())));
}

template <class TBase> QSize TMultiLineButton<TBase>::minimumSizeHint() const
{
    if (!Wraps())
        return TBase::minimumSizeHint();
    QString widest;
    const QFontMetrics metrics = TBase::fontMetrics();
    for (const QString& word : ToQString(NormaliseMultiLineCaption(Caption())).split(QLatin1Char(' ')))
        if (metrics.horizontalAdvance(word) > metrics.horizontalAdvance(widest))
            widest = word;
    return SizeForText(widest);
}

template <class TBase> bool TMultiLineButton<TBase>::hasHeightForWidth() const { return m_wordWrap; }

template <class TBase> int TMultiLineButton<TBase>::heightForWidth(int width) const
{
    const int oneLine = sizeHint().height();
    if (!Wraps())
        return oneLine;
    // At least one line, so a caption of blanks or line breaks alone keeps the one-line height.
    const int lines = std::max<int>(1, int(CaptionLines(width).size()));
    return std::max(oneLine, lines * TBase::fontMetrics().height());
}

template <class TBase> void TMultiLineButton<TBase>::paintEvent(QPaintEvent* event)
{
    if (!m_wordWrap) {
        TBase::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    TBase::initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = TBase::style()->subElementRect(TButtonElements<TBase>::kIndicatorRect, &option, this);
    painter.drawPrimitive(TButtonElements<TBase>::kIndicator, indicator);

    const TStrArray lines = CaptionLines(TBase::width());
    if (lines.empty())
        return;
    const QRect contents = ContentsRect(TBase::rect());
    const int lineHeight = TBase::fontMetrics().height();
    const int blockHeight = int(lines.size()) * lineHeight;
    // The lines are centred as a block; a block taller than the control starts at its top.
    int y = std::max(contents.top(), contents.top() + (contents.height() - blockHeight) / 2);
    const QRect block(contents.left(), y, contents.width(), blockHeight);
    const int alignment = int(QStyle::visualAlignment(TBase::layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter))
        | Qt::TextShowMnemonic;
    for (const std::string& line : lines) {
        painter.drawItemText(QRect(contents.left(), y, contents.width(), lineHeight), alignment, option.palette,
            TBase::isEnabled(), ToQString(line), QPalette::WindowText);
        y += lineHeight;
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = block;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

template <class TBase> void TMultiLineButton<TBase>::changeEvent(QEvent* event)
{
    TBase::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        TBase::updateGeometry();
}

// A wrapped caption is part of the button: a press on any of its lines toggles it.
template <class TBase> bool TMultiLineButton<TBase>::hitButton(const QPoint& pos) const
{
    if (Wraps())
        return TBase::rect().contains(pos);
    return TBase::hitButton(pos);
}

template class TMultiLineButton<QCheckBox>;
template class TMultiLineButton<QRadioButton>;

} // namespace rs
