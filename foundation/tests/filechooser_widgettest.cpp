// The file chooser shown for real under the offscreen platform, in both reading directions, over a
// folder whose names carry a direction override, a line feed, a tab and an invisible space: what its
// views, "Look in" box, side bar, completion list and file-name box draw, that the paths it returns
// are the bare ones, and that its questions name a file written out. Also the delegate and the boxes
// drawn written out on their own.
#include "foundation/KVLFileChooser.h"

#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TypedBoxes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rs;

namespace {

const std::string kOverride = "bidi\u202Etxt.exe";
const std::string kLineFeed = "new\nline.txt";
const std::string kInvisible = "zero\u200Bwidth\ttab.txt";
const std::string kFolderName = "look\u202Ein_\u0645\u062C\u0644\u062F";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Characters that steer or break what is drawn after them, and must never reach the screen raw.
bool HasRawSteering(const QString& text)
{
    for (const QChar c : text)
        if (c == QChar(0x202E) || c == QChar(0x200B) || c == u'\n' || c == u'\t')
            return true;
    return false;
}

struct TNamesFolder
{
    rs::testing::TTempFolder temp;
    std::string folder = temp / kFolderName;
    TNamesFolder()
    {
        std::filesystem::create_directory(folder);
        for (const std::string& name : { kOverride, kLineFeed, kInvisible })
            rs::testing::WriteBytes(folder + "/" + name, "text\n");
    }
    [[nodiscard]] QString Path(const std::string& name) const { return Q(folder + "/" + name); }
};

template <class T> T* Child(QWidget& parent, const char* name)
{
    auto* child = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The views show the toolkit's file system model through the chooser's own model, which adds the
// names that are no UTF-8.
QAbstractProxyModel* ViewModelOf(TFileChooser& chooser)
{
    auto* list = chooser.findChild<QListView*>(QStringLiteral("listView"));
    return list ? qobject_cast<QAbstractProxyModel*>(list->model()) : nullptr;
}

QFileSystemModel* ModelOf(TFileChooser& chooser)
{
    QAbstractProxyModel* view = ViewModelOf(chooser);
    return view ? qobject_cast<QFileSystemModel*>(view->sourceModel()) : nullptr;
}

// The views' index of a path the toolkit's model lists.
QModelIndex ViewIndex(TFileChooser& chooser, const QString& path)
{
    QAbstractProxyModel* view = ViewModelOf(chooser);
    return view ? view->mapFromSource(ModelOf(chooser)->index(path)) : QModelIndex();
}

// Shows the chooser and waits until its model has read the three names of the folder: it fills its rows from a
// thread of its own.
bool ShowAndWaitForTheNames(TFileChooser& chooser, const TNamesFolder& f)
{
    chooser.show();
    QFileSystemModel* model = ModelOf(chooser);
    const QString folder = Q(f.folder);
    return model && QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) == 3; }, 10000);
}

QString DrawnText(QAbstractItemView& view, const QModelIndex& index)
{
    auto* delegate = dynamic_cast<TShownNameDelegate*>(view.itemDelegateForIndex(index));
    return delegate ? delegate->ShownText(index) : QStringLiteral("<no written-out delegate>");
}

class TRecordingService : public TDialogService
{
public:
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        Requests.push_back(request);
        TDialogAnswer answer;
        answer.ModalResult = Answer;
        return answer;
    }
    int32_t Answer = mrNo;
    std::vector<TDialogRequest> Requests;
};

TEST(ShownNameDelegate, DrawsNamesWrittenOutFromTextOrBytesAndLeavesOtherValues)
{
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 0), Q(kOverride));
    model.setData(model.index(0, 1), QByteArray("bytes\xFF\xE2\x80\xAE", 9), Qt::UserRole);
    model.setData(model.index(0, 1), QStringLiteral("replaced"));
    model.setData(model.index(0, 2), 1234);
    const TShownNameDelegate names(nullptr, snkName, Qt::UserRole);
    const TShownNameDelegate writtenOut(nullptr, snkWrittenOut);
    EXPECT_EQ(names.ShownText(model.index(0, 0)), Q(ShownName(kOverride)));
    EXPECT_EQ(names.ShownText(model.index(0, 1)), Q(ShownName(std::string("bytes\xFF\xE2\x80\xAE", 9))));
    EXPECT_TRUE(names.ShownText(model.index(0, 1)).contains(QStringLiteral("\\xff"), Qt::CaseInsensitive));
    EXPECT_EQ(names.ShownText(model.index(0, 2)), QLocale().toString(1234));
    EXPECT_EQ(
        writtenOut.ShownText(model.index(0, 0)), QChar(0x2068) + Q(EscapeControlCharacters(kOverride)) + QChar(0x2069));
    const TShownNameDelegate ownDirection(nullptr, snkOwnDirection);
    EXPECT_EQ(ownDirection.ShownText(model.index(0, 1)), QChar(0x2068) + QStringLiteral("replaced") + QChar(0x2069));
    // The bare text stays in the model, for editing and finding.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), Q(kOverride));
}

