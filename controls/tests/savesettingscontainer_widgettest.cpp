// The storage panel: target paths in a temporary folder (previews create nothing, the flag creates
// nested folders, unusable folders give False), one date folder per run, the main window's
// settings section, the preset lists, the user's edits, the wheel that changes a box only once it has
// the focus, the language layer's placeholder translation, the right-to-left layout, and screenshots
// inside the collapsible panel.
#include "controls/SaveSettingsContainer.h"
#include "controls/SaveSettingsContainerSpr.h"

#include "config/KVLDocINI.h"
#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/RadioButtonML.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TypedBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <filesystem>

using namespace rs;
using namespace rs::testing;

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return ComposeDateTime(*TryEncodeDate(year, month, day), *TryEncodeTime(hour, minute, second, 0));
}

// The storage panel as the main window sets it up.
void ConfigureAsMainWindow(TSaveSettingsContainerSpr& panel)
{
    panel.SetValFolder("<keep>");
    panel.SetValName("%name%-1");
    panel.SetValFormat("<keep>");
    panel.SetStorageProfile(spTextDefFromFile);
    panel.SetCaptionFormatSpr(capFileExtension);
}

std::vector<std::string> Items(const QComboBox* box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

class StoragePanel : public ::testing::Test
{
protected:
    void SetUp() override { SetSprLanguage(kLanguageIdEN); }
    TTempFolder m_temp { "rs-storage" };
    std::string Temp() const { return m_temp.path().string(); }
};

} // namespace

TEST_F(StoragePanel, PreviewsCreateNothingAndTheFlagCreatesNestedFolders)
{
    TSaveSettingsContainer panel;
    panel.SetValFolder(Temp() + "/out/%yyyy%/%folder-1%");
    panel.SetValName("%name%");
    panel.SetValFormat("TXT - Text");
    panel.RunDateTime = At(2024, 3, 5, 14, 5, 9);
    const std::string source = Temp() + "/in/a.dat";
    // An entry of the format list gives its extension in lower case.
    const std::string expected = Temp() + "/out/2024/" + m_temp.path().filename().string() + "/a.txt";
    std::string target;
    EXPECT_TRUE(panel.GetOutputFileName(source, target, false));
    EXPECT_EQ(target, expected);
    EXPECT_FALSE(std::filesystem::exists(Temp() + "/out"));
    EXPECT_TRUE(panel.GetOutputFileName(source, target, true));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(expected).parent_path()));
    // With folder creation off the folder is not looked at.
    panel.CreateFolderIfNotExists = false;
    panel.SetValFolder(Temp() + "/elsewhere");
    EXPECT_TRUE(panel.GetOutputFileName(source, target, true));
    EXPECT_FALSE(std::filesystem::exists(Temp() + "/elsewhere"));
}

TEST_F(StoragePanel, UnusableFoldersGiveFalse)
{
    WriteBytes(m_temp.path() / "file.txt", "x");
    struct
    {
        std::string folder;
        bool preview;
    } const cases[] = {
        // A regular file where a folder must be.
        { Temp() + "/file.txt/sub", false },
        { Temp() + "/file.txt", false },
        // A folder that expands to nothing or to a relative path would land wherever the program runs.
        { "", true },
        { "%folder7%", true },
        { "relative/dir", true },
        { "relative/dir", false },
    };
    TSaveSettingsContainer panel;
    for (const auto& c : cases) {
        panel.SetValFolder(c.folder);
        std::string target;
        EXPECT_FALSE(panel.GetOutputFileName("/t/a.txt", target, !c.preview)) << c.folder << " -> " << target;
    }
    EXPECT_FALSE(std::filesystem::exists("relative"));
    // A value that would climb out of the chosen folder gives no target at all, and says why; in the
    // name it is part of a file's name, which stays in the folder.
    panel.SetValFolder(Temp() + "/%name%");
    std::string target = "old";
    EXPECT_FALSE(panel.GetOutputFileName("/t/...txt", target, false));
    EXPECT_EQ(target, "");
    EXPECT_EQ(panel.TargetNameError, "\"%name%\" gives \"..\", which names no folder of its own");
    panel.SetValFolder(Temp());
    EXPECT_TRUE(panel.GetOutputFileName("/t/...txt", target, false));
    EXPECT_EQ(target, Temp() + "/..-1.txt");
    EXPECT_EQ(panel.TargetNameError, "");
    panel.SetValFolder("%folder7%");
    EXPECT_FALSE(panel.GetOutputFileName("/t/a.txt", target, false));
    EXPECT_EQ(panel.TargetNameError, "the folder pattern gives no absolute path");
}

