// The code-page and line-break combo boxes: their lists, selecting by id (unlisted ids are
// ignored), the events of the user's choices, the language-aware name callbacks, and keeping the
// position across a language switch.
#include "controls/AdvancedComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/LineBreakComboBox.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

using namespace rs;
using namespace rs::testing;

namespace {

std::vector<std::string> Texts(const QComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i).toStdString());
    return texts;
}

// Texts of the table that a test replaces, put back afterwards.
class TSprTextOverride
{
public:
    TSprTextOverride(SprId id, const std::string& text)
        : m_id(id)
        , m_old(SprText(id))
    {
        SprTextTable.at(size_t(id)) = text;
    }
    ~TSprTextOverride() { SprTextTable.at(size_t(m_id)) = m_old; }

private:
    SprId m_id;
    std::string m_old;
};

class StorageCombos : public ::testing::Test
{
protected:
    void SetUp() override { SetSprLanguage(kLanguageIdEN); }
};

} // namespace

TEST_F(StorageCombos, CodePageBoxListsFourteenEncodingsWithUtf8Selected)
{
    TCodePageComboBox box;
    EXPECT_EQ(Texts(box),
        (std::vector<std::string> { "ASCII (7 BIT)", "LATIN-1 (ISO 8859-1)", "LATIN-2 (ISO 8859-2)",
            "WIN CODEPAGE (ANSI)", "WIN-1250 (Central European)", "WIN-1251 (Cyrillic)", "WIN-1252 (Western European)",
            "WIN-1253 (Greek)", "UTF-7", "UTF-8", "UTF-16 Little Endian", "UTF-16 Big Endian", "UTF-32 Little Endian",
            "UTF-32 Big Endian" }));
    EXPECT_EQ(box.CodePage(), 65001);
    EXPECT_EQ(box.currentText(), "UTF-8");
    EXPECT_EQ(box.maxVisibleItems(), 14);
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.CodePageAsString(), "UTF-8");
    box.SetShowItemAutoDetect(true);
    box.SetShowItemKeep(true);
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.itemText(0), "Auto Detect");
    EXPECT_EQ(box.itemText(1), "Keep");
    EXPECT_EQ(box.currentText(), "UTF-8");
}

TEST_F(StorageCombos, CodePageSetterIgnoresUnlistedIds)
{
    TCodePageComboBox box;
    for (int32_t id : { 64999, 65002, 54936, 2, 3, -1, 12345 }) {
        box.SetCodePage(id);
        EXPECT_EQ(box.CodePage(), 65001) << id;
        EXPECT_EQ(box.currentText(), "UTF-8") << id;
    }
    box.SetCodePage(1252);
    EXPECT_EQ(box.currentText(), "WIN-1252 (Western European)");
    EXPECT_EQ(box.CodePageAsIsoString(), "WIN-1252");
    // Unknown text is UTF-8 to the parser.
    box.SetCodePageAsString("no such encoding");
    EXPECT_EQ(box.CodePage(), 65001);
    box.SetCodePageAsIsoString("ISO-8859-2");
    EXPECT_EQ(box.CodePage(), 88592);
    EXPECT_EQ(box.currentText(), "LATIN-2 (ISO 8859-2)");
}