// A name cut at its cell's width shows whole in its tip, in lines within the screen, each a
// left-to-right isolate; an item with a tip of its own keeps it.
TEST(ShownNameDelegate, ACutNameShowsWholeInItsTip)
{
    const std::string longName = std::string(200, 'n') + "\u202Etxt.exe";
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), Q(longName));
    model.setData(model.index(1, 0), Q(longName));
    model.setData(model.index(1, 0), QStringLiteral("own tip"), Qt::ToolTipRole);
    QTreeView view;
    view.setModel(&model);
    view.setItemDelegate(new TShownNameDelegate(&view));
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto tipAt = [&](int row) {
        QToolTip::showText(QPoint(), QString());
        const QPoint point = view.visualRect(model.index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QStringList lines = tipAt(0).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    QString whole;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QChar(0x2066)) && line.endsWith(QChar(0x2069)));
        EXPECT_LE(
            QFontMetrics(QToolTip::font()).horizontalAdvance(line), view.screen()->availableGeometry().width() / 2);
        whole += line.mid(1, line.size() - 2);
    }
    EXPECT_EQ(whole, Q(EscapeControlCharacters(longName)));
    EXPECT_EQ(tipAt(1), QStringLiteral("own tip"));
    QToolTip::hideText();
}

// A name the program put into the box reads written out with the focus too, until the user types;
// what is typed shows as typed while the box has the focus, written out again once it has lost it.
TEST(ShowWrittenOutWhenIdle, DrawsTheProgramsTextWrittenOutUntilTheUserEditsIt)
{
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    edit->setGeometry(0, 0, 400, 30);
    other->setGeometry(0, 40, 400, 30);
    edit->setText(Q(kOverride));
    ShowWrittenOutWhenIdle(edit);
    host.show();
    QApplication::setActiveWindow(&host);
    const auto focus = [](QLineEdit* box) {
        box->setFocus();
        return QTest::qWaitFor([box] { return box->hasFocus(); });
    };
    ASSERT_TRUE(focus(other));
    const QString writtenOut = Q(ShownName(kOverride));
    EXPECT_EQ(IdleWrittenOutText(*edit), writtenOut);
    const QImage idle = edit->grab().toImage();

    ASSERT_TRUE(focus(edit));
    EXPECT_EQ(IdleWrittenOutText(*edit), writtenOut);
    EXPECT_EQ(edit->text(), Q(kOverride));
    // The focused box draws the written-out text with its cursor, so not the idle picture.
    EXPECT_NE(edit->grab().toImage(), idle);

    // A click on the end of the override, written "\xe2\x80\xae" after "bidi", puts the cursor after
    // the override in the bare text; a double click selects it all.
    const int click = edit->fontMetrics().horizontalAdvance(QStringLiteral("bidi\\xe2\\x80\\xa"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4 + click, edit->height() / 2));
    EXPECT_EQ(edit->cursorPosition(), 5);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), Q(kOverride));

    // The user types: the box shows what is typed as typed, and hands back the bare text.
    edit->setCursorPosition(int(edit->text().size()));
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), Q(kOverride + "x"));
    EXPECT_EQ(IdleWrittenOutText(*edit), QString());
    ASSERT_TRUE(focus(other));
    EXPECT_EQ(IdleWrittenOutText(*edit), Q(ShownName(kOverride + "x")));
    // Put in by the program again, the name is written out with the focus.
    edit->setText(Q(kOverride));
    ASSERT_TRUE(focus(edit));
    EXPECT_EQ(IdleWrittenOutText(*edit), writtenOut);

    // A focused name with nothing to write out, and a box that hides what is typed, draw themselves.
    edit->setText(QStringLiteral("plain.txt"));
    EXPECT_EQ(IdleWrittenOutText(*edit), QString());
    edit->setText(Q(kOverride));
    edit->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(IdleWrittenOutText(*edit), QString());
    ASSERT_TRUE(focus(other));
    EXPECT_EQ(IdleWrittenOutText(*edit), QString());
    EXPECT_EQ(IdleWrittenOutText(*other), QString());
}