TEST_F(StoragePanel, OverwriteTargetIsTheSourceAndItsPreviewOnlyLooks)
{
    TSaveSettingsContainer panel;
    panel.SetOptOverwriteFile(true);
    EXPECT_TRUE(panel.OverwriteRadioButton()->isChecked());
    const std::string present = Temp() + "/a.txt";
    const std::string missing = Temp() + "/gone/a.txt";
    std::string target;
    EXPECT_TRUE(panel.GetOutputFileName(present, target, false));
    EXPECT_EQ(target, present);
    EXPECT_FALSE(panel.GetOutputFileName(missing, target, false));
    EXPECT_EQ(target, missing);
    EXPECT_FALSE(std::filesystem::exists(Temp() + "/gone"));
    // Hidden, the overwrite choice left checked is ignored and new names are formed.
    panel.SetShowOverwriteFile(false);
    EXPECT_TRUE(panel.GetOutputFileName(present, target, false));
    EXPECT_EQ(target, Temp() + "/a-1.txt");
}

TEST_F(StoragePanel, FormatReachesTheCreatorAsItsFirstWord)
{
    TSaveSettingsContainer panel;
    panel.SetValFolder("/out");
    panel.SetValName("%0num%");
    panel.FileInfoFileCount = 120;
    panel.FileInfoFileNumber = 7;
    std::string target;
    panel.SetValFormat("PNG - Portable Network Graphics");
    EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
    EXPECT_EQ(target, "/out/007.png");
    // A typed extension is used exactly as typed.
    panel.SetValFormat("  TXT \t");
    EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
    EXPECT_EQ(target, "/out/007.TXT");
    // An extension typed with its dot gets one dot.
    const std::pair<const char*, const char*> dotted[]
        = { { ".md", "/out/007.md" }, { " .Md ", "/out/007.Md" }, { ".%ext%", "/out/007.txt" } };
    for (const auto& [typed, expected] : dotted) {
        panel.SetValFormat(typed);
        EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
        EXPECT_EQ(target, expected) << typed;
    }
    // A kept extension keeps the source's letter case: lower-cased it would name another file.
    panel.SetValFormat("<keep>");
    panel.SetValName("<keep>");
    EXPECT_TRUE(panel.GetOutputFileName("/t/Notes.TxT", target, false));
    EXPECT_EQ(target, "/out/Notes.TxT");
    // So does a kept empty extension its dot: "x." made "x" would be another file.
    EXPECT_TRUE(panel.GetOutputFileName("/t/x.", target, false));
    EXPECT_EQ(target, "/out/x.");
    panel.SetValFolder("<keep>");
    EXPECT_TRUE(panel.GetOutputFileName("/t/x..", target, false));
    EXPECT_EQ(target, "/t/x..");
}

TEST_F(StoragePanel, ClockPassingMidnightMidRunStillYieldsOneDateFolder)
{
    TSaveSettingsContainer panel;
    // Each reading of the clock is one second later, from 23:59:58 on.
    int readings = 0;
    panel.Clock = [&] { return At(2024, 3, 5, 23, 59, 58) + (readings++) / 86400.0; };
    panel.SetValFolder("/out/%yyyy%-%mm%-%dd%");
    panel.SetValName("%num%-%ss%");
    panel.FileInfoFileCount = 3;
    // A run reads the clock once at its start.
    panel.RunDateTime = panel.Clock();
    std::vector<std::string> targets;
    for (int number = 1; number <= 3; ++number) {
        panel.FileInfoFileNumber = number;
        std::string target;
        EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
        targets.push_back(target);
    }
    EXPECT_EQ(targets,
        (std::vector<std::string> {
            "/out/2024-03-05/1-58.txt", "/out/2024-03-05/2-58.txt", "/out/2024-03-05/3-58.txt" }));
    // Without a run time a preview shows the moment it is asked.
    panel.RunDateTime.reset();
    std::string target;
    EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
    EXPECT_EQ(target, "/out/2024-03-05/3-59.txt");
    EXPECT_TRUE(panel.GetOutputFileName("/t/a.txt", target, false));
    EXPECT_EQ(target, "/out/2024-03-06/3-00.txt");
}