TEST_F(StorageCombos, FillingNeverSelectsTheExtraEntries)
{
    TCodePageComboBox box;
    box.SetShowItemAutoDetect(true);
    box.SetCodePage(2);
    EXPECT_EQ(box.currentIndex(), 0);
    // Refilling keeps the value 2 but selects nothing, and setting 2 again is no change.
    box.SetShowItemKeep(true);
    EXPECT_EQ(box.CodePage(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
    box.SetCodePage(2);
    EXPECT_EQ(box.currentIndex(), -1);
    box.SetCodePage(65001);
    box.SetCodePage(2);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.CodePage(), 2);
}

TEST_F(StorageCombos, UserChoiceRaisesSelectionChangeBeforeChange)
{
    TCodePageComboBox codePages;
    TLineBreakComboBox lineBreaks;
    std::vector<std::string> events;
    codePages.OnSelectionChange = [&](QWidget* sender, int32_t id) {
        EXPECT_EQ(sender, &codePages);
        events.push_back("selection " + std::to_string(id));
    };
    codePages.OnChange = [&](QWidget*) { events.push_back("change " + std::to_string(codePages.CodePage())); };
    lineBreaks.OnSelectionChange = [&](QWidget*, int32_t id) { events.push_back("selection " + std::to_string(id)); };
    lineBreaks.OnChange = [&](QWidget*) { events.push_back("change " + std::to_string(lineBreaks.LineBreak())); };

    // The setters raise nothing.
    codePages.SetCodePage(1252);
    lineBreaks.SetLineBreak(10);
    EXPECT_TRUE(events.empty());
    // A key press is a choice of the user's.
    QTest::keyClick(&codePages, Qt::Key_Down);
    QTest::keyClick(&lineBreaks, Qt::Key_Down);
    EXPECT_EQ(events, (std::vector<std::string> { "selection 1253", "change 1253", "selection 13", "change 13" }));
}

TEST_F(StorageCombos, LineBreakBoxListsTheStylesWithTheFirstSelected)
{
    TLineBreakComboBox box;
    EXPECT_EQ(Texts(box),
        (std::vector<std::string> { "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)",
            "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)",
            "CR - Classic Mac OS, Apple II, Commodore (U+000D)", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)",
            "FF - Unicode Form Feed (U+000C)", "NEL - Unicode New Line (U+0085)",
            "LS - Unicode Line Seperator (U+2028)", "PS - Unicode Paragraph Separator (U+2029)",
            "VT - Vertical Tab (U+000B)" }));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.LineBreak(), 1310);
    box.SetShowExtendedItems(false);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.maxVisibleItems(), 3);
    box.SetLineBreak(12028);
    EXPECT_EQ(box.LineBreak(), 1310);

    // The text setters store the id unchecked, and the list keeps its selection.
    box.SetLineBreakAsIsoString("LF");
    EXPECT_EQ(box.LineBreak(), 10);
    EXPECT_EQ(box.currentIndex(), 0);
    box.SetLineBreakAsString("nonsense");
    EXPECT_EQ(box.LineBreak(), 65001);
    EXPECT_EQ(box.LineBreakAsIsoString(), "UNKOWN");
}

TEST_F(StorageCombos, OptionsPanelListsStartWithTheTableTexts)
{
    TLineBreakComboBox reading;
    reading.NameCallback = LineBreakToNameSpr;
    reading.SetShowItemAutoDetect(true);
    reading.SetShowItemSystem(true);
    EXPECT_EQ(reading.itemText(0).toStdString(), Spr(248));
    EXPECT_EQ(reading.itemText(1).toStdString(), Spr(112));
    EXPECT_EQ(reading.currentIndex(), 2);

    TLineBreakComboBox writing;
    writing.NameCallback = LineBreakToNameSpr;
    writing.SetShowItemKeep(true);
    writing.SetShowItemSystem(true);
    EXPECT_EQ(writing.itemText(0).toStdString(), Spr(97));
    EXPECT_EQ(writing.itemText(1).toStdString(), Spr(112));
    EXPECT_EQ(writing.count(), 11);
}

TEST_F(StorageCombos, NameCallbacksFollowTheirTables)
{
    const TSprTextOverride cyrillic(384, "Kyrillisch");
    const TSprTextOverride keep(97, "Beibehalten");
    struct
    {
        int32_t id;
        bool longForm;
        std::string expected;
    } const codePages[] = {
        { 2, false, "AUTO" },
        { 3, false, "KEEP" },
        { 1252, false, "WINDOWS-1252" },
        { 2, true, Spr(248) },
        { 3, true, "Beibehalten" },
        { 1251, true, "WINDOWS-1251 (Kyrillisch)" },
        { 1250, true, "WINDOWS-1250 (" + Spr(392) + ")" },
        { 65002, true, "UTF-8 BOM" },
        { 88591, true, "LATIN-1 (ISO 8859-1)" },
        { -5, true, "Unknown" },
        { 777, true, "Unknown" },
    };
    for (const auto& c : codePages)
        EXPECT_EQ(CodePageToNameSpr(c.id, c.longForm), c.expected) << c.id << " " << c.longForm;
    struct
    {
        int32_t id;
        bool longForm;
        std::string expected;
    } const lineBreaks[] = {
        { 2, false, "AUTO" },
        { 3, true, "Beibehalten" },
        { 4, false, "SYSTEM" },
        { 4, true, Spr(112) },
        { 12028, false, "LS - Unicode Line Seperator (U+2028)" },
        { 5, true, "BINARY" },
        { 99, false, "UNKOWN" },
        { 99, true, "Unknown" },
    };
    for (const auto& c : lineBreaks)
        EXPECT_EQ(LineBreakToNameSpr(c.id, c.longForm), c.expected) << c.id << " " << c.longForm;
}

