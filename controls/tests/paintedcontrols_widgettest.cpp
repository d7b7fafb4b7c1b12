// The painted and self-sizing small controls: the image check box's figures, the padding button,
// the three-text label and the stretch image, each rendered offscreen, on light and dark themes.
#include "controls/ImageCheckBox.h"
#include "controls/MultiLabel.h"
#include "controls/PaddingButton.h"
#include "controls/StretchImage.h"
#include "controls/tests/ControlTestSupport.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <vector>

using namespace rs;
using namespace rs::testing;

namespace {

// The lengths of the runs of ink in each row of the picture, top to bottom, skipping empty rows.
std::vector<int> InkRowLengths(const QImage& image, const QColor& background)
{
    // Every pixel in a row that differs from the background counts, even in separate marks, so a
    // row's length is its total ink; rows without ink are left out, so the vector's size is the
    // number of inked rows.
    std::vector<int> lengths;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != background ? 1 : 0;
        if (ink > 0)
            lengths.push_back(ink);
    }
    return lengths;
}

// Rendered pixels are compared against this colour, so after setPalette(DarkPalette()) the
// comparison follows the dark window colour.
QColor HostBackground(const QWidget& host) { return host.palette().color(QPalette::Window); }

} // namespace

// The size hint is the icon size plus 2 (11 gives 13, 10 gives 12), while SetIconSize leaves the
// widget's own 25 by 25 geometry untouched.
TEST(ImageCheckBox, NewBoxIsAnUncheckedArrowOfSizeEleven)
{
    TImageCheckBox box;
    EXPECT_EQ(box.size(), QSize(25, 25));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(box.IconType(), itArrow);
    EXPECT_EQ(box.IconSize(), 11);
    EXPECT_EQ(box.sizeHint(), QSize(13, 13));
    box.SetIconSize(10);
    EXPECT_EQ(box.sizeHint(), QSize(12, 12));
    EXPECT_EQ(box.size(), QSize(25, 25)); // what the owner set stays
}

// The box keeps its default 25 by 25 size, filling the host, so every inked pixel belongs to the
// figure: six rows narrowing by 2 from 11 to 1 point down, and checking reverses their order.
TEST(ImageCheckBox, ArrowDrawsRowsOfElevenToOnePointingDownThenUp)
{
    THost host(25, 25);
    auto* box = new TImageCheckBox(&host);
    const std::vector<int> down = InkRowLengths(Render(host), HostBackground(host));
    EXPECT_EQ(down, (std::vector<int> { 11, 9, 7, 5, 3, 1 }));
    box->SetChecked(true);
    const std::vector<int> up = InkRowLengths(Render(host), HostBackground(host));
    EXPECT_EQ(up, (std::vector<int> { 1, 3, 5, 7, 9, 11 }));
}

// SetChecked with the value already held raises nothing. mouseClick is a press and a release, so
// it toggles exactly once.
TEST(ImageCheckBox, AnyButtonPressTogglesOnceAndAnEqualValueRaisesNothing)
{
    THost host;
    auto* box = new TImageCheckBox(&host);
    int changes = 0;
    box->OnChange = [&](QWidget* sender) {
        EXPECT_EQ(sender, box);
        ++changes;
    };
    box->SetChecked(false);
    EXPECT_EQ(changes, 0);
    QTest::mousePress(box, Qt::RightButton);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(changes, 1);
    QTest::mouseRelease(box, Qt::RightButton); // the release does nothing
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(changes, 2);
}

TEST(ImageCheckBox, FiguresInBothStatesReadOnLightAndDarkThemes)
{
    // Each figure type gets its own 30-pixel column and each state its own row, all at icon size
    // 15, so one rendering holds every combination.
    for (const bool dark : { false, true }) {
        THost host(3 * 30, 2 * 30);
        if (dark)
            host.setPalette(DarkPalette());
        for (int type = itArrow; type <= itCircle; ++type)
            for (int checked = 0; checked < 2; ++checked) {
                auto* box = new TImageCheckBox(&host);
                box->setGeometry(type * 30, checked * 30, 30, 30);
                box->SetIconType(TImageCheckBoxIconType(type));
                box->SetIconSize(15);
                box->SetChecked(checked == 1);
            }
        const QImage image = Render(host);
        // Light themes draw the figures dark enough to count as near black; on the dark palette
        // none may, so the figures follow the theme.
        if (dark) {
            EXPECT_EQ(CountNearBlackPixels(image), 0); // figures in the theme's text colour, not black
        } else {
            EXPECT_GT(CountNearBlackPixels(image), 0);
        }
        SaveScreenshot(host, dark ? "image_check_box_dark" : "image_check_box");
    }
}

// The fixed font keeps the measured extent predictable: the hint is the caption's extent plus 24
// wide and 6 high, the defaults of 12 and 3 per side.
TEST(PaddingButton, AsksForItsCaptionPlusThePadding)
{
    TPaddingButton button;
    button.setFont(FixedFont());
    for (const char* caption : { "OK", "Show Preview", "" }) {
        SCOPED_TRACE(caption);
        button.setText(caption);
        // An empty caption still needs a line height, so "Wg" is measured for the height while the
        // width term drops to 0, giving a width of 24.
        const QSize extent = button.fontMetrics().size(Qt::TextShowMnemonic, *caption ? caption : "Wg");
        EXPECT_EQ(button.sizeHint(), QSize((*caption ? extent.width() : 0) + 24, extent.height() + 6));
    }
}

