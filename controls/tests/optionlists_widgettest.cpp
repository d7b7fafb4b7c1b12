// The lists of the options panel's input kinds: the number list with its ranges, the alignment,
// vertical-alignment and size-unit lists that select by value, the file-format list with its
// profiles and language, and the text combo box; with screenshots of each in English, German,
// Arabic and dark.
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/FileFormatComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/TextComboBox.h"

#include "controls/tests/ControlTestSupport.h"
#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

using namespace rs;
using namespace rs::testing;

namespace {

// The user picks an item as a click in the open list would.
void UserPicks(QComboBox& combo, int index)
{
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

} // namespace

TEST(NumberComboBox, ListsItsRangeInStepsAndSelectsOnlyListedNumbers)
{
    TNumberComboBox combo;
    // A new list: 0 to 10 with 0 selected.
    EXPECT_EQ(combo.count(), 11);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.SetValueInterval(3);
    EXPECT_EQ(ComboItems(combo), QStringList({ "0", "3", "6", "9" }));
    // 4 is not listed; 6 is the third item.
    combo.SetValue(4);
    EXPECT_EQ(combo.Value(), 0);
    combo.SetValue(6);
    EXPECT_EQ(combo.Value(), 6);
    EXPECT_EQ(combo.currentIndex(), 2);
    // A step below 1 counts as 1 instead of never reaching the end.
    combo.SetValueInterval(0);
    EXPECT_EQ(combo.ValueInterval(), 1);
    EXPECT_EQ(combo.count(), 11);
}

TEST(NumberComboBox, AValueAfterARangeChangeIsTestedAgainstTheNewRange)
{
    TNumberComboBox combo;
    // The old value 0 lies outside the new range; a listed new value is still taken.
    combo.SetValueMin(5);
    EXPECT_EQ(ComboItems(combo).first(), "5");
    EXPECT_EQ(combo.count(), 6);
    combo.SetValue(7);
    EXPECT_EQ(combo.Value(), 7);
    EXPECT_EQ(combo.currentText(), "7");
    // Setting both ends at once reaches a range above the old one.
    combo.SetRange(20, 30);
    EXPECT_EQ(ComboItems(combo).first(), "20");
    EXPECT_EQ(ComboItems(combo).last(), "30");
    // A range of the whole integer range lists its first numbers at once.
    combo.SetRange(0, INT32_MAX);
    EXPECT_EQ(combo.count(), TNumberComboBox::kMaxListedNumbers);
    combo.SetValue(INT32_MAX);
    EXPECT_EQ(combo.Value(), 7);
    combo.SetValue(9999);
    EXPECT_EQ(combo.currentIndex(), 9999);
    // Near the top of the range the count cannot wrap.
    combo.SetRange(INT32_MAX - 4, INT32_MAX);
    combo.SetValueInterval(2);
    EXPECT_EQ(ComboItems(combo), QStringList({ "2147483643", "2147483645", "2147483647" }));
}

TEST(NumberComboBox, UserChoicesAndTypedNumbersReachValueAndRaiseOnChange)
{
    TNumberComboBox combo;
    int changes = 0;
    combo.OnChange = [&](QWidget* sender) {
        EXPECT_EQ(sender, &combo);
        ++changes;
    };
    UserPicks(combo, 4);
    EXPECT_EQ(combo.Value(), 4);
    combo.SetAllowEditing(true);
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), "42");
    EXPECT_EQ(combo.Value(), 42);
    EXPECT_EQ(changes, 3);
    // Code changes raise nothing.
    combo.SetValue(5);
    EXPECT_EQ(changes, 3);
}

TEST(AlignmentComboBoxes, SelectThroughTheValuesItemNeverTheValueAsIndex)
{
    TAlignmentVerticalComboBox vertical;
    EXPECT_EQ(ComboItems(vertical), QStringList({ "Top", "Bottom", "Center" }));
    vertical.SetAlignment(tavCenter);
    EXPECT_EQ(vertical.currentIndex(), 2);
    std::vector<TAlignmentVertical> picked;
    vertical.OnSelectionChange = [&](QWidget*, TAlignmentVertical value) { picked.push_back(value); };
    UserPicks(vertical, 1);
    EXPECT_EQ(picked, std::vector<TAlignmentVertical>({ tavBottom }));
    EXPECT_EQ(vertical.AlignmentAsText(), "bottom");

    TAlignmentComboBox horizontal;
    horizontal.SetAlignmentAsText("Right");
    EXPECT_EQ(horizontal.Alignment(), taLeftJustify);
    horizontal.SetAlignmentAsText("right");
    EXPECT_EQ(horizontal.currentIndex(), 1);
    // Item texts change in place; the selection stays.
    horizontal.SetItemCaptions("Links", "Rechts", "Mitte");
    EXPECT_EQ(horizontal.currentText(), "Rechts");
    EXPECT_EQ(horizontal.StrAlignRight(), "Right");
}

TEST(AlignmentTexts, StoredWordsAreExactAndUnknownOnesGiveTheDefault)
{
    EXPECT_EQ(TextToAlignmentVertical("bottom", tavTop), tavBottom);
    EXPECT_EQ(TextToAlignmentVertical("Bottom", tavCenter), tavCenter);
    EXPECT_EQ(TextToAlignment("center", taLeftJustify), taCenter);
    EXPECT_EQ(IntToAlignmentVertical(2), tavBottom);
    EXPECT_EQ(IntToAlignmentVertical(7), tavTop);
}