TEST_F(StoragePanel, MainWindowSettingsAreWrittenAndReadBack)
{
    TSaveSettingsContainerSpr panel;
    ConfigureAsMainWindow(panel);
    TDocINI ini;
    panel.SaveToINI(ini, "storage");
    EXPECT_EQ(ini.ReadString("storage", "folder", "?"), "<keep>");
    EXPECT_EQ(ini.ReadString("storage", "name", "?"), "%name%-1");
    EXPECT_EQ(ini.ReadString("storage", "format", "?"), "<keep>");
    EXPECT_EQ(ini.ReadString("storage", "overwrite_file", "?"), "0");
    EXPECT_EQ(ini.ReadString("storage", "delete_original_file", "?"), "0");
    EXPECT_EQ(ini.ReadString("storage", "open_file_after_creating", "?"), "0");

    ini.WriteString("storage", "folder", "%folder%/new");
    ini.WriteString("storage", "name", "%num%");
    ini.WriteString("storage", "format", "TXT");
    ini.WriteString("storage", "overwrite_file", "1");
    ini.WriteString("storage", "delete_original_file", "yes");
    ini.WriteString("storage", "open_file_after_creating", "1");
    TSaveSettingsContainerSpr other;
    ConfigureAsMainWindow(other);
    other.SetOptDeleteOriginalFile(true);
    other.LoadFromINI(ini, "storage");
    EXPECT_EQ(other.ValFolder(), "%folder%/new");
    EXPECT_EQ(other.ValName(), "%num%");
    EXPECT_EQ(other.ValFormat(), "TXT");
    EXPECT_EQ(other.NameComboBox()->currentText(), "%num%");
    EXPECT_TRUE(other.OptOverwriteFile());
    EXPECT_TRUE(other.OverwriteRadioButton()->isChecked());
    // Any text but "1" is False.
    EXPECT_FALSE(other.OptDeleteOriginalFile());
    EXPECT_TRUE(other.OptOpenFileAfterCreating());
    EXPECT_TRUE(other.OpenFileAfterCreatingCheckBox()->isChecked());
    other.ResetToDefaults();
    EXPECT_FALSE(other.OptOverwriteFile());
    EXPECT_FALSE(other.OptOpenFileAfterCreating());
    EXPECT_EQ(other.ValName(), "%num%");
}

TEST_F(StoragePanel, HiddenOptionsAreNeitherWrittenNorRead)
{
    TSaveSettingsContainer panel;
    panel.SetShowDeleteOriginalFile(false);
    panel.SetShowOpenFileAfterCreating(false);
    TDocINI ini;
    panel.SaveToINI(ini, "storage");
    std::string text;
    EXPECT_TRUE(ini.TryReadString("storage", "overwrite_file", text));
    EXPECT_FALSE(ini.TryReadString("storage", "delete_original_file", text));
    EXPECT_FALSE(ini.TryReadString("storage", "open_file_after_creating", text));
    ini.WriteString("storage", "open_file_after_creating", "1");
    panel.LoadFromINI(ini, "storage");
    EXPECT_FALSE(panel.OptOpenFileAfterCreating());
    EXPECT_TRUE(panel.DeleteOriginalFileCheckBox()->isHidden());
}

TEST_F(StoragePanel, ProfilesFillTheListsAndKeepTheValues)
{
    TSaveSettingsContainerSpr panel;
    ConfigureAsMainWindow(panel);
    EXPECT_EQ(Items(panel.FolderComboBox()),
        (std::vector<std::string> { "<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%dd%" }));
    EXPECT_EQ(Items(panel.NameComboBox()),
        (std::vector<std::string> { "<keep>", "%name%-1", "%name%", "%num%", "%0num%-%abs%", "%folder1%-%num%",
            "%yyyy%-%mm%-%dd%", "%hh%-%ii%-%ss%" }));
    EXPECT_EQ(panel.NameComboBox()->currentIndex(), 1);
    EXPECT_EQ(Items(panel.FormatComboBox()), (std::vector<std::string> { "<keep>", "TXT", "DAT" }));
    EXPECT_TRUE(panel.AllowCustomFormat());

    TSaveSettingsContainer images;
    images.SetValName("%num%");
    images.SetStorageProfile(spImgAllNew);
    EXPECT_FALSE(images.AllowCustomFormat());
    EXPECT_FALSE(images.FormatComboBox()->isEditable());
    EXPECT_EQ(images.FolderComboBox()->count(), 0);
    EXPECT_EQ(images.FormatComboBox()->count(), 29);
    EXPECT_EQ(images.FormatComboBox()->maxVisibleItems(), 25);
    // The box shows the pattern in use, not the first preset.
    EXPECT_EQ(images.ValName(), "%num%");
    EXPECT_EQ(images.NameComboBox()->currentText(), "%num%");
    images.SetValFormat("TGA");
    EXPECT_EQ(images.FormatComboBox()->currentText(), "TGA - TrueVision Targa Image");
}

