// The column of search options that the folder dialog's side panel and the list's filter dialog
// both show: bold word-wrapping headings, every further heading 15 pixels below what precedes it,
// each control spanning the column 10 pixels from its sides and 5 above the next; and the block of
// the name filter, the extensions (check boxes when a general list is offered, else a text field)
// and the folder-search switches, filled from a dialog's like-named properties.
#pragma once

#include "controls/CheckBoxML.h"
#include "controls/OptionsPanel.h"

#include <QLineEdit>

#include <cstdint>
#include <string>

class QLabel;
class QVBoxLayout;

namespace rs {

class TRadioButtonML;

class TOptionColumn
{
public:
    // firstTop is the space above the first heading.
    TOptionColumn(QWidget* page, int firstTop);
    // top < 0: the column's own spacing (firstTop for the first heading, else 15).
    QLabel* AddHeading(const std::string& text, bool bold = true, int top = -1);
    TCheckBoxML* AddCheckBox(const std::string& caption, bool checked);
    TRadioButtonML* AddChoice(const std::string& caption);
    void Add(QWidget* widget);
    // Pushes the controls to the top.
    void Finish();

private:
    QVBoxLayout* m_layout;
    int m_firstTop;
};

struct TSearchOptionControls
{
    QLineEdit* NameEdit = nullptr;
    TCheckBoxML* MatchCase = nullptr;
    TCheckBoxML* Regex = nullptr;
    TOptionsPanel* ExtensionPanel = nullptr; // with a general list
    QLineEdit* ExtensionEdit = nullptr; // without one
    QLabel* ExtensionHint = nullptr; // below the extension field, how to give several
    TCheckBoxML* SubDirs = nullptr;
    TCheckBoxML* Hidden = nullptr;
    TCheckBoxML* OnlyText = nullptr; // shown only when the dialog offers it
};

// Adds the name, extension and option blocks from the dialog's texts and values.
template <class TDialog>
TSearchOptionControls AddSearchOptions(TOptionColumn& column, const TDialog& dialog, int32_t extensionColumns)
{
    TSearchOptionControls controls;
    column.AddHeading(dialog.StrName);
    controls.NameEdit = new QLineEdit(QString::fromStdString(dialog.FilterNameStr));
    column.Add(controls.NameEdit);
    controls.MatchCase = column.AddCheckBox(dialog.StrMatchCase, dialog.FilterNameMatchCase);
    controls.Regex = column.AddCheckBox(dialog.StrInterpretAsRegex, dialog.FilterNameIsRegEx);
    if (!dialog.FilterExtensionGeneral.empty()) {
        column.AddHeading(dialog.StrFormat);
        controls.ExtensionPanel = new TOptionsPanel;
        controls.ExtensionPanel->SetColumns(extensionColumns);
        controls.ExtensionPanel->SetOptionsText(dialog.FilterExtensionCurrent, dialog.FilterExtensionGeneral);
        column.Add(controls.ExtensionPanel);
    } else {
        column.AddHeading(dialog.StrExtension);
        controls.ExtensionEdit = new QLineEdit(QString::fromStdString(dialog.FilterExtensionCurrent));
        column.Add(controls.ExtensionEdit);
        // How to give several extensions, as a wrapping line below the field: as the field's
        // placeholder it would be cut at the field's end in every language, and hidden once the
        // field holds a text.
        controls.ExtensionHint = column.AddHeading(dialog.StrFilterDesMultiCommaSemicolon, false, 0);
    }
    column.AddHeading(dialog.StrOptionen);
    controls.SubDirs = column.AddCheckBox(dialog.StrSearchSubDirs, dialog.SearchSubDirs);
    controls.Hidden = column.AddCheckBox(dialog.StrIncludeHiddenFilesAndFolders, dialog.AddHiddenFiles);
    controls.OnlyText = column.AddCheckBox(dialog.StrOnlyTextFiles, dialog.AddOnlyTextFiles);
    controls.OnlyText->setVisible(dialog.ShowOptionOnlyTextFiles);
    return controls;
}

} // namespace rs
