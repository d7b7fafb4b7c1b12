// The raw panel as a plain container, and mirroring a form's children for a right-to-left language.
#include "controls/RawPanel.h"

#include "controls/KVLControlHelpers.h"
#include "controls/tests/ControlTestSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace rs;
using namespace rs::testing;

TEST(RawPanel, RaisesOnClickOncePerPressOfAnyButton)
{
    THost host;
    auto* panel = new TRawPanel(&host);
    int clicks = 0;
    QWidget* sender = nullptr;
    panel->OnClick = [&](QWidget* s) {
        ++clicks;
        sender = s;
    };
    // Press and release count once: the release raises nothing more.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, panel);
    QTest::mouseClick(panel, Qt::RightButton);
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(panel, Qt::MiddleButton);
    EXPECT_EQ(clicks, 3);
}

TEST(RawPanel, DoubleClickRaisesOnClickTwice)
{
    THost host;
    auto* panel = new TRawPanel(&host);
    int clicks = 0;
    panel->OnClick = [&](QWidget*) { ++clicks; };
    host.show();
    // Through the window, as the platform delivers it: two presses in quick succession.
    QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, panel->geometry().center());
    EXPECT_EQ(clicks, 2);
}

TEST(RawPanel, PressLeavesTheKeyboardFocusWhereItWas)
{
    THost host;
    auto* edit = new QLineEdit(&host);
    auto* panel = new TRawPanel(&host);
    panel->move(0, 40);
    host.show();
    edit->setFocus();
    ASSERT_EQ(host.focusWidget(), edit);
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(host.focusWidget(), edit);
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
}

TEST(RawPanel, PrefersNoSizeWithoutChildrenAndTheChildrensExtentWithThem)
{
    TRawPanel panel;
    EXPECT_EQ(panel.size(), QSize(100, 100));
    EXPECT_EQ(panel.sizeHint(), QSize(0, 0));
    panel.adjustSize();
    EXPECT_EQ(panel.size(), QSize(0, 0));

    auto* child = new QWidget(&panel);
    child->setGeometry(10, 5, 40, 20);
    EXPECT_EQ(panel.sizeHint(), QSize(50, 25));
}

TEST(RawPanel, DrawsNothingOfItsOwnUntilGivenAColour)
{
    THost host(60, 60);
    host.setPalette(DarkPalette());
    auto* panel = new TRawPanel(&host);
    panel->setGeometry(10, 10, 40, 40);
    // clDefault shows the host's dark window colour through the panel.
    EXPECT_EQ(Render(host).pixelColor(30, 30), QColor(0x2B, 0x2B, 0x2B));
    panel->SetColor(0x0000FF); // red in the lowest byte
    EXPECT_EQ(Render(host).pixelColor(30, 30), QColor(0xFF, 0, 0));
}

// A 200-pixel panel with children placed by hand, one of them a container with a child of its own.
struct TFlipForm
{
    TFlipForm()
    {
        panel.resize(200, 100);
        label = new QLabel(QStringLiteral("label"), &panel);
        label->setGeometry(10, 0, 50, 20);
        label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        box = new QWidget(&panel);
        box->setGeometry(100, 30, 80, 40);
        inner = new QPushButton(QStringLiteral("inner"), box);
        inner->setGeometry(5, 5, 30, 20);
    }
    TRawPanel panel;
    QLabel* label;
    QWidget* box;
    QPushButton* inner;
};

TEST(FlipControlForLanguage, MirrorsPlacedChildrenOnAllLevelsOnce)
{
    TFlipForm form;
    EXPECT_FALSE(FlipControlForLanguage(form.panel, kLanguageIdEN)); // a new form already reads left to right
    EXPECT_TRUE(FlipControlForLanguage(form.panel, kLanguageIdAR));
    EXPECT_FALSE(FlipControlForLanguage(form.panel, kLanguageIdAR)); // a second load leaves it alone
    EXPECT_TRUE(IsControlFlipped(form.panel));
    EXPECT_EQ(form.panel.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.label->x(), 140);
    EXPECT_EQ(form.box->x(), 20);
    EXPECT_EQ(form.inner->x(), 45); // mirrored within its own 80-pixel parent
    EXPECT_EQ(form.label->alignment(), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    EXPECT_EQ(form.label->y(), 0);
}

TEST(FlipControlForLanguage, FollowsTheLanguageBackAndForth)
{
    TFlipForm form;
    EXPECT_TRUE(FlipControlForLanguage(form.panel, kLanguageIdAR));
    EXPECT_TRUE(FlipControlForLanguage(form.panel, kLanguageIdDE));
    EXPECT_EQ(form.label->x(), 10);
    EXPECT_EQ(form.inner->x(), 5);
    EXPECT_EQ(form.label->alignment(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    EXPECT_EQ(form.panel.layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(FlipControlForLanguage(form.panel, kLanguageIdAR));
    EXPECT_TRUE(IsControlFlipped(form.panel));
}

TEST(FlipControlForLanguage, LeavesWidgetsOfALayoutToTheLayout)
{
    // A layout mirrors its widgets itself once the direction changes; moving them too would undo it.
    TRawPanel panel;
    panel.resize(200, 40);
    auto* layout = new QHBoxLayout(&panel);
    auto* first = new QPushButton(QStringLiteral("first"));
    auto* second = new QPushButton(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    layout->activate();
    ASSERT_LT(first->x(), second->x());
    EXPECT_TRUE(FlipControlForLanguage(panel, kLanguageIdAR));
    layout->activate();
    EXPECT_GT(first->x(), second->x());
}