// A box that cuts its value shows it whole in its tip, in each form the program sets boxes up: a
// plain box, one that shows its value written out, the box of an editable combo box (the tip event
// reaching the combo box); a value that fits, a hidden one and a box with a tip of its own get none
// from it.
TEST(ShowWholeWhenCut, ACutValueShowsWholeInItsTip)
{
    const std::string longPath = "/" + std::string(120, 'f') + "/" + std::string(178, 'g');
    QWidget host;
    host.resize(400, 200);
    auto* plain = new QLineEdit(&host);
    auto* writtenOut = new QLineEdit(&host);
    auto* combo = new QComboBox(&host);
    combo->setEditable(true);
    ShowWholeWhenCut(plain);
    ShowWrittenOutWhenIdle(writtenOut);
    ShowWholeWhenCut(combo->lineEdit());
    plain->setGeometry(0, 0, 200, 30);
    writtenOut->setGeometry(0, 40, 200, 30);
    combo->setGeometry(0, 80, 200, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto tipOf = [](QWidget* target) {
        QToolTip::showText(QPoint(), QString());
        const QPoint point(4, target->height() / 2);
        QHelpEvent help(QEvent::ToolTip, point, target->mapToGlobal(point));
        QApplication::sendEvent(target, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString whole = TipText(Q(ShownName(longPath)), plain);
    struct TCase
    {
        const char* name;
        QLineEdit* edit;
        QWidget* hovered;
    };
    for (const TCase& c : { TCase { "plain", plain, plain }, TCase { "written out", writtenOut, writtenOut },
             TCase { "combo box", combo->lineEdit(), combo } }) {
        SCOPED_TRACE(c.name);
        c.edit->setText(Q(longPath));
        EXPECT_TRUE(ValueCutInBox(*c.edit));
        EXPECT_EQ(tipOf(c.hovered), whole);
        c.edit->setText(QStringLiteral("/tmp"));
        EXPECT_FALSE(ValueCutInBox(*c.edit));
    }
    plain->setText(Q(longPath));
    plain->setEchoMode(QLineEdit::Password);
    EXPECT_FALSE(ValueCutInBox(*plain));
    plain->setEchoMode(QLineEdit::Normal);
    plain->setToolTip(QStringLiteral("own tip"));
    EXPECT_EQ(tipOf(plain), QStringLiteral("own tip"));
    QToolTip::hideText();
}

// In both reading directions every name the chooser shows is written out, and what it returns is
// the bare path.
TEST(FileChooser, ShowsNamesWrittenOutAndReturnsTheBarePaths)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        const TNamesFolder f;
        TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.folder));
        chooser.setLayoutDirection(direction);
        chooser.setFileMode(QFileDialog::ExistingFiles);
        chooser.setViewMode(QFileDialog::Detail);
        EXPECT_TRUE(chooser.testOption(QFileDialog::DontUseNativeDialog));
        ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
        auto* list = Child<QListView>(chooser, "listView");
        auto* tree = Child<QTreeView>(chooser, "treeView");
        auto* lookIn = Child<QComboBox>(chooser, "lookInCombo");
        auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
        auto* places = Child<QListView>(chooser, "sidebar");
        ASSERT_TRUE(list && tree && lookIn && fileName && places);

        for (const std::string& name : { kOverride, kLineFeed, kInvisible }) {
            SCOPED_TRACE(rs::testing::Hex(name));
            const QModelIndex index = ViewIndex(chooser, f.Path(name));
            ASSERT_TRUE(index.isValid());
            EXPECT_EQ(DrawnText(*list, index), Q(ShownName(name)));
            EXPECT_EQ(DrawnText(*tree, index), Q(ShownName(name)));
            const QModelIndex type = index.siblingAtColumn(2);
            EXPECT_FALSE(HasRawSteering(DrawnText(*tree, type))) << DrawnText(*tree, type).toStdString();
        }
        // The folder in the "Look in" box and among the places, the completion list.
        EXPECT_TRUE(lookIn->currentText().endsWith(Q(kFolderName)));
        EXPECT_EQ(ComboShownText(*lookIn), Q(ShownName(lookIn->currentText().toStdString())));
        EXPECT_NE(dynamic_cast<TShownNameDelegate*>(lookIn->itemDelegate()), nullptr);
        EXPECT_NE(dynamic_cast<TShownNameDelegate*>(places->itemDelegate()), nullptr);
        ASSERT_NE(fileName->completer(), nullptr);
        EXPECT_NE(dynamic_cast<TShownNameDelegate*>(fileName->completer()->popup()->itemDelegate()), nullptr);
        EXPECT_EQ(fileName->layoutDirection(), Qt::LeftToRight);

        // Picking a file puts its bare name into the box, which shows it written out while the list
        // has the focus, and the chooser returns the bare path.
        QApplication::setActiveWindow(&chooser);
        tree->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
        tree->selectionModel()->select(
            ViewIndex(chooser, f.Path(kOverride)), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ(fileName->text(), Q(kOverride));
        EXPECT_EQ(IdleWrittenOutText(*fileName), Q(ShownName(kOverride)));
        // A click into the box does not turn the name: it reads written out until the user types.
        QTest::mouseClick(fileName, Qt::LeftButton, {}, QPoint(fileName->width() / 2, fileName->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->hasFocus(); }));
        EXPECT_EQ(fileName->text(), Q(kOverride));
        EXPECT_EQ(IdleWrittenOutText(*fileName), Q(ShownName(kOverride)));
        chooser.accept();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.selectedFiles(), QStringList { f.Path(kOverride) });
    }
}

