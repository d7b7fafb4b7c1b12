// The filter options dialog and the columns dialog, driven while they run modally: what OK, Cancel
// and Esc hand back, the extension check boxes in panel order, values of hidden boxes travelling
// unchanged, rows moved and reset; and screenshots of the filter options dialog in English, German,
// Arabic and dark (the columns dialog is shot as the program opens it, in the list's interaction test).
#include "filelist/widgets/KVLFileFilterOptionsDialog.h"
#include "filelist/widgets/KVLFileListViewColumnsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/OptionsPanel.h"
#include "controls/RadioButtonML.h"
#include "controls/VirtualListView.h"
#include "controls/tests/ControlTestSupport.h"
#include "filelist/FileListViewCore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

#include <functional>

using namespace rs;
using namespace rs::testing;
using ::testing::ElementsAre;

namespace {

// The tests read captions and filters in English whichever test ran before them, and the
// language tests leave English behind them, so English is loaded once before any test runs.
class TEnglishTexts : public ::testing::Environment
{
public:
    void SetUp() override { SetSprLanguage(kLanguageIdEN); }
};
// gtest owns the registered environment; the constant exists only so that registration runs during
// static initialisation, before any test.
[[maybe_unused]] ::testing::Environment* const kEnglishTexts = ::testing::AddGlobalTestEnvironment(new TEnglishTexts);

// Runs the action on the open form once Execute has shown it.
void WhenShown(QDialog* (*form)(void*), void* owner, std::function<void(QDialog&)> action)
{
    // A zero delay queues the lambda until the event loop next runs, which is inside the modal
    // Execute once the form is up. It captures by value because WhenShown returns before it runs.
    QTimer::singleShot(0, [=] {
        QDialog* dialog = form(owner);
        // A failed ASSERT here leaves only this lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        action(*dialog);
    });
}

int32_t RunFilter(TFileFilterOptionsDialog& dialog, std::function<void(QDialog&)> action)
{
    // The captureless lambda converts to a plain function pointer, and the dialog travels as the
    // void* owner that it casts back.
    WhenShown([](void* d) { return static_cast<TFileFilterOptionsDialog*>(d)->Form(); }, &dialog, std::move(action));
    // WhenShown must be queued before this call, since Execute blocks until the form closes and
    // returns its result (1 for OK, 2 otherwise).
    return dialog.Execute();
}

int32_t RunColumns(TFileListViewColumnsDialog& dialog, std::function<void(QDialog&)> action)
{
    WhenShown([](void* d) { return static_cast<TFileListViewColumnsDialog*>(d)->Form(); }, &dialog, std::move(action));
    return dialog.Execute();
}

// Matches the exact shown caption, so it depends on the loaded language; gives null when no button
// matches.
QPushButton* Button(QDialog& form, const std::string& caption)
{
    for (QPushButton* button : form.findChildren<QPushButton*>())
        if (button->text().toStdString() == caption)
            return button;
    return nullptr;
}

// The control kit's classes carry no meta-object of their own, so findChild cannot tell them apart.
template <class T> std::vector<T*> Find(QWidget& form)
{
    // Walks every descendant widget and keeps those the dynamic_cast accepts, in findChildren
    // order.
    std::vector<T*> found;
    for (QWidget* child : form.findChildren<QWidget*>())
        if (T* match = dynamic_cast<T*>(child))
            found.push_back(match);
    return found;
}

template <class T> T* WithCaption(QDialog& form, const std::string& caption)
{
    for (T* box : Find<T>(form))
        if (box->Caption() == caption)
            return box;
    // A non-fatal failure, so the message names the missing caption while the test goes on.
    ADD_FAILURE() << "no control captioned " << caption;
    return nullptr;
}

// English, German, Arabic and English on a dark palette, each with its language's texts loaded.
void ForEachScreenshotLanguage(const std::function<void(const TScreenshotLanguage&, bool dark)>& shoot)
{
    // The two filters yield four shots: English light, English dark, German and Arabic, in the
    // order of kScreenshotLanguages.
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        if (language.Language != kLanguageIdEN && language.Language != kLanguageIdDE
            && language.Language != kLanguageIdAR)
            continue;
        for (const bool dark : { false, true }) {
            if (dark && language.Language != kLanguageIdEN)
                continue;
            SetSprLanguage(language.Language);
            shoot(language, dark);
        }
    }
    // English is loaded again so the tests after this one find English captions.
    SetSprLanguage(kLanguageIdEN);
}