TEST_F(StoragePanel, UserEditsReachTheValuesAndRaiseOnChange)
{
    TSaveSettingsContainer panel;
    panel.SetStorageProfile(spImgAllFromFile);
    int changes = 0;
    panel.OnChange = [&](QWidget* sender) {
        EXPECT_EQ(sender, &panel);
        ++changes;
    };
    // The setters raise nothing.
    panel.SetValName("x");
    panel.SetOptOverwriteFile(true);
    panel.SetOptOverwriteFile(false);
    panel.SetOptDeleteOriginalFile(true);
    EXPECT_EQ(changes, 0);

    // Picking an image format keeps its key word.
    emit panel.FormatComboBox()->activated(2);
    EXPECT_EQ(panel.ValFormat(), "PNG");
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(panel.NameComboBox()->lineEdit(), "-2");
    EXPECT_EQ(panel.ValName(), "x-2");
    EXPECT_EQ(changes, 3);
    QTest::mouseClick(panel.OverwriteRadioButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.OptOverwriteFile());
    QTest::mouseClick(panel.OpenFileAfterCreatingCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(panel.OptOpenFileAfterCreating());
    EXPECT_EQ(changes, 5);
}

TEST_F(StoragePanel, TheWheelChangesABoxOnlyOnceTheUserHasPutTheFocusIntoIt)
{
    TSaveSettingsContainerSpr panel;
    ConfigureAsMainWindow(panel);
    panel.resize(260, 250);
    panel.show();
    panel.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(panel.isActiveWindow());
    int changes = 0;
    panel.OnChange = [&](QWidget*) { ++changes; };
    // A real turn of the wheel over a box, as the window system delivers it: Qt would hand the box
    // the focus on the way, had the box asked for it by wheel. Straight to the application, as
    // sendEvent() would mark the event as the program's own.
    const auto turn = [](QComboBox* box) {
        const QPoint at = box->rect().center();
        QWheelEvent down(at, box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&down);
        qApp->notify(box, &down);
    };
    for (QComboBox* box : { panel.FolderComboBox(), panel.NameComboBox(), panel.FormatComboBox() }) {
        turn(box);
        turn(box);
        EXPECT_FALSE(box->hasFocus());
        // Every box takes the focus by click or Tab only.
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(panel.ValFolder(), "<keep>");
    EXPECT_EQ(panel.ValName(), "%name%-1");
    EXPECT_EQ(panel.ValFormat(), "<keep>");
    EXPECT_EQ(changes, 0);

    // Once the user has put the focus into a box, the wheel is the user's choice there.
    panel.FormatComboBox()->setFocus();
    ASSERT_TRUE(panel.FormatComboBox()->hasFocus());
    turn(panel.FormatComboBox());
    EXPECT_EQ(panel.ValFormat(), "TXT");
    EXPECT_EQ(changes, 1);
}

TEST_F(StoragePanel, SetValuesFromFileNameFollowsItsTable)
{
    struct
    {
        std::string path;
        bool result;
        std::string folder;
        std::string name;
        std::string format;
    } const cases[] = {
        { "/out/result.txt", true, "/out", "result", "txt" },
        { "result.txt", true, "<keep>", "result", "txt" },
        { "/out/archive.tar.gz", true, "/out", "archive.tar", "gz" },
        { "/out/README", false, "<keep>", "%name%-1", "<keep>" },
        // An empty extension after a dot is none: "/out/b." would be written as "/out/b".
        { "/out/b.", false, "<keep>", "%name%-1", "<keep>" },
        { "b.", false, "<keep>", "%name%-1", "<keep>" },
        { "/out/x..txt", true, "/out", "x.", "txt" },
        { "/a.b/README", false, "<keep>", "%name%-1", "<keep>" },
        { "", false, "<keep>", "%name%-1", "<keep>" },
    };
    for (const auto& c : cases) {
        TSaveSettingsContainer panel;
        EXPECT_EQ(panel.SetValuesFromFileName(c.path), c.result) << c.path;
        EXPECT_EQ(panel.ValFolder(), c.folder) << c.path;
        EXPECT_EQ(panel.ValName(), c.name) << c.path;
        EXPECT_EQ(panel.ValFormat(), c.format) << c.path;
    }
}

TEST(TranslatePlaceholders, RoundTripsBetweenEnglishAndEachLanguage)
{
    struct
    {
        const char* english;
        LanguageId language;
        const char* translated;
    } const cases[] = {
        { "%folder%/new", kLanguageIdDE, "%ordner%/neu" },
        { "%folder%/new", kLanguageIdES, "%carpeta%/nuevo" },
        { "%folder%/new", kLanguageIdFR, "%dossier%/nouveau" },
        { "%folder%/%yyyy%-%mm%-%dd%", kLanguageIdDE, "%ordner%/%jjjj%-%mm%-%tt%" },
        { "%folder%/%yyyy%-%mm%-%dd%", kLanguageIdES, "%carpeta%/%yyyy%-%mm%-%dd%" },
        { "%folder1%-%num% %yy% %d%", kLanguageIdDE, "%ordner1%-%num% %jj% %t%" },
        { "%folder-2%", kLanguageIdFR, "%dossier-2%" },
        { "<keep>", kLanguageIdDE, "<beibehalten>" },
        { "<keep>", kLanguageIdES, "<preservar>" },
        { "<keep>", kLanguageIdFR, "<conserver>" },
        { "plain", kLanguageIdDE, "plain" },
        { "", kLanguageIdDE, "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslatePlaceholders(c.english, c.language), c.translated) << c.english;
        EXPECT_EQ(TranslatePlaceholders(c.translated, kLanguageIdEN), c.english) << c.translated;
    }
    // The preset's %tt% is the day: English shows it as %dd%.
    EXPECT_EQ(TranslatePlaceholders("%folder%/%yyyy%-%mm%-%tt%", kLanguageIdEN), "%folder%/%yyyy%-%mm%-%dd%");
    EXPECT_EQ(TranslatePlaceholders("%folder%/%yyyy%-%mm%-%tt%", kLanguageIdAR), "%folder%/%yyyy%-%mm%-%dd%");
}

TEST_F(StoragePanel, SetLanguageTranslatesTheListsAndKeepsTheSelection)
{
    TSaveSettingsContainerSpr panel;
    ConfigureAsMainWindow(panel);
    panel.FolderComboBox()->setCurrentIndex(1);
    panel.SetLanguage(kLanguageIdDE);
    EXPECT_EQ(Items(panel.FolderComboBox()),
        (std::vector<std::string> { "<beibehalten>", "%ordner%/neu", "%ordner%/%jjjj%-%mm%-%tt%" }));
    EXPECT_EQ(panel.FolderComboBox()->currentIndex(), 1);
    EXPECT_EQ(panel.FolderComboBox()->currentText(), "%ordner%/neu");
    panel.SetLanguage(kLanguageIdEN);
    EXPECT_EQ(Items(panel.FolderComboBox()),
        (std::vector<std::string> { "<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%dd%" }));
    // The captions come from the table; the short extension word stands in for a long one.
    EXPECT_EQ(panel.CaptionFolder(), Spr(205) + ":");
    EXPECT_EQ(panel.CaptionFormat(), (Spr(249).size() > 17 ? Spr(250) : Spr(249)) + ":");
    EXPECT_EQ(panel.SaveAsNewRadioButton()->Caption(), Spr(430) + ":");
    EXPECT_EQ(panel.DeleteOriginalFileCheckBox()->Caption(), Spr(432));
}

TEST_F(StoragePanel, BrowsePicksAFolderThroughTheDialogService)
{
    class TAnswerer : public TDialogService
    {
    public:
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Requests.push_back(request);
            TDialogAnswer answer;
            answer.ModalResult = Answer.empty() ? mrCancel : mrOK;
            answer.Text = Answer;
            return answer;
        }
        std::vector<TDialogRequest> Requests;
        std::string Answer;
    } answerer;
    const TScopedDialogService scope(answerer);
    TSaveSettingsContainerSpr panel;
    panel.SetValFolder(Temp());
    int changes = 0;
    panel.OnChange = [&](QWidget*) { ++changes; };
    // Cancelled: nothing changes.
    panel.BrowseButton()->click();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Kind, dkSelectFolder);
    EXPECT_EQ(answerer.Requests[0].DefaultText, Temp());
    EXPECT_EQ(panel.ValFolder(), Temp());
    answerer.Answer = "~/x";
    panel.BrowseButton()->click();
    EXPECT_EQ(panel.ValFolder(), Temp());
    answerer.Answer = "/chosen";
    panel.BrowseButton()->click();
    EXPECT_EQ(panel.ValFolder(), "/chosen");
    EXPECT_EQ(panel.FolderComboBox()->currentText(), "/chosen");
    EXPECT_EQ(changes, 1);
}

TEST_F(StoragePanel, RightToLeftPutsTheCaptionsRightAndTheBrowseButtonLeft)
{
    THost host(320, 260);
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new TSaveSettingsContainerSpr(&host);
    layout->addWidget(panel);
    host.show();
    QApplication::processEvents();
    EXPECT_LT(panel->FolderLabel()->x(), panel->FolderComboBox()->x());
    const int indent = panel->fontMetrics().horizontalAdvance("wo");
    EXPECT_EQ(panel->FolderLabel()->parentWidget()->layout()->contentsMargins().left(), indent);
    host.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_GT(panel->FolderLabel()->x(), panel->FolderComboBox()->x());
    EXPECT_LT(panel->BrowseButton()->x(), panel->FolderComboBox()->x());
    EXPECT_EQ(panel->FolderLabel()->parentWidget()->layout()->contentsMargins().right(), indent);
    // The three captions are equally wide, so the boxes line up.
    EXPECT_EQ(panel->FolderLabel()->width(), panel->FormatLabel()->width());
}

// In a right-to-left panel a folder reads as it is written: its leading "/" at the left, an Arabic
// part between its Latin parts, its closing "/" at the right. A folder holding a direction override
// keeps the override in the box, which edits the value itself, and shows it written out in its tip.
TEST_F(StoragePanel, FoldersReadAsWrittenInARightToLeftPanel)
{
    THost host(520, 260);
    host.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new TSaveSettingsContainerSpr(&host);
    layout->addWidget(panel);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const std::string folder :
        { "/data/rtl/abc_123_\u0639\u0631\u0628\u064a/out/", "/data/%name%/\u05e9\u05dc\u05d5\u05dd/" }) {
        panel->SetValFolder(folder);
        QApplication::processEvents();
        QLineEdit* editor = panel->FolderComboBox()->lineEdit();
        EXPECT_EQ(editor->text().toStdString(), folder);
        TTextRecorder recorder(editor->width(), editor->height());
        editor->render(&recorder);
        EXPECT_EQ(recorder.VisualText(QRectF(editor->rect())),
            TTextRecorder::AsWritten(QString::fromStdString(folder), editor->font()))
            << folder;
        EXPECT_TRUE(panel->FolderComboBox()->toolTip().isEmpty());
    }
    const std::string turned = "/data/bidi\u202Etxt.exe/";
    panel->SetValFolder(turned);
    EXPECT_EQ(panel->FolderComboBox()->currentText().toStdString(), turned);
    EXPECT_EQ(panel->FolderComboBox()->toolTip(), QStringLiteral("\u2066/data/bidi\\xe2\\x80\\xaetxt.exe/\u2069"));
    // The box shows it written out, reading as written, while the user is elsewhere and with the
    // focus too, until the user types; what is typed shows bare.
    QLineEdit* folderEditor = panel->FolderComboBox()->lineEdit();
    EXPECT_EQ(IdleWrittenOutText(*folderEditor), QString::fromStdString(ShownName(turned)));
    TTextRecorder idle(folderEditor->width(), folderEditor->height());
    folderEditor->render(&idle);
    EXPECT_EQ(idle.VisualText(QRectF(folderEditor->rect())),
        TTextRecorder::AsWritten(QString::fromStdString(EscapeControlCharacters(turned)), folderEditor->font()));
    QApplication::setActiveWindow(&host);
    panel->FolderComboBox()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return folderEditor->hasFocus(); }));
    EXPECT_EQ(IdleWrittenOutText(*folderEditor), QString::fromStdString(ShownName(turned)));
    EXPECT_EQ(folderEditor->text().toStdString(), turned);
    folderEditor->end(false);
    QTest::keyClicks(folderEditor, QStringLiteral("x"));
    EXPECT_EQ(IdleWrittenOutText(*folderEditor), QString());
    EXPECT_EQ(panel->ValFolder(), turned + "x");
    // What the user types shows the same way, and the value stays what was typed.
    panel->NameComboBox()->lineEdit()->setFocus();
    panel->NameComboBox()->lineEdit()->clear();
    for (const QChar c : QStringLiteral("a\u202Eb")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(panel->NameComboBox()->lineEdit(), &key);
    }
    EXPECT_EQ(panel->ValName(), "a\u202Eb");
    EXPECT_EQ(panel->NameComboBox()->toolTip(), QStringLiteral("\u2066a\\xe2\\x80\\xaeb\u2069"));
}