// The chooser with a picked name holding a direction override in its focused file-name box, in
// both directions.
TEST(FileChooser, ScreenshotsOfTheFocusedFileNameBox)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        const TNamesFolder f;
        TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.folder));
        chooser.setLayoutDirection(direction);
        chooser.setFileMode(QFileDialog::ExistingFiles);
        chooser.setViewMode(QFileDialog::Detail);
        chooser.resize(640, 420);
        ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
        auto* tree = Child<QTreeView>(chooser, "treeView");
        auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
        ASSERT_TRUE(tree && fileName);
        QApplication::setActiveWindow(&chooser);
        tree->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
        tree->selectionModel()->select(ModelOf(chooser)->index(f.Path(kOverride)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(fileName->text(), Q(kOverride));
        fileName->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileName->hasFocus(); }));
        fileName->end(false);
        const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
        QDir().mkpath(folder);
        QApplication::processEvents();
        EXPECT_TRUE(chooser.grab().save(folder + QStringLiteral("/filechooser_focused_name_")
            + (direction == Qt::LeftToRight ? QStringLiteral("en") : QStringLiteral("ar")) + QStringLiteral(".png")));
        chooser.reject();
    }
}

// The Size and Date cells follow the locale in force (the program sets it with the interface
// language), not the process's, and a folder's type is the word the program gives.
TEST(FileChooser, SizesDatesAndFolderTypesFollowTheLocaleInForce)
{
    rs::testing::TTempFolder temp;
    rs::testing::WriteBytes(temp / "five.txt", "12345");
    std::filesystem::create_directory(temp / "sub");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TFileChooser::SetFolderTypeText(QStringLiteral("Ordner"));
    {
        TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(temp.path().string()));
        chooser.setViewMode(QFileDialog::Detail);
        chooser.show();
        QFileSystemModel* model = ModelOf(chooser);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return model->rowCount(model->index(Q(temp.path().string()))) == 2; }, 10000));
        const QModelIndex five = ViewIndex(chooser, Q(temp / "five.txt"));
        EXPECT_EQ(five.siblingAtColumn(1).data().toString(), QStringLiteral("5 Bytes"));
        const QString date = five.siblingAtColumn(3).data().toString();
        EXPECT_EQ(date, QLocale().toString(QFileInfo(Q(temp / "five.txt")).lastModified(), QLocale::ShortFormat));
        EXPECT_TRUE(date.contains(u'.')) << date.toStdString();
        EXPECT_EQ(ViewIndex(chooser, Q(temp / "sub")).siblingAtColumn(2).data().toString(), QStringLiteral("Ordner"));
    }
    QLocale::setDefault(QLocale::system());
    TFileChooser::SetFolderTypeText(QString());
}

TEST(FileChooser, SeveralPickedFilesComeBackBare)
{
    const TNamesFolder f;
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.folder));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
    auto* list = Child<QListView>(chooser, "listView");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    for (const std::string& name : { kOverride, kInvisible })
        list->selectionModel()->select(
            ViewIndex(chooser, f.Path(name)), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    QStringList chosen = chooser.selectedFiles();
    chosen.sort();
    QStringList expected { f.Path(kOverride), f.Path(kInvisible) };
    expected.sort();
    EXPECT_EQ(chosen, expected);
}

// The file-name box keeps what is typed: its completion list offers the files whose names begin
// with the text, but writes none of them into the box unless the user picks it.
TEST(FileChooser, TheFileNameBoxKeepsWhatIsTyped)
{
    rs::testing::TTempFolder temp;
    for (const char* name : { "%name%-1.txt", "%name%_copy.txt", "notes.txt" })
        rs::testing::WriteBytes(temp / name, "x");
    TFileChooser chooser(nullptr, QStringLiteral("Save Settings"), Q(temp.path().string()));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.show();
    QFileSystemModel* model = ModelOf(chooser);
    ASSERT_TRUE(
        model && QTest::qWaitFor([&] { return model->rowCount(model->index(Q(temp.path().string()))) == 3; }, 10000));
    auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    for (const QString& typed : { QStringLiteral("%"), QStringLiteral("%name"), QStringLiteral("%name%"),
             QStringLiteral("%name%-"), QStringLiteral("no") })
        EXPECT_EQ(rs::testing::TypeAndLeave(*fileName, typed).toStdString(), typed.toStdString());
    chooser.reject();
}

TEST(FileChooser, AsksToReplaceAFileNamingItWrittenOut)
{
    const TNamesFolder f;
    for (const int32_t answer : { mrNo, mrYes }) {
        TRecordingService service;
        service.Answer = answer;
        const TScopedDialogService scoped(service);
        TFileChooser chooser(nullptr, QStringLiteral("Export"), Q(f.folder));
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.selectFile(Q(kOverride));
        ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
        ASSERT_EQ(chooser.selectedFiles(), QStringList { f.Path(kOverride) });
        // A question the toolkit asked by itself would name the file raw: it is answered No and fails.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the toolkit asked: " << box->text().toStdString();
                box->button(QMessageBox::No)->click();
            }
        });
        chooser.accept();
        QApplication::processEvents();
        ASSERT_EQ(service.Requests.size(), 1U);
        EXPECT_EQ(service.Requests[0].Kind, dkQuestion);
        EXPECT_NE(service.Requests[0].Message.find(ShownName(kOverride)), std::string::npos);
        EXPECT_EQ(service.Requests[0].Message.find(kOverride), std::string::npos);
        EXPECT_EQ(chooser.isVisible(), answer == mrNo);
        if (answer == mrYes) {
            EXPECT_EQ(chooser.result(), QDialog::Accepted);
            EXPECT_EQ(chooser.selectedFiles(), QStringList { f.Path(kOverride) });
            // The chooser asks again next time.
            EXPECT_FALSE(chooser.testOption(QFileDialog::DontConfirmOverwrite));
        }
    }
    // A chooser told not to ask does not.
    TRecordingService service;
    const TScopedDialogService scoped(service);
    TFileChooser chooser(nullptr, QStringLiteral("Load"), Q(f.folder));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setOption(QFileDialog::DontConfirmOverwrite, true);
    chooser.selectFile(Q(kLineFeed));
    ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
    chooser.accept();
    EXPECT_TRUE(service.Requests.empty());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedFiles(), QStringList { f.Path(kLineFeed) });
}

