// Where the user picks files and folders, names are drawn as written: the item delegate that shows
// a view's names written out and as left-to-right isolates (ShownName), the boxes that show the path
// put into them so until the user edits it, the tips that show a cut name whole within the screen,
// and the file chooser, the toolkit's file dialog in its own widgets with all of these on its views,
// its "Look in" box, its file-name box and its questions. Only the drawing changes: the boxes' texts
// and the paths chosen stay bare. The views show the toolkit's file system model with the names it
// cannot read added (KVLFileChooserNames), and the chooser hands such a name back as its bytes
// (SelectedNames).
#pragma once

#include <QFileDialog>
#include <QStyledItemDelegate>

#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QAbstractProxyModel;
class QComboBox;
class QCompleter;
class QFont;
class QHelpEvent;
class QLineEdit;
class QMessageBox;

namespace rs {

// How a delegate shows its texts: a name or path written out as a left-to-right isolate; a text that
// carries a piece of a name inside a caption of its own (a file type "exe File") written out, as an
// isolate that takes the direction of its own first letter; or a text of the toolkit's own (a size, a
// date) as such an isolate only, so that "5 bytes" keeps its order in a right-to-left view whatever
// language the toolkit speaks.
enum TShownNameKind { snkName, snkWrittenOut, snkOwnDirection };

// The item's text is drawn as its kind says; editing it (renaming in place) edits the bare text. A
// view whose items keep their names as the file system's bytes names that role (bytesRole), so that
// a name which is no UTF-8 shows its bytes written out rather than replacement characters.
class TShownNameDelegate : public QStyledItemDelegate
{
public:
    explicit TShownNameDelegate(QObject* parent = nullptr, TShownNameKind kind = snkName, int bytesRole = -1);
    [[nodiscard]] QString displayText(const QVariant& value, const QLocale& locale) const override;
    // The text the item is drawn with.
    [[nodiscard]] QString ShownText(const QModelIndex& index) const;

    // A text cut at its cell's width shows whole in its tip, unless the item has a tip of its own.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TShownNameKind m_kind;
    int m_bytesRole;
};

// The text a name or path is drawn as where it is shown (ShownName), from and to UTF-16. Bytes that
// are no UTF-8, held in the text as NameBytesToQString holds them, are written out as those bytes.
[[nodiscard]] QString ShownNameText(const QString& name);
// A text as it is shown (ShownName, or any other), its lines broken where they are wider than
// maxWidth in the font (between words, or anywhere in a name without blanks). A text drawn as an
// isolate (ShownName, IsolatedInOwnDirection) has each of its lines drawn as such an isolate, so that
// every line of a name reads left to right.
[[nodiscard]] QString ShownInLines(const QString& shown, const QFont& font, int maxWidth);
// Half the width of the room the widget's screen leaves for windows: the widest line of a tip or
// of a name in a question, so that either stays within the screen.
[[nodiscard]] int HalfScreenWidth(const QWidget* widget);
// A tip shows a text whole and stays within the screen the widget is on: its lines are broken to
// half the screen's width (ShownInLines in the tip's font). NameTipText does so for a name or path,
// written out.
[[nodiscard]] QString TipText(const QString& shown, const QWidget* widget);
[[nodiscard]] QString NameTipText(const QString& name, const QWidget* widget);

// A name the program puts into the box reads as the folder tree shows it, with the focus or without,
// until the user edits it: the box draws its text as ShownName gives it, aligned to its leading
// side, with its cursor and selection where they stand in that form. What the user types shows as
// typed while the box has the focus, and written out again once it has lost it. The text itself,
// what the user edits and what is read from the box stay bare. A box inside an editable combo box
// follows the combo box's focus.
// Such a box also shows its value whole in its tip when it is cut (ShowWholeWhenCut).
void ShowWrittenOutWhenIdle(QLineEdit* edit);
// A box that holds a name, path or other value that its width may cut shows the value whole in its
// tip (TipText, written out as ShownName writes it) whenever it is wider than the box, unless the
// box, or the combo box it belongs to, has a tip of its own.
void ShowWholeWhenCut(QLineEdit* edit);
// Whether such a box's value is wider than its text area now.
[[nodiscard]] bool ValueCutInBox(const QLineEdit& edit);
// What such a box draws now instead of its text; empty while it draws its text itself (it has the
// focus and the user changed its text or it has nothing to write out, is empty, hides what is
// typed, or was never set up so).
[[nodiscard]] QString IdleWrittenOutText(const QLineEdit& edit);
// A combo box that the user does not type into draws its current text and its list's names written
// out (ShownName), its current text cut where it is too long: in the middle by default, so both
// ends of a path stay in sight, or at its end for a name. A text cut, in the box or its list, shows
// whole in its tip.
void ShowNamesWrittenOut(QComboBox* combo, Qt::TextElideMode cut = Qt::ElideMiddle);
// The current text such a combo box draws (before it is cut to its width); its plain current text
// when it was not set up so.
[[nodiscard]] QString ComboShownText(const QComboBox& combo);

// The file chooser: the toolkit's file dialog, always in its own widgets (never the desktop's, which
// shows names raw), whose views, "Look in" box, side bar, file-name box and completion list draw
// names written out in either reading direction, and whose questions about a file (replace it?
// not found, delete it?) name it written out. The paths it returns are the bare ones.
//
// A folder whose path the toolkit cannot hold (a name in it is no UTF-8) is entered as any other:
// the views show its rows as the chooser's own model reads them, the "Look in" box names it, the
// file-name box takes its names, and going up, back and forward step through it. The toolkit stays
// in the nearest folder above it that it can hold.
class TFileChooser : public QFileDialog
{
public:
    explicit TFileChooser(QWidget* parent = nullptr, const QString& caption = QString(),
        const QString& directory = QString(), const QString& filter = QString());