TEST_F(StorageCombos, LanguageSwitchKeepsThePosition)
{
    TCodePageComboBox box;
    box.NameCallback = CodePageToNameSpr;
    box.SetShowItemAutoDetect(true);
    box.RefreshNames();
    box.SetCodePage(1251);
    const int position = box.currentIndex();
    const TSprTextOverride cyrillic(384, "Kyrillisch");
    box.RefreshNames();
    EXPECT_EQ(box.currentIndex(), position);
    EXPECT_EQ(box.currentText(), "WIN-1251 (Kyrillisch)");
    // A selected extra entry keeps its position too, though filling alone would not select it.
    box.SetCodePage(2);
    box.RefreshNames();
    EXPECT_EQ(box.currentIndex(), 0);
}

// A name too long for the box is shortened at its end in both reading directions: the box shows
// the name's beginning with an ellipsis, as a box holding just that shortened text shows it, instead
// of a name cut at one edge of its field.
TEST_F(StorageCombos, ALongNameKeepsItsBeginningInBothDirections)
{
    const std::string name = "Unix, Linux, macOS and Android (LF)";
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        const auto render = [&](const std::string& text) {
            THost host(200, 60);
            host.setLayoutDirection(direction);
            auto* box = new TLineBreakComboBox(&host);
            box->NameCallback = [text](int32_t, bool) { return text; };
            box->RefreshNames();
            box->setFont(FixedFont());
            box->setGeometry(10, 10, 120, box->sizeHint().height());
            host.show();
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field
                = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            return std::pair { box->grab().toImage(), field.width() };
        };
        const auto [image, fieldWidth] = render(name);
        const QString shortened
            = QFontMetrics(FixedFont()).elidedText(QString::fromStdString(name), Qt::ElideRight, fieldWidth);
        ASSERT_TRUE(shortened.startsWith(QStringLiteral("Unix"))) << shortened.toStdString();
        ASSERT_NE(shortened, QString::fromStdString(name));
        EXPECT_EQ(image, render(shortened.toStdString()).first);
    }
}

// Whether the ellipsis drawn in the area stands at the end of the text in the text's own direction:
// the rightmost run for a left-to-right text, the leftmost for a right-to-left one.
bool EllipsisAtTheTextsEnd(const TTextRecorder& recorder, const QRectF& area, bool rightToLeft)
{
    std::vector<TDrawnRun> runs;
    for (const TDrawnRun& run : recorder.RunsIn(area)) {
        QString visible = run.Text;
        for (const char16_t mark : { 0x2066, 0x2067, 0x2068, 0x2069, 0x200E, 0x200F })
            visible.remove(QChar(mark));
        if (!visible.isEmpty())
            runs.push_back(run);
    }
    if (runs.empty())
        return false;
    const TDrawnRun& end = rightToLeft ? runs.front() : runs.back();
    return end.Text.contains(QChar(0x2026));
}