// A file whose name is no UTF-8, named in the file-name box as the list puts it there, is chosen as
// its bytes; where it is to be written, the chooser asks first, naming it written out.
TEST(FileChooser, ANameThatIsNoUtf8IsChosenAsItsBytesAndReplacedOnlyWhenAsked)
{
    rs::testing::TTempFolder temp;
    const std::string odd = temp / "a\xFF.rsx";
    rs::testing::WriteBytes(odd, "x");
    for (const int32_t answer : { mrNo, mrYes }) {
        for (const bool save : { false, true }) {
            SCOPED_TRACE(std::string(save ? "save " : "open ") + (answer == mrYes ? "yes" : "no"));
            TRecordingService service;
            service.Answer = answer;
            const TScopedDialogService scoped(service);
            TFileChooser chooser(nullptr, QStringLiteral("Settings"), Q(temp.path().string()));
            chooser.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            chooser.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            chooser.show();
            auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
            ASSERT_NE(fileName, nullptr);
            fileName->setText(NameBytesToQString("a\xFF.rsx"));
            chooser.accept();
            const bool taken = !save || answer == mrYes;
            EXPECT_EQ(service.Requests.size(), save ? 1U : 0U);
            if (save && !service.Requests.empty()) {
                EXPECT_NE(service.Requests[0].Message.find(ShownName("a\xFF.rsx")), std::string::npos);
            }
            EXPECT_EQ(chooser.result() == QDialog::Accepted, taken);
            if (taken) {
                EXPECT_EQ(chooser.SelectedNames(), std::vector<std::string> { odd });
            }
        }
    }
}

TEST(FileChooser, NamesAMissingFileWrittenOut)
{
    const TNamesFolder f;
    TRecordingService service;
    const TScopedDialogService scoped(service);
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.folder));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
    auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
    ASSERT_NE(fileName, nullptr);
    const std::string missing = "gone\u202Etxt.exe";
    fileName->setText(Q(missing));
    chooser.accept();
    ASSERT_EQ(service.Requests.size(), 1U);
    EXPECT_NE(service.Requests[0].Message.find(ShownName(missing)), std::string::npos);
    EXPECT_EQ(service.Requests[0].Message.find(missing), std::string::npos);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_NE(chooser.result(), QDialog::Accepted);
    // A long name breaks into lines no wider than half the screen, so that the question stays
    // within it; together they are the name written out.
    const std::string longName = std::string(230, 'g') + "\u202Etxt.exe";
    fileName->setText(Q(longName));
    chooser.accept();
    ASSERT_EQ(service.Requests.size(), 2U);
    QString joined;
    for (const QString& line : Q(service.Requests[1].Message).split(QLatin1Char('\n'))) {
        EXPECT_LE(chooser.fontMetrics().horizontalAdvance(line), chooser.screen()->availableGeometry().width() / 2);
        joined += QString(line).remove(QChar(0x2066)).remove(QChar(0x2069));
    }
    EXPECT_TRUE(joined.contains(Q(EscapeControlCharacters(longName)))) << joined.toStdString();
}