// The panel as the main window shows it, in a window of the direction, turned to it after it was
// shown when asked (the language is switched while the window is open), with a custom format.
struct TShownPanel
{
    explicit TShownPanel(Qt::LayoutDirection direction, bool turnedLater)
        : Host(520, 260)
    {
        if (!turnedLater)
            Host.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&Host);
        Panel = new TSaveSettingsContainerSpr(&Host);
        ConfigureAsMainWindow(*Panel);
        Panel->SetAllowCustomFormat(true);
        Panel->SetLanguage(direction == Qt::RightToLeft ? kLanguageIdAR : kLanguageIdEN);
        layout->addWidget(Panel);
        Host.show();
        if (turnedLater)
            Host.setLayoutDirection(direction);
        QApplication::setActiveWindow(&Host);
    }
    THost Host;
    TSaveSettingsContainerSpr* Panel;
};

// The panel's boxes keep exactly what is typed: a beginning of an entry of their lists is not
// completed to the entry ("%name%" typed is no "%name%-1"), in either direction.
TEST_F(StoragePanel, EveryBoxKeepsWhatIsTypedInEitherDirection)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        TShownPanel shown(direction, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Host));
        TSaveSettingsContainerSpr& panel = *shown.Panel;
        for (QComboBox* box : { panel.FolderComboBox(), panel.NameComboBox(), panel.FormatComboBox() }) {
            ASSERT_TRUE(box->isEditable());
            ASSERT_GT(box->count(), 0);
            for (const QString& typed : TypedBeginnings(*box))
                EXPECT_EQ(TypeAndLeave(*box, typed).toStdString(), typed.toStdString());
        }
        // What is typed is the value the panel converts with.
        EXPECT_EQ(TypeAndLeave(*panel.NameComboBox(), QStringLiteral("%name%")).toStdString(), "%name%");
        EXPECT_EQ(panel.ValName(), "%name%");
        EXPECT_EQ(TypeAndLeave(*panel.FolderComboBox(), QStringLiteral("%folder%")).toStdString(), "%folder%");
        EXPECT_EQ(panel.ValFolder(), "%folder%");
    }
    SetSprLanguage(kLanguageIdEN);
}