// A value too long for its box is shortened at its own end and reads in its own direction, whatever
// the window's: an English line-break name in an Arabic window keeps its beginning at the left and its
// ellipsis at the right, and an Arabic name in an English window the other way round.
// Every list box of the kit does so, the id boxes and the plain ones alike.
TEST_F(StorageCombos, AValueIsShortenedAtItsOwnEndInEitherWindowDirection)
{
    const QString english = QStringLiteral("LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)");
    const QString arabic
        = QString::fromUtf8("\u0641\u0627\u0635\u0644 \u0627\u0644\u0623\u0633\u0637\u0631 "
                            "\u0641\u064A \u0623\u0646\u0638\u0645\u0629 \u064A\u0648\u0646\u0643\u0633 "
                            "\u0648\u0644\u064A\u0646\u0643\u0633 \u0648\u0645\u0627\u0643 (LF)");
    struct TCase
    {
        const char* name;
        Qt::LayoutDirection direction;
        QString value;
        bool lineBreakBox;
    };
    const TCase cases[] = {
        { "English name, Arabic window, line-break box", Qt::RightToLeft, english, true },
        { "English name, English window, line-break box", Qt::LeftToRight, english, true },
        { "Arabic name, English window, line-break box", Qt::LeftToRight, arabic, true },
        { "Arabic name, Arabic window, line-break box", Qt::RightToLeft, arabic, true },
        { "English name, Arabic window, plain box", Qt::RightToLeft, english, false },
        { "Arabic name, English window, plain box", Qt::LeftToRight, arabic, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        THost host(260, 60);
        host.setLayoutDirection(c.direction);
        QComboBox* box = nullptr;
        if (c.lineBreakBox) {
            auto* lineBreaks = new TLineBreakComboBox(&host);
            lineBreaks->NameCallback = [value = c.value.toStdString()](int32_t, bool) { return value; };
            lineBreaks->RefreshNames();
            lineBreaks->setCurrentIndex(0);
            box = lineBreaks;
        } else {
            box = new TAdvancedComboBox(&host);
            box->addItem(c.value);
        }
        box->setFont(FixedFont());
        box->setGeometry(10, 10, 200, box->sizeHint().height());
        host.show();
        QApplication::processEvents();
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field
            = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const QString shortened = QFontMetrics(box->font()).elidedText(c.value, Qt::ElideRight, field.width());
        ASSERT_NE(shortened, c.value);
        TTextRecorder recorder(box->width(), box->height());
        box->render(&recorder);
        const QString drawn = recorder.VisualText(QRectF(box->rect()));
        // On screen a widget's painter lays text out in the program's direction, while drawing it
        // elsewhere lets each text take its own: only an isolate of the value's own direction reads
        // alike in both, so the value must be drawn as one.
        QString stored;
        for (const TDrawnRun& run : recorder.Runs())
            stored += run.Text;
        EXPECT_TRUE(stored.startsWith(QChar(0x2068)) && stored.endsWith(QChar(0x2069))) << stored.toStdString();
        EXPECT_EQ(drawn.toStdString(), TTextRecorder::InItsOwnDirection(shortened, box->font()).toStdString());
        EXPECT_TRUE(EllipsisAtTheTextsEnd(recorder, QRectF(box->rect()), c.value.isRightToLeft()));

        if (c.value == english) {
            EXPECT_TRUE(drawn.startsWith(QStringLiteral("LF - Unix"))) << drawn.toStdString();
        }

        // The opened list draws the entry alike: cut at its own end, not in the middle, and read in
        // its own direction in a window of either direction.
        QAbstractItemView* list = box->view();
        QStyleOptionViewItem entry;
        entry.initFrom(list);
        entry.direction = c.direction;
        entry.rect = QRect(0, 0, field.width(), box->height());
        entry.widget = list;
        TTextRecorder listRecorder(entry.rect.width(), entry.rect.height());
        {
            QPainter painter(&listRecorder);
            list->itemDelegate()->paint(&painter, entry, box->model()->index(0, 0));
        }
        QString listStored;
        for (const TDrawnRun& run : listRecorder.Runs())
            listStored += run.Text;
        // The runs come in the order they stand on the line, so in a right-to-left list the
        // isolate's closing mark comes first.
        const QString marks = listStored.isEmpty() ? QString() : QString(listStored.front()) + listStored.back();
        EXPECT_TRUE(marks == QStringLiteral("\u2068\u2069") || marks == QStringLiteral("\u2069\u2068"))
            << listStored.toStdString();
        EXPECT_TRUE(EllipsisAtTheTextsEnd(listRecorder, QRectF(entry.rect), c.value.isRightToLeft()))
            << listRecorder.VisualText(QRectF(entry.rect)).toStdString();
        const QString listDrawn = listRecorder.VisualText(QRectF(entry.rect));
        if (c.value == english) {
            EXPECT_TRUE(listDrawn.startsWith(QStringLiteral("LF - Unix"))) << listDrawn.toStdString();
        }
    }
}

TEST_F(StorageCombos, ScreenshotsOfBothLists)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        SetSprLanguage(language.Language);
        THost host(420, 360);
        host.setLayoutDirection(language.Direction);
        auto* layout = new QVBoxLayout(&host);
        auto* codePages = new TCodePageComboBox(&host);
        codePages->NameCallback = CodePageToNameSpr;
        codePages->SetShowItemKeep(true);
        codePages->RefreshNames();
        auto* lineBreaks = new TLineBreakComboBox(&host);
        lineBreaks->NameCallback = LineBreakToNameSpr;
        lineBreaks->SetShowItemAutoDetect(true);
        lineBreaks->SetShowItemSystem(true);
        lineBreaks->RefreshNames();
        layout->addWidget(codePages);
        layout->addWidget(lineBreaks);
        layout->addStretch(1);
        host.show();
        SaveScreenshot(host, std::string("storagecombos_") + language.Suffix);
        // The opened lists, each as the user sees it.
        for (QComboBox* box : { static_cast<QComboBox*>(codePages), static_cast<QComboBox*>(lineBreaks) }) {
            box->showPopup();
            QApplication::processEvents();
            SaveScreenshot(*box->view()->window(),
                std::string(box == codePages ? "codepagelist_" : "linebreaklist_") + language.Suffix);
            box->hidePopup();
        }
    }
    SetSprLanguage(kLanguageIdEN);
}