// A typed name that is another user's link is named with that reason, never as a missing file, where
// a file is to be opened and where one is to be saved alike; the chooser stays open.
TEST(FileChooser, NamesAnotherUsersLinkWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const TNamesFolder f;
    // Beside the chooser's folder, whose three names it waits for; typed by its full path.
    const std::string link = f.temp / "hers.txt";
    std::filesystem::create_symlink(f.folder + "/" + kOverride, link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    for (const bool save : { false, true }) {
        SCOPED_TRACE(save ? "save" : "open");
        TRecordingService service;
        const TScopedDialogService scoped(service);
        TFileChooser chooser(nullptr, QStringLiteral("Choose"), Q(f.folder));
        if (save)
            chooser.setAcceptMode(QFileDialog::AcceptSave);
        else
            chooser.setFileMode(QFileDialog::ExistingFiles);
        ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
        auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
        ASSERT_NE(fileName, nullptr);
        fileName->setText(Q(link));
        chooser.accept();
        ASSERT_EQ(service.Requests.size(), 1U);
        EXPECT_NE(service.Requests[0].Message.find(FileErrorText(kErrorForeignFileLink)), std::string::npos)
            << service.Requests[0].Message;
        EXPECT_EQ(service.Requests[0].Message.find("File not found"), std::string::npos);
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_NE(chooser.result(), QDialog::Accepted);
    }
}

// The chooser's own delete question, from its list's menu, names the file written out; answered No,
// the file stays.
TEST(FileChooser, DeleteQuestionNamesTheFileWrittenOut)
{
    const TNamesFolder f;
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.folder));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    ASSERT_TRUE(ShowAndWaitForTheNames(chooser, f));
    auto* list = Child<QListView>(chooser, "listView");
    auto* remove = chooser.findChild<QAction*>(QStringLiteral("qt_delete_action"));
    if (remove == nullptr)
        GTEST_SKIP() << "skip: this toolkit's chooser has no delete action to reach";
    ASSERT_NE(list, nullptr);
    list->setFocus();
    list->selectionModel()->select(
        ViewIndex(chooser, f.Path(kOverride)), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setCurrentIndex(ViewIndex(chooser, f.Path(kOverride)));
    QString asked;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        answered = QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            // The chooser reads the button clicked; a box closed otherwise counts as Yes there.
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
    });
    remove->setEnabled(true);
    remove->trigger();
    // The check runs now, whether or not a question came.
    QApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(asked.contains(Q(ShownName(kOverride)))) << asked.toStdString();
    EXPECT_FALSE(HasRawSteering(asked)) << asked.toStdString();
    EXPECT_TRUE(QFile::exists(f.Path(kOverride)));
}

} // namespace

namespace {

// A folder holding a folder whose name is no UTF-8, with a file, a folder and a name that is no
// UTF-8 inside it, and a hidden name of each kind beside and inside it.
struct TOddFolders
{
    rs::testing::TTempFolder temp;
    std::string top = temp.path().string();
    std::string odd = top + "/dir\xFF";
    TOddFolders()
    {
        rs::testing::WriteBytes(top + "/plain.txt", "p\n");
        rs::testing::WriteBytes(top + "/a\xFF.txt", "a\n");
        rs::testing::WriteBytes(top + "/.h\xFF.txt", "h\n");
        std::filesystem::create_directory(top + "/.hd\xFE");
        std::filesystem::create_directory(odd);
        rs::testing::WriteBytes(odd + "/inner.txt", "inner\n");
        rs::testing::WriteBytes(odd + "/b\xFE.txt", "b\n");
        rs::testing::WriteBytes(odd + "/.hidden.txt", "h\n");
        std::filesystem::create_directory(odd + "/sub");
        rs::testing::WriteBytes(odd + "/sub/deep.txt", "d\n");
    }
};

QTreeView* TreeOf(TFileChooser& chooser) { return chooser.findChild<QTreeView*>(QStringLiteral("treeView")); }

// The rows the views show now (the names in the folder they show), each written out as drawn.
QStringList ShownRows(TFileChooser& chooser)
{
    QTreeView* tree = TreeOf(chooser);
    QAbstractProxyModel* view = ViewModelOf(chooser);
    QStringList rows;
    const QModelIndex root = tree->rootIndex();
    for (int row = 0; row < view->rowCount(root); ++row)
        rows << DrawnText(*tree, view->index(row, 0, root));
    return rows;
}

// The row the views show with the name, drawn written out; invalid where there is none.
QModelIndex ShownRow(TFileChooser& chooser, const std::string& name)
{
    QTreeView* tree = TreeOf(chooser);
    QAbstractProxyModel* view = ViewModelOf(chooser);
    const QModelIndex root = tree->rootIndex();
    for (int row = 0; row < view->rowCount(root); ++row)
        if (DrawnText(*tree, view->index(row, 0, root)) == Q(ShownName(name)))
            return view->index(row, 0, root);
    return {};
}

bool WaitForRow(TFileChooser& chooser, const std::string& name)
{
    return QTest::qWaitFor([&] { return ShownRow(chooser, name).isValid(); }, 10000);
}

void Click(TFileChooser& chooser, const char* button)
{
    auto* found = Child<QAbstractButton>(chooser, button);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->isEnabled()) << button;
    found->click();
}

} // namespace