TEST(SizeTypeComboBox, WordsSelectTheirUnitAndUnknownWordsBestUnit)
{
    TSizeTypeComboBox combo;
    combo.SetSizeTypeAsString("MB");
    EXPECT_EQ(combo.currentIndex(), 3);
    combo.SetSizeTypeAsString("PB");
    EXPECT_EQ(combo.SizeType(), sizeTypeBestUnit);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.SetStrBestUnit("Beste Einheit");
    EXPECT_EQ(combo.itemText(0), "Beste Einheit");
}

TEST(SizeTypeAndTextComboBox, TheirDropDownsShowEightRows)
{
    TSizeTypeComboBox sizes;
    EXPECT_EQ(sizes.maxVisibleItems(), 8);
    // A longer list shows eight rows in its open drop-down and scrolls to the others.
    TTextComboBox texts;
    EXPECT_EQ(texts.maxVisibleItems(), 8);
    for (int i = 0; i < 12; ++i)
        texts.addItem(QStringLiteral("entry %1").arg(i));
    texts.show();
    texts.showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = texts.view();
    int shown = 0;
    for (int i = 0; i < texts.count(); ++i)
        if (view->viewport()->rect().contains(view->visualRect(view->model()->index(i, 0))))
            ++shown;
    texts.hidePopup();
    EXPECT_EQ(shown, 8);
}

TEST(FileFormatComboBox, ExtensionsMatchWholeWordsAndSurviveALanguageChange)
{
    TFileFormatComboBox combo;
    EXPECT_EQ(combo.count(), 0);
    combo.SetProfileIndex(ffpImgDefNew);
    combo.SetExtension("png");
    EXPECT_EQ(combo.currentText(), "PNG - Portable Network Graphics");
    EXPECT_EQ(combo.Extension(), "PNG");
    // "JP" is neither JPG nor JPEG; a list-only box keeps its choice.
    combo.SetExtension("JP");
    EXPECT_EQ(combo.Extension(), "PNG");
    // A language change refills the list and keeps the choice.
    combo.TranslateItems(kLanguageIdDE);
    EXPECT_EQ(combo.Extension(), "PNG");
    EXPECT_EQ(combo.itemText(0), "JPG - JPEG-Bild");
    combo.SetProfileIndex(ffpImgAllNew);
    EXPECT_EQ(combo.count(), 29);
    combo.SetProfileIndex(99);
    EXPECT_EQ(combo.Profile(), ffpImgAllNew);
    // The text profile shows what it does not list.
    combo.SetProfile(ffpTextDefFromFile);
    combo.SetExtension("../x");
    EXPECT_EQ(combo.Extension(), "../x");
    combo.SetExtension("log");
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(TextComboBox, EventsCarryTheRawAndTheDecodedTextAndLanguagesRewriteWords)
{
    TTextComboBox combo;
    combo.addItem(QStringLiteral("<empty>"));
    combo.addItem(QStringLiteral("a<Space>b"));
    std::vector<std::pair<std::string, std::string>> events;
    combo.OnSelectionChange
        = [&](QWidget*, const std::string& raw, const std::string& replaced) { events.emplace_back(raw, replaced); };
    UserPicks(combo, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(std::string("<empty>"), std::string()));
    combo.SetLanguage(kLanguageIdDE);
    EXPECT_EQ(combo.TextRaw(), "<leer>");
    EXPECT_EQ(combo.itemText(1), "a<leerzeichen>b");
    // A stored text is taken as it stands, whatever it holds.
    for (const char* stored : { "<LINEBREAK>", "<", "<tab" }) {
        combo.SetTextRaw(stored);
        EXPECT_EQ(combo.TextRaw(), stored);
        combo.SetLanguage(kLanguageIdEN);
    }
    EXPECT_EQ(events.size(), 1u);
    // Decimal numbers follow the language only when asked to.
    const TScopedFormatSettings separators(",");
    combo.ReplaceDecimalSeparatorForLanguage = true;
    combo.SetTextRaw("1.5");
    combo.SetLanguage(kLanguageIdDE);
    EXPECT_EQ(combo.TextRaw(), "1,5");
}

TEST(OptionListScreenshots, EachListInEachLanguageAndDark)
{
    const auto shoot = [](const std::string& name, auto make) {
        const QImage dark = ScreenshotsInEachLanguage(name, 260, 40, [&](THost& host, LanguageId language) {
            auto* layout = new QHBoxLayout(&host);
            layout->addWidget(make(language));
        });
        EXPECT_EQ(CountBlackPixels(dark), 0) << name;
    };
    shoot("numbercombobox", [](LanguageId) {
        auto* combo = new TNumberComboBox;
        combo->SetValue(7);
        return combo;
    });
    shoot("alignmentcombobox", [](LanguageId language) {
        auto* combo = new TAlignmentComboBox;
        combo->SetItemCaptions(Spr(530), Spr(531), Spr(536));
        combo->SetAlignment(taCenter);
        (void)language;
        return combo;
    });
    shoot("alignmentverticalcombobox", [](LanguageId) {
        auto* combo = new TAlignmentVerticalComboBox;
        combo->SetAlignment(tavBottom);
        return combo;
    });
    shoot("sizetypecombobox", [](LanguageId) {
        auto* combo = new TSizeTypeComboBox;
        combo->SetStrBestUnit(Spr(306));
        return combo;
    });
    shoot("fileformatcombobox", [](LanguageId language) {
        auto* combo = new TFileFormatComboBox;
        combo->SetProfile(ffpImgAllNew);
        combo->TranslateItems(language);
        return combo;
    });
    shoot("textcombobox", [](LanguageId language) {
        auto* combo = new TTextComboBox;
        combo->SetTextRaw("a<space>b<linebreak>");
        combo->SetLanguage(language);
        return combo;
    });
}