    void accept() override;
    // The chosen paths as the file system's bytes: a name that is no UTF-8, which the chooser lists
    // with its bytes written out, comes back as itself.
    [[nodiscard]] std::vector<std::string> SelectedNames() const;
    // The word every chooser's views give a folder in their Type column, in the interface language
    // (the program sets it as the language changes); empty leaves the toolkit's own.
    static void SetFolderTypeText(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A name as the chooser's questions show it: written out, in lines within the screen.
    [[nodiscard]] QString QuestionName(const QString& name) const;
    // The questions the chooser asks about a name, through the dialog service; True to go on.
    bool ConfirmReplace(const QString& name);
    // Shows message as the chooser's warning.
    void Warn(const std::string& message);
    void WarnNotFound(const QString& name);
    // A name whose look failed for another reason than that nothing is there, named with it.
    void WarnNotTaken(const QString& name, int error);
    // A question the toolkit's chooser asks on its own (deleting the selected files) names them
    // written out.
    void WriteOutNamesIn(QMessageBox& box) const;
    // Each button of the chooser as wide as its label draws in the language shown, and each label as
    // tall as its glyphs reach.
    void FitButtons();
    // Lets the user select and choose the listed names that are no UTF-8.
    void TakeNamesThatAreNoUtf8();
    // The names the file-name box holds: one, or several each in quotation marks, as the chooser
    // writes a selection.
    [[nodiscard]] QStringList TypedNames() const;
    // The paths the file-name box names, as bytes, where the toolkit cannot take them: the folder
    // shown is one it cannot hold, or a path is no UTF-8. None otherwise, and the toolkit decides.
    [[nodiscard]] std::optional<std::vector<std::string>> PathsByBytes() const;
    // Takes such paths: a folder is entered, files are chosen as the mode asks.
    void AcceptByBytes(const std::vector<std::string>& paths);
    // The accept button for such paths, after the toolkit's own check, which cannot find them.
    void UpdateAcceptButton();

    // The folder the views show, as the file system's bytes, and whether the toolkit cannot hold it.
    [[nodiscard]] std::string ShownFolder() const;
    [[nodiscard]] bool InFolderOfItsOwn() const;
    // Goes to a folder as a step of its own (a later one is forgotten), and Show without a step; False
    // where the folder cannot be shown.
    bool ShowFolder(const std::string& path);
    bool Show(const std::string& path);
    // The views show the toolkit's folder again where they showed one of the chooser's own.
    void ShowToolkitFolder();
    // Going up, and back or forward through the folders shown.
    void GoUp();
    void GoBy(int steps);
    // A folder shown, as a new step unless it is the one the history stands at.
    void Visited(const std::string& path);
    // The buttons, the completion list and the model follow the folder shown.
    void FollowShownFolder();
    // Takes the back, forward and up buttons, their keys and the shown folder's name in the "Look
    // in" box from the toolkit, which knows only the folders it can hold.
    void TakeOverNavigation();

    QAbstractProxyModel* m_names = nullptr;
    std::vector<std::string> m_chosen;
    std::vector<std::string> m_visited;
    size_t m_visitedAt = 0;
    // While the chooser itself moves the toolkit, its moves are no steps of their own.
    bool m_navigating = false;
    QCompleter* m_completer = nullptr;
};

} // namespace rs