// A folder whose name is no UTF-8 is entered by a double click as any folder: the views show its
// names (those that are UTF-8 as they are, the others written out), the "Look in" box names it,
// up, back and forward step through it and the folders in it, a folder typed in the file-name box
// is entered from there, and a file in it comes back as its bytes.
TEST(FileChooser, EntersAFolderWhoseNameIsNoUtf8AndStepsThroughIt)
{
    const TOddFolders f;
    // The chooser's questions are recorded, never shown.
    TRecordingService service;
    const TScopedDialogService scoped(service);
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.top));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    chooser.setViewMode(QFileDialog::Detail);
    chooser.show();
    QTreeView* tree = TreeOf(chooser);
    auto* lookIn = Child<QComboBox>(chooser, "lookInCombo");
    auto* fileName = Child<QLineEdit>(chooser, "fileNameEdit");
    ASSERT_TRUE(tree && lookIn && fileName);
    ASSERT_TRUE(WaitForRow(chooser, "dir\xFF"));
    const QModelIndex odd = ShownRow(chooser, "dir\xFF");
    EXPECT_TRUE(odd.flags() & Qt::ItemIsEnabled);

    const QStringList inside { Q(ShownName("sub")), Q(ShownName("b\xFE.txt")), Q(ShownName("inner.txt")) };
    const auto expectInside = [&] {
        EXPECT_EQ(ShownRows(chooser), inside);
        EXPECT_EQ(ComboShownText(*lookIn), Q(ShownName(f.odd)));
    };
    emit tree->activated(odd);
    expectInside();
    // A new folder would be made in the toolkit's folder, and its completion would list that one's
    // names: neither is offered in here.
    EXPECT_FALSE(Child<QAbstractButton>(chooser, "newFolderButton")->isEnabled());
    EXPECT_EQ(fileName->completer(), nullptr);
    // The toolkit's model sorting its rows again keeps the views in here.
    tree->sortByColumn(1, Qt::DescendingOrder);
    expectInside();
    tree->sortByColumn(0, Qt::AscendingOrder);
    expectInside();

    // Into a folder inside it, whose name is UTF-8, and up again, by the button and by the key.
    emit tree->activated(ShownRow(chooser, "sub"));
    EXPECT_EQ(ShownRows(chooser), QStringList { Q(ShownName("deep.txt")) });
    EXPECT_EQ(ComboShownText(*lookIn), Q(ShownName(f.odd + "/sub")));
    Click(chooser, "toParentButton");
    expectInside();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Backspace);
    EXPECT_TRUE(WaitForRow(chooser, "dir\xFF"));
    EXPECT_EQ(ComboShownText(*lookIn), Q(ShownName(f.top)));
    EXPECT_NE(fileName->completer(), nullptr);
    EXPECT_TRUE(Child<QAbstractButton>(chooser, "newFolderButton")->isEnabled());
    // Back into it and forward out of it again; back again from there.
    Click(chooser, "backButton");
    expectInside();
    Click(chooser, "forwardButton");
    EXPECT_TRUE(WaitForRow(chooser, "dir\xFF"));
    EXPECT_FALSE(Child<QAbstractButton>(chooser, "forwardButton")->isEnabled());
    QTest::keyClick(tree, Qt::Key_Left, Qt::AltModifier);
    expectInside();
    // The "Look in" box's folder, the one the toolkit stands in, leads out too; forward again.
    emit lookIn->textActivated(lookIn->currentText());
    EXPECT_TRUE(WaitForRow(chooser, "dir\xFF"));
    EXPECT_EQ(ComboShownText(*lookIn), Q(ShownName(f.top)));
    Click(chooser, "backButton");
    expectInside();

    // A folder typed in the file-name box is entered from the folder shown; ".." leads out.
    fileName->setText(QStringLiteral("sub"));
    chooser.accept();
    EXPECT_EQ(ShownRows(chooser), QStringList { Q(ShownName("deep.txt")) });
    EXPECT_TRUE(fileName->text().isEmpty());
    fileName->setText(QStringLiteral(".."));
    chooser.accept();
    expectInside();
    EXPECT_NE(chooser.result(), QDialog::Accepted);

    // A name missing there is named, not taken from the toolkit's folder above.
    ASSERT_TRUE(service.Requests.empty());
    fileName->setText(QStringLiteral("plain.txt"));
    chooser.accept();
    ASSERT_EQ(service.Requests.size(), 1U);
    EXPECT_NE(service.Requests[0].Message.find("plain.txt"), std::string::npos);
    EXPECT_NE(chooser.result(), QDialog::Accepted);

    // The file picked in the list comes back as its bytes.
    tree->selectionModel()->select(
        ShownRow(chooser, "inner.txt"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(fileName->text(), QStringLiteral("inner.txt"));
    auto* buttons = Child<QDialogButtonBox>(chooser, "buttonBox");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
    // The toolkit checks its button again as the list takes the focus.
    QApplication::setActiveWindow(&chooser);
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isActiveWindow() && tree->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.SelectedNames(), std::vector<std::string> { f.odd + "/inner.txt" });
}