TEST(PaddingButton, ChangedPaddingResizesAtOnceWithinItsLayout)
{
    THost host;
    auto* layout = new QHBoxLayout(&host);
    // SetFixedSize makes each activate() resize the button to its size hint, so the width reads
    // the hint directly.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* button = new TPaddingButton;
    button->setText("Padding");
    layout->addWidget(button);
    layout->activate();
    const int before = button->width();
    button->SetPaddingHorizontal(12); // the current value changes nothing
    layout->activate();
    EXPECT_EQ(button->width(), before);
    button->SetPaddingHorizontal(30);
    layout->activate();
    // Raising the horizontal padding from 12 to 30 adds 18 on each side, 36 in all, and leaves the
    // vertical padding at 3.
    EXPECT_EQ(button->width(), before + 36);
    EXPECT_EQ(button->PaddingVertical(), 3);
}

TEST(PaddingButton, Screenshots)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        SetSprLanguage(language.Language);
        THost host(10, 10);
        host.setLayoutDirection(language.Direction);
        auto* layout = new QHBoxLayout(&host);
        for (const SprId id : { 149, 157, 16 }) {
            auto* button = new TPaddingButton;
            button->setText(QString::fromStdString(Spr(id)));
            layout->addWidget(button);
        }
        auto* large = new TPaddingButton;
        large->setText(QString::fromStdString(Spr(11)));
        QFont font = large->font();
        font.setPointSize(16);
        font.setBold(true);
        large->setFont(font);
        large->SetPaddingHorizontal(20);
        layout->addWidget(large);
        // adjustSize shrinks or grows the 10 by 10 host to fit the four buttons in this language's
        // captions.
        host.adjustSize();
        SaveScreenshot(host, std::string("padding_buttons_") + language.Suffix);
    }
    // The string language is set globally, so it goes back to English for the tests that follow.
    SetSprLanguage(kLanguageIdEN);
}

TEST(MultiLabel, SwapsItsOuterTextsRightToLeft)
{
    THost host(200, 25);
    auto* label = new TMultiLabel(&host);
    EXPECT_EQ(label->CaptionLeft(), "Left");
    EXPECT_EQ(label->CaptionCenter(), "Center");
    EXPECT_EQ(label->CaptionRight(), "Right");
    EXPECT_EQ(label->size(), QSize(200, 25));
    // With the centre text gone, only the two outer texts leave ink near the edges.
    label->SetCaptionCenter("");
    // "Left" is wider at the left edge, "Right" at the right edge: find which edge has which text
    // by comparing the ink of the first and the last 40 columns with a rendering of each text alone.
    const auto inkColumns = [&](int from, int to) {
        const QImage image = Render(host);
        int ink = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                ink += image.pixelColor(x, y) != HostBackground(host) ? 1 : 0;
        return ink;
    };
    const int leftEdgeLtr = inkColumns(0, 50);
    const int rightEdgeLtr = inkColumns(150, 200);
    host.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(inkColumns(0, 50), rightEdgeLtr);
    EXPECT_EQ(inkColumns(150, 200), leftEdgeLtr);
    // The two texts must leave different amounts of ink, or the swap in the two checks above could
    // not be told apart from no change.
    EXPECT_NE(leftEdgeLtr, rightEdgeLtr);
}

TEST(MultiLabel, EmptyTextsAreNotDrawnAndTheHeightIsOneLine)
{
    THost host(200, 25);
    auto* label = new TMultiLabel(&host);
    label->setFont(FixedFont());
    // The hint is taken while the default captions are still set, to show that clearing them does
    // not shrink the height.
    const QSize hint = label->sizeHint();
    label->SetCaptionLeft("");
    label->SetCaptionCenter("");
    label->SetCaptionRight("");
    EXPECT_EQ(CountNearBlackPixels(Render(host)), 0);
    EXPECT_EQ(label->sizeHint().height(), hint.height());
    // The one-line height is the font's height for "Wg", so an empty label keeps the height of a
    // line of text.
    EXPECT_EQ(hint.height(), QFontMetrics(FixedFont()).size(Qt::TextSingleLine, "Wg").height());
}

TEST(MultiLabel, ScreenshotsInBothDirectionsAndThemes)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        for (const bool dark : { false, true }) {
            SetSprLanguage(language.Language);
            THost host(320, 25);
            host.setLayoutDirection(language.Direction);
            if (dark)
                host.setPalette(DarkPalette());
            auto* label = new TMultiLabel(&host);
            label->SetCaptionLeft(Spr(9));
            label->SetCaptionCenter(Spr(12));
            label->SetCaptionRight(Spr(11));
            // The label's height comes from its own hint, 4 pixels in from each edge of the host.
            label->setGeometry(4, 4, 312, label->sizeHint().height());
            if (dark) {
                EXPECT_EQ(CountNearBlackPixels(Render(host)), 0);
            }
            SaveScreenshot(host, std::string("multi_label_") + language.Suffix + (dark ? "_dark" : ""));
        }
    }
    SetSprLanguage(kLanguageIdEN);
}