// A folder whose name holds bytes that are no UTF-8 is shown written out byte for byte, as the folder
// dialog shows it, and stays that folder when the user types in the box or switches the language.
TEST_F(StoragePanel, FolderBytesThatAreNoUtf8SurviveTheBoxAndTheLanguage)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        TShownPanel shown(direction, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Host));
        TSaveSettingsContainerSpr& panel = *shown.Panel;
        const std::string folder = "/data/a\xff/%folder%/";
        panel.SetValFolder(folder);
        panel.SetValName("n\xfe");
        QLineEdit* editor = panel.FolderComboBox()->lineEdit();
        EXPECT_EQ(IdleWrittenOutText(*editor).toStdString(), ShownName(folder));
        EXPECT_NE(IdleWrittenOutText(*editor).toStdString().find("a\\xff"), std::string::npos);
        EXPECT_EQ(IdleWrittenOutText(*panel.NameComboBox()->lineEdit()).toStdString(), ShownName("n\xfe"));
        panel.FolderComboBox()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "x");
        EXPECT_EQ(panel.ValFolder(), folder + "x");
        panel.SetLanguage(kLanguageIdDE);
        EXPECT_EQ(panel.ValFolder(), folder + "x");
        EXPECT_EQ(NameBytesFromQString(panel.FolderComboBox()->currentText()), "/data/a\xff/%ordner%/x");
        EXPECT_EQ(panel.ValName(), "n\xfe");
    }
    SetSprLanguage(kLanguageIdEN);
}