// Saving into such a folder: a name typed there gets the default extension and names the file in
// it, and a file that exists there is replaced only when the user says so.
TEST(FileChooser, SavesIntoAFolderWhoseNameIsNoUtf8)
{
    const TOddFolders f;
    rs::testing::WriteBytes(f.odd + "/old.rsx", "o\n");
    struct TCase
    {
        const char* typed;
        int32_t answer;
        std::string chosen; // empty: the chooser stays open
    };
    for (const TCase& c : { TCase { "new", mrNo, f.odd + "/new.rsx" }, TCase { "old", mrNo, "" },
             TCase { "old.rsx", mrYes, f.odd + "/old.rsx" } }) {
        SCOPED_TRACE(c.typed);
        TRecordingService service;
        service.Answer = c.answer;
        const TScopedDialogService scoped(service);
        TFileChooser chooser(nullptr, QStringLiteral("Save"), Q(f.top));
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        chooser.setDefaultSuffix(QStringLiteral("rsx"));
        chooser.setViewMode(QFileDialog::Detail);
        chooser.show();
        ASSERT_TRUE(WaitForRow(chooser, "dir\xFF"));
        emit TreeOf(chooser)->activated(ShownRow(chooser, "dir\xFF"));
        ASSERT_TRUE(ShownRow(chooser, "inner.txt").isValid());
        Child<QLineEdit>(chooser, "fileNameEdit")->setText(QLatin1String(c.typed));
        chooser.accept();
        EXPECT_EQ(service.Requests.size(), c.chosen == f.odd + "/new.rsx" ? 0U : 1U);
        EXPECT_EQ(chooser.result() == QDialog::Accepted, !c.chosen.empty());
        if (!c.chosen.empty()) {
            EXPECT_EQ(chooser.SelectedNames(), std::vector<std::string> { c.chosen });
        }
    }
}

// The rows added for names the toolkit cannot read, beside its own and in a folder of such a name,
// pass the filter the toolkit's own rows pass: hidden names only where hidden ones are listed
// (also once the user shows them), files only where files are chosen.
TEST(FileChooser, AddedRowsFollowTheHiddenAndFilesOrFoldersFilter)
{
    const TOddFolders f;
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(f.top));
    chooser.setFileMode(QFileDialog::ExistingFiles);
    chooser.setViewMode(QFileDialog::Detail);
    chooser.show();
    ASSERT_TRUE(WaitForRow(chooser, "plain.txt"));
    const auto added = [&chooser] {
        QStringList rows = ShownRows(chooser);
        rows.removeAll(Q(ShownName("plain.txt")));
        return rows;
    };
    const auto waitFor = [&](const QStringList& rows) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return added() == rows; }, 10000)) << added().join(u' ').toStdString();
    };
    waitFor({ Q(ShownName("dir\xFF")), Q(ShownName("a\xFF.txt")) });
    chooser.setFilter(chooser.filter() | QDir::Hidden);
    waitFor(
        { Q(ShownName(".hd\xFE")), Q(ShownName("dir\xFF")), Q(ShownName(".h\xFF.txt")), Q(ShownName("a\xFF.txt")) });
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    waitFor({ Q(ShownName(".hd\xFE")), Q(ShownName("dir\xFF")) });
    chooser.setFilter(chooser.filter() & ~QDir::Hidden);
    waitFor({ Q(ShownName("dir\xFF")) });

    // The same inside a folder of such a name, which stays shown whatever the filter.
    chooser.setOption(QFileDialog::ShowDirsOnly, false);
    chooser.setFileMode(QFileDialog::ExistingFiles);
    waitFor({ Q(ShownName("dir\xFF")), Q(ShownName("a\xFF.txt")) });
    emit TreeOf(chooser)->activated(ShownRow(chooser, "dir\xFF"));
    const QStringList inside { Q(ShownName("sub")), Q(ShownName("b\xFE.txt")), Q(ShownName("inner.txt")) };
    EXPECT_EQ(ShownRows(chooser), inside);
    chooser.setFilter(chooser.filter() | QDir::Hidden);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows(chooser).size() == 4; }, 10000));
    EXPECT_EQ(ShownRows(chooser),
        (QStringList {
            Q(ShownName("sub")), Q(ShownName(".hidden.txt")), Q(ShownName("b\xFE.txt")), Q(ShownName("inner.txt")) }));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows(chooser) == QStringList { Q(ShownName("sub")) }; }, 10000));
    EXPECT_EQ(ComboShownText(*Child<QComboBox>(chooser, "lookInCombo")), Q(ShownName(f.odd)));
}

// One listing gives one extension one type, told by the name alone: the toolkit's own row and the
// row added for a name that is no UTF-8, whatever their first bytes.
TEST(FileChooser, EveryRowTellsItsTypeByItsName)
{
    rs::testing::TTempFolder temp;
    rs::testing::WriteBytes(temp / "set.rsx", "plain text\n");
    rs::testing::WriteBytes(temp / "set\xFF.rsx", "plain text\n");
    rs::testing::WriteBytes(temp / "page.html", "plain text\n");
    rs::testing::WriteBytes(temp / "page\xFF.html", "plain text\n");
    TFileChooser chooser(nullptr, QStringLiteral("Add Files"), Q(temp.path().string()));
    chooser.setViewMode(QFileDialog::Detail);
    chooser.show();
    ASSERT_TRUE(WaitForRow(chooser, "set.rsx") && WaitForRow(chooser, "set\xFF.rsx"));
    const auto typeOf
        = [&chooser](const std::string& name) { return ShownRow(chooser, name).siblingAtColumn(2).data().toString(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !typeOf("set.rsx").isEmpty(); }, 10000));
    EXPECT_EQ(typeOf("set.rsx"), typeOf("set\xFF.rsx"));
    EXPECT_EQ(typeOf("page.html"), typeOf("page\xFF.html"));
    EXPECT_NE(typeOf("page.html"), typeOf("set.rsx"));
}
