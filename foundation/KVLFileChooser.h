// Where the user picks files and folders, names are drawn as written: the item delegate that shows
// a view's names written out and as left-to-right isolates (ShownName), the boxes that show their
// path so while the user is not editing them, and the file chooser, the toolkit's file dialog in its
// own widgets with all of these on its views, its "Look in" box, its file-name box and its questions.
// Only the drawing changes: the boxes' texts and the paths chosen stay bare. The views show the
// toolkit's file system model with the names it cannot read added (KVLFileChooserNames), and the
// chooser hands such a name back as its bytes (SelectedNames).
#pragma once

#include <QFileDialog>
#include <QStyledItemDelegate>

#include <optional>
#include <string>
#include <vector>

class QAbstractProxyModel;
class QComboBox;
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

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TShownNameKind m_kind;
    int m_bytesRole;
};

// The text a name or path is drawn as where it is shown (ShownName), from and to UTF-16. Bytes that
// are no UTF-8, held in the text as NameBytesToQString holds them, are written out as those bytes.
[[nodiscard]] QString ShownNameText(const QString& name);

// While the box is not being edited (has no focus), it draws its text as ShownName gives it, aligned
// to its leading side; the text itself, what the user edits and what is read from it stay bare. A
// box inside an editable combo box follows the combo box's focus.
void ShowWrittenOutWhenIdle(QLineEdit* edit);
// What such a box draws now instead of its text; empty while it draws its text itself (it has the
// focus, is empty, hides what is typed, or was never set up so).
[[nodiscard]] QString IdleWrittenOutText(const QLineEdit& edit);
// A combo box that the user does not type into draws its current text and its list's names written
// out (ShownName), its current text cut in the middle where it is too long, so both ends of a path
// stay in sight.
void ShowNamesWrittenOut(QComboBox* combo);
// The current text such a combo box draws (before it is cut to its width); its plain current text
// when it was not set up so.
[[nodiscard]] QString ComboShownText(const QComboBox& combo);

// The file chooser: the toolkit's file dialog, always in its own widgets (never the desktop's, which
// shows names raw), whose views, "Look in" box, side bar, file-name box and completion list draw
// names written out in either reading direction, and whose questions about a file (replace it?
// not found, delete it?) name it written out. The paths it returns are the bare ones.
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

private:
    // The questions the chooser asks about a name, through the dialog service; True to go on.
    bool ConfirmReplace(const QString& name);
    void WarnNotFound(const QString& name);
    // A question the toolkit's chooser asks on its own (deleting the selected files) names them
    // written out.
    void WriteOutNamesIn(QMessageBox& box) const;
    // Each button of the chooser as wide as its label draws in the language shown.
    void FitButtons();
    // Lets the user select and choose the listed names that are no UTF-8.
    void TakeNamesThatAreNoUtf8();
    // The paths the file-name box names when one of them is no UTF-8 and all are files that exist;
    // none otherwise, and the toolkit's own checks decide.
    [[nodiscard]] std::optional<std::vector<std::string>> ChosenByBytes() const;

    QAbstractProxyModel* m_names = nullptr;
    std::vector<std::string> m_chosen;
};

} // namespace rs