// A value stays where it is when the user goes into its box: a left-to-right value is at the left
// of every box of the panel, idle and edited, in a right-to-left window too (built so, or turned
// while shown); a value that begins with an Arabic letter is at the right, idle and edited.
TEST_F(StoragePanel, ValuesAlignAlikeIdleAndEdited)
{
    struct TCase
    {
        const char* folder;
        const char* name;
        bool leftToRight;
    };
    const TCase cases[] = {
        { "/data/out/", "%name%-1", true },
        { "/data/bidi\u202Etxt.exe/", "%name%\u200B-1", true },
        { "\u0645\u062C\u0644\u062F/out/", "\u0645\u0644\u0641_%name%", false },
    };
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft })
        for (const bool turnedLater : { false, true }) {
            TShownPanel shown(direction, turnedLater);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Host));
            TSaveSettingsContainerSpr& panel = *shown.Panel;
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(direction == Qt::LeftToRight ? "ltr " : "rtl ")
                    + (turnedLater ? "turned " : "built ") + c.folder);
                panel.SetValFolder(c.folder);
                panel.SetValName(c.name);
                for (QComboBox* box : { panel.FolderComboBox(), panel.NameComboBox(), panel.FormatComboBox() }) {
                    QLineEdit* editor = box->lineEdit();
                    const auto edges = [&] {
                        QApplication::processEvents();
                        TTextRecorder recorder(editor->width(), editor->height());
                        editor->render(&recorder);
                        const std::vector<TDrawnRun> runs = recorder.RunsIn(QRectF(editor->rect()));
                        qreal left = editor->width();
                        qreal right = 0;
                        for (const TDrawnRun& run : runs) {
                            left = std::min(left, run.Box.left());
                            right = std::max(right, run.Box.right());
                        }
                        return std::pair<qreal, qreal>(left, right);
                    };
                    shown.Host.setFocus();
                    ASSERT_FALSE(editor->hasFocus());
                    const auto [idleLeft, idleRight] = edges();
                    box->setFocus();
                    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
                    const auto [editedLeft, editedRight] = edges();
                    const bool leftToRight = c.leftToRight || box == panel.FormatComboBox();
                    if (leftToRight) {
                        EXPECT_NEAR(idleLeft, editedLeft, 1.0) << box->currentText().toStdString();
                        EXPECT_LT(idleLeft, 8.0) << box->currentText().toStdString();
                    } else {
                        // The box keeps a little more room at the right for its cursor while edited.
                        EXPECT_NEAR(idleRight, editedRight, 4.0) << box->currentText().toStdString();
                        EXPECT_GT(idleRight, editor->width() - 8.0) << box->currentText().toStdString();
                    }
                }
            }
        }
    SetSprLanguage(kLanguageIdEN);
}