namespace {

// A 10 x 10 picture whose pixel (c, r) has red 20 c, green 20 r: every edge pixel is distinct.
QImage GradientPicture()
{
    // Channels run from 10 to 190 in steps of 20; pixel (3, 0), for example, is (70, 10, 120).
    QImage picture(10, 10, QImage::Format_RGB32);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            picture.setPixelColor(c, r, QColor(20 * c + 10, 20 * r + 10, 120));
    return picture;
}

} // namespace

// In a 30-wide control the centred 10-wide picture fills columns 10 to 19, so columns 0 to 9
// repeat its left column (red 10), 20 to 29 its right column (red 190), and column 13 is picture
// column 3 (red 70).
TEST(StretchImage, CentredPictureExtendsItsEdgeColumnsRowByRow)
{
    THost host(30, 10);
    auto* image = new TStretchImage(&host);
    image->setGeometry(0, 0, 30, 10);
    image->SetPicture(GradientPicture());
    image->OrientationHorizontal = ohCenter;
    const QImage shot = Render(host);
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(shot.pixelColor(x, r), QColor(10, 20 * r + 10, 120));
            EXPECT_EQ(shot.pixelColor(20 + x, r), QColor(190, 20 * r + 10, 120));
        }
        EXPECT_EQ(shot.pixelColor(10 + 3, r), QColor(70, 20 * r + 10, 120));
    }
}

// Right-aligned and vertically centred in 30 by 30, the picture covers columns 20 to 29 and rows
// 10 to 19, leaving a corner block at each left corner and bands above and below.
TEST(StretchImage, CornersTakeTheNearestCornerPixelAndBordersTheirColour)
{
    THost host(30, 30);
    auto* image = new TStretchImage(&host);
    image->setGeometry(0, 0, 30, 30);
    image->SetPicture(GradientPicture());
    image->OrientationHorizontal = ohRight;
    image->OrientationVertical = ovMiddle;
    image->DrawBorderBottom = true;
    const QImage shot = Render(host);
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(10, 10, 120)); // top left from P(0, 0)
    EXPECT_EQ(shot.pixelColor(5, 25), QColor(10, 190, 120)); // bottom left from P(0, 9)
    // Column 25 is picture column 5, so its red is 110, and the band above repeats the top row's
    // green of 10.
    EXPECT_EQ(shot.pixelColor(25, 5), QColor(10 + 20 * 5, 10, 120)); // above the picture: its top row
    // The bottom row is covered by the border; rgb() drops alpha, so only the colour channels are
    // compared.
    EXPECT_EQ(shot.pixelColor(15, 29).rgb(), image->palette().color(QPalette::Dark).rgb()); // the border
}

TEST(StretchImage, WithoutAPictureDrawsNothingNotEvenBorders)
{
    THost host(20, 20);
    host.setPalette(DarkPalette());
    auto* image = new TStretchImage(&host);
    image->setGeometry(0, 0, 20, 20);
    image->DrawBorderTop = image->DrawBorderLeft = image->DrawBorderRight = image->DrawBorderBottom = true;
    EXPECT_EQ(image->OriginalImageWidth(), 0);
    EXPECT_EQ(image->OriginalImageHeight(), 0);
    const QImage shot = Render(host);
    // Not one pixel may differ from the dark window colour, although all four borders are switched
    // on.
    EXPECT_EQ(InkRowLengths(shot, HostBackground(host)), std::vector<int> {});
}

// A 20 by 20 picture at device pixel ratio 2 measures 10 by 10, and both the original width and
// the size hint use that measure.
TEST(StretchImage, NaturalSizeIsInDeviceIndependentPixels)
{
    QImage picture = GradientPicture().scaled(20, 20);
    picture.setDevicePixelRatio(2.0);
    TStretchImage image;
    image.SetPicture(picture);
    EXPECT_EQ(image.OriginalImageWidth(), 10);
    EXPECT_EQ(image.sizeHint(), QSize(10, 10));
}

TEST(StretchImage, Screenshot)
{
    // A header picture drawn here: a dark band with a light disc, blended into a wide control.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x50, 0x80));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xF0, 0xC0, 0x40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(20, 5, 30, 30));
        painter.fillRect(QRect(0, 30, 80, 10), QColor(0x20, 0x30, 0x50));
    }
    // The 300 by 80 control is far larger than the 80 by 40 picture, so most of the screenshot
    // shows the stretched edges and corners around it.
    THost host(300, 80);
    auto* image = new TStretchImage(&host);
    image->setGeometry(0, 0, 300, 80);
    image->SetPicture(picture);
    image->OrientationHorizontal = ohCenter;
    image->OrientationVertical = ovMiddle;
    image->DrawBorderBottom = true;
    SaveScreenshot(host, "stretch_image");
}