TEST(FileFilterOptionsDialog, OkHandsBackTheControlsWithExtensionsInPanelOrder)
{
    TFileFilterOptionsDialog dialog;
    // The general list gives the panel its boxes in this order, TXT, CSV, LOG; the current list
    // ticks only CSV.
    dialog.FilterExtensionGeneral = "TXT,CSV,LOG";
    dialog.FilterExtensionCurrent = "CSV";
    dialog.FilterNameStr = "  lead";
    // Set while its box is hidden, so the final check shows that a hidden box's value comes back
    // unchanged.
    dialog.AddOnlyTextFiles = true; // its box stays hidden
    dialog.StrApplyFilterOnlyForFolderSearch = "only folders";
    dialog.StrApplyFilterAlsoForSingleFiles = "also single";
    const int32_t result = RunFilter(dialog, [](QDialog& form) {
        // at(0) throws when no panel was found, so the check below guards only against a null
        // entry.
        auto* panel = Find<TOptionsPanel>(form).at(0);
        ASSERT_NE(panel, nullptr);
        EXPECT_THAT(panel->GetCheckedOptions(), ElementsAre("CSV"));
        EXPECT_FALSE(WithCaption<TCheckBoxML>(form, "Only Text Files")->isVisibleTo(&form));
        // Ticking TXT while CSV is ticked gives "TXT,CSV": the panel's order, not the order of the
        // clicks.
        panel->Options()[0].CheckBox->setChecked(true);
        WithCaption<TCheckBoxML>(form, "Search Subfolders")->setChecked(false);
        WithCaption<TRadioButtonML>(form, "also single")->setChecked(true);
        WithCaption<TRadioButtonML>(form, "Never")->setChecked(true);
        Button(form, "OK")->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.FilterExtensionCurrent, "TXT,CSV");
    // The name filter keeps its leading spaces, unlike the extension text trimmed in the next
    // test.
    EXPECT_EQ(dialog.FilterNameStr, "  lead");
    EXPECT_TRUE(dialog.AddOnlyTextFiles);
    EXPECT_FALSE(dialog.SearchSubDirs);
    EXPECT_TRUE(dialog.ApplyFilterForSingleFiles);
    EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptNever);
}