TEST_F(StoragePanel, ScreenshotsOfAFolderWrittenOut)
{
    ScreenshotsInEachLanguage("storagepanel_written_out", 360, 130, [](QWidget& host, LanguageId language) {
        auto* layout = new QVBoxLayout(&host);
        auto* panel = new TSaveSettingsContainerSpr(&host);
        ConfigureAsMainWindow(*panel);
        panel->SetLanguage(language);
        panel->SetValFolder("/data/\u0645\u062C\u0644\u062F_folder\u202Eabc/new\nline/");
        panel->SetValName("%name%\u200B\t-1");
        layout->addWidget(panel);
    });
}

TEST_F(StoragePanel, ScreenshotsOpenAndClosedInEachLanguage)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        SetSprLanguage(language.Language);
        THost host(300, 330);
        host.setLayoutDirection(language.Direction);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* collapsible = new TCollapsiblePanel(&host);
        collapsible->SetCaption(Spr(185));
        collapsible->SetCaptionBold(true);
        collapsible->SetCaptionBorderSpacingLeft(7);
        collapsible->SetCaptionBorderSpacingRight(10);
        collapsible->SetCaptionBorderSpacingTop(5);
        collapsible->SetCaptionBorderSpacingBottom(0);
        auto* tabLayout = new QVBoxLayout(collapsible->Tab());
        // Border spacing left 7, top 5, right 10 (leading side first).
        tabLayout->setContentsMargins(
            language.Direction == Qt::RightToLeft ? 10 : 7, 5, language.Direction == Qt::RightToLeft ? 7 : 10, 0);
        auto* panel = new TSaveSettingsContainerSpr(collapsible->Tab());
        ConfigureAsMainWindow(*panel);
        panel->SetLanguage(language.Language);
        tabLayout->addWidget(panel);
        layout->addStretch(1);
        layout->addWidget(collapsible);
        host.show();
        SaveScreenshot(host, std::string("storagepanel_open_") + language.Suffix);
        // Nothing of the panel is cut: the host is tall enough for all of it.
        EXPECT_GE(host.height(), collapsible->sizeHint().height()) << language.Suffix;
        collapsible->SetOpen(false);
        SaveScreenshot(host, std::string("storagepanel_closed_") + language.Suffix);
        if (language.Language == kLanguageIdEN) {
            // Every text and figure follows the palette on a dark theme too.
            collapsible->SetOpen(true);
            host.setPalette(DarkPalette());
            SaveScreenshot(host, "storagepanel_open_dark");
        }
    }
    SetSprLanguage(kLanguageIdEN);
}