TEST(FileFilterOptionsDialog, TheExtensionTextIsTrimmedAndEveryOtherCloseIsCancel)
{
    TFileFilterOptionsDialog dialog;
    dialog.FilterExtensionCurrent = "txt";
    // Cancel, Esc and the close button give 2; each still copies the controls back.
    const std::vector<std::function<void(QDialog&)>> closes = {
        [](QDialog& form) { Button(form, "Cancel")->click(); },
        [](QDialog& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](QDialog& form) { form.close(); },
    };
    for (const auto& close : closes) {
        const int32_t result = RunFilter(dialog, [&](QDialog& form) {
            // The second line edit of the form is the extension field. Its leading space and tab
            // and its trailing space, CR and LF are trimmed, but inner spaces stay, giving "txt ;
            // l og".
            form.findChildren<QLineEdit*>().at(1)->setText(" \ttxt ; l og \r\n");
            close(form);
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(dialog.FilterExtensionCurrent, "txt ; l og");
    }
    // The second Execute shows the form as it was closed.
    EXPECT_EQ(RunFilter(dialog, [](QDialog& form) { QTest::keyClick(&form, Qt::Key_Return); }), 1);
}

TEST(FileFilterOptionsDialog, Screenshots)
{
    ForEachScreenshotLanguage([](const TScreenshotLanguage& language, bool dark) {
        TFileFilterOptionsDialog dialog;
        // Arabic has a right-to-left direction, which mirrors the form; the OK/Cancel check below
        // relies on this.
        dialog.BidiMode = language.Direction;
        dialog.FilterExtensionGeneral = "TXT,CSV,LOG";
        dialog.FilterExtensionCurrent = "CSV";
        dialog.FilterNameStr = "report";
        dialog.ShowOptionOnlyTextFiles = true;
        // Every caption comes from the loaded language's table, so each shot shows that language
        // throughout.
        dialog.StrCaption = Spr(74);
        dialog.StrOk = Spr(149);
        dialog.StrCancel = Spr(157);
        dialog.StrName = Spr(195);
        dialog.StrMatchCase = Spr(86);
        dialog.StrInterpretAsRegex = Spr(89);
        dialog.StrFormat = Spr(246);
        dialog.StrOptionen = Spr(19);
        dialog.StrSearchSubDirs = Spr(264);
        dialog.StrIncludeHiddenFilesAndFolders = Spr(288);
        dialog.StrOnlyTextFiles = Spr(487);
        dialog.StrSettings = Spr(11);
        dialog.StrApplicationApply = Spr(59);
        dialog.StrApplyFilterOnlyForFolderSearch = Spr(289);
        dialog.StrApplyFilterAlsoForSingleFiles = Spr(290);
        dialog.StrUpdateN = Spr(27);
        dialog.StrUpdateFileListAfterFilterChange = Spr(78);
        dialog.StrAlways = Spr(154);
        dialog.StrNever = Spr(155);
        dialog.StrAsk = Spr(156);
        // "filteroptions_dark" for the dark shot, otherwise the language's suffix.
        const std::string name = std::string("filteroptions_") + (dark ? "dark" : language.Suffix);
        RunFilter(dialog, [&](QDialog& form) {
            // The dark palette is set on this form only, so nothing has to be restored after it.
            if (dark)
                form.setPalette(DarkPalette());
            auto* pages = form.findChild<QTabWidget*>();
            // Lets layout and palette changes settle before the grab.
            QApplication::processEvents();
            const QPixmap first = form.grab();
            pages->setCurrentIndex(1);
            QApplication::processEvents();
            const QPixmap second = form.grab();
            // Both pages side by side: twice the first page's width at its height, the second page
            // drawn from x = first.width().
            QImage both(first.width() * 2, first.height(), QImage::Format_RGB32);
            QPainter painter(&both);
            painter.drawPixmap(0, 0, first);
            painter.drawPixmap(first.width(), 0, second);
            painter.end();
            // mkpath creates the folder and its parents when they are missing; RS_BUILD_DIR is a
            // literal joined at compile time.
            QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
            EXPECT_TRUE(
                both.save(QStringLiteral(RS_BUILD_DIR "/screenshots/") + QString::fromStdString(name) + ".png"));
            if (language.Direction == Qt::RightToLeft) {
                // Mirrored: OK stands left of Cancel.
                EXPECT_LT(Button(form, Spr(149))->mapTo(&form, QPoint()).x(),
                    Button(form, Spr(157))->mapTo(&form, QPoint()).x());
            }
            // Ends the modal loop so that Execute returns.
            form.reject();
        });
    });
}

// name, ext, size, path shown in this order by default; status, date and the text columns offered.
void BuildColumns(TFileListViewCore& list)
{
    list.AllowColumnCustomization = true;
    // Clears first so the list holds just these nine columns, whose information indices 0–8 follow
    // the order they are added in.
    list.ClearItemsAndColumns();
    list.AddColumn(flvColName, true, 170);
    list.AddColumn(flvColExt, true, 75);
    list.AddColumn(flvColStatus, false, 160);
    list.AddColumn(flvColTextEncoding, true, 100);
    list.AddColumn(flvColTextLineBreakType, false, 95);
    list.AddColumn(flvColSize, true, 100);
    list.AddColumn(flvColDateModified, false, 100);
    list.AddColumn(flvColAttributeHidden, false, 100);
    list.AddColumn(flvColPath, true, 200);
    // The ranges rely on the order of the column types. Status gets an empty category, which the
    // dialog shows as an empty cell; any type outside the ranges falls to the last caption.
    list.ColumnCategoryCaptionFunc = [](TFileListViewColumnType type) {
        if (type >= flvColTextEncoding && type <= flvColTextWordCount)
            return Spr(484);
        if (type >= flvColDateModified && type <= flvColDateCreated)
            return Spr(91);
        if (type >= flvColAttributeHidden && type <= flvColAttributeLink)
            return Spr(276);
        if (type == flvColStatus)
            return std::string();
        return Spr(9);
    };
}

TFileListViewColumnVisInfoArray OrderOf(const TFileListViewCore& list)
{
    TFileListViewColumnVisInfoArray order;
    list.GetColumnOrder(order);
    return order;
}

TEST(FileListViewColumnsDialog, RowsMovedAndTickedComeBackInTheirNewOrder)
{
    TFileListViewCore list;
    BuildColumns(list);
    TFileListViewColumnsDialog dialog(list);
    dialog.SetColumns(OrderOf(list));
    // One row per added column, hidden ones included.
    ASSERT_EQ(dialog.Rows().size(), 9U);
    EXPECT_EQ(dialog.Rows()[2].Category, ""); // a column without category shows an empty cell
    EXPECT_EQ(dialog.Rows()[3].Category, "Text");
    const int32_t result = RunColumns(dialog, [](QDialog& form) {
        // Rows start in addition order: name 0, ext 1, status 2, encoding 3, line break 4, size 5.
        // Moving row 5 to 0 gives size, name, ext, …, so ext is now row 2 and ToggleChecked(2)
        // unticks it.
        TVirtualListView* view = Find<TVirtualListView>(form).at(0);
        // The size row (5) moves above the name row; the extension row is unticked.
        view->ClearRowSelection();
        view->SelectRow(5, true);
        view->MoveSelectedRows(0);
        view->ToggleChecked(2);
        Button(form, "OK")->click();
    });
    EXPECT_EQ(result, 1);
    TFileListViewColumnVisInfoArray columns;
    dialog.GetColumns(columns);
    ASSERT_EQ(columns.size(), 9U);
    const auto& infos = list.ColumnInfos();
    EXPECT_EQ(infos[size_t(columns[0].ColumnInfoIndex)].ColumnType, flvColSize);
    EXPECT_EQ(infos[size_t(columns[1].ColumnInfoIndex)].ColumnType, flvColName);
    EXPECT_EQ(infos[size_t(columns[2].ColumnInfoIndex)].ColumnType, flvColExt);
    EXPECT_FALSE(columns[2].Visible);
    // Applying the order makes the size column the first one shown.
    list.ApplyColumnOrder(true, false, columns);
    EXPECT_EQ(list.ListColumns().front().Caption, infos[size_t(columns[0].ColumnInfoIndex)].Caption);
}

TEST(FileListViewColumnsDialog, ResetShowsTheDefaultsAndOnlyOkKeepsThem)
{
    TFileListViewCore list;
    BuildColumns(list);
    TFileListViewColumnVisInfoArray changed = OrderOf(list);
    // Reversed and all visible, so the list differs from its defaults in both order and
    // visibility.
    std::reverse(changed.begin(), changed.end());
    for (auto& column : changed)
        column.Visible = true;
    list.ApplyColumnOrder(true, false, changed);
    TFileListViewColumnVisInfoArray defaults;
    // Taken after the change, for comparison once Reset and OK have been applied.
    list.GetDefaultColumnOrder(defaults);

    // Cancel runs before OK, because OK rewrites the list's order and a later Cancel could then no
    // longer show that it keeps the changed one.
    for (const bool ok : { false, true }) {
        // A fresh dialog each pass starts from the list's order at that moment.
        TFileListViewColumnsDialog dialog(list);
        dialog.SetColumns(OrderOf(list));
        const int32_t result = RunColumns(dialog, [&](QDialog& form) {
            dialog.ResetButton()->click();
            EXPECT_TRUE(form.isVisible()); // Reset keeps the dialog open
            Button(form, ok ? "OK" : "Cancel")->click();
        });
        EXPECT_EQ(result, ok ? 1 : 2);
        // The dialog's columns are read and applied only after OK; after Cancel the list keeps the
        // reversed order.
        if (result == 1) {
            TFileListViewColumnVisInfoArray columns;
            dialog.GetColumns(columns);
            list.ApplyColumnOrder(true, false, columns);
        }
        EXPECT_EQ(OrderOf(list), ok ? defaults : changed);
    }
}

} // namespace
