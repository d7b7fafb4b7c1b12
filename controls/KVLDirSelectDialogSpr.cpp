// The folder dialog in the program's language: its captions from the text table.
#include "controls/KVLDirSelectDialogSpr.h"

#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

#include <QWidget>

namespace rs {

TDirSelectDialogSpr::TDirSelectDialogSpr(bool fileSearchDialog)
    : TDirSelectDialog(fileSearchDialog)
{
    // Returning here leaves every caption at its built-in default, and StrCaption stays empty
    // because it has none.
    if (SprTextTable.empty())
        return;
    // The caption follows the mode: the file-search dialog gets the add-files caption, and the
    // plain folder dialog gets the select-folder one.
    StrCaption = SprText(fileSearchDialog ? kSprAddFilesFromFolder : kSprSelectDirectory);
    StrOk = SprText(kSprOK);
    StrCancel = SprText(kSprCancel);
    StrSearchSubDirs = SprText(kSprSearchSubfolders);
    StrFilter = SprText(kSprFilter);
    StrName = SprText(kSprName);
    StrInterpretAsRegex = SprText(kSprInterpretAsRegularExpression);
    StrExtension = SprText(kSprExtension);
    StrFilterDesMultiCommaSemicolon = SprText(kSprMultipleTermsCanBeSeparatedBy);
    StrOptionen = SprText(kSprOptions);
    StrIncludeHiddenFilesAndFolders = SprText(kSprIncludeHiddenFilesAndFolders);
    StrFormat = SprText(kSprFormat);
    StrMatchCase = SprText(kSprMatchCase);
    // The text-files-only caption has no translation and keeps its English text.
}

std::optional<std::string> AskForOneFolder(QWidget* parent, const std::string& startFolder)
{
    TDirSelectDialogSpr dialog(false);
    dialog.InitialDir = startFolder;
    // Without a parent the dialog keeps its left-to-right default.
    if (parent)
        dialog.BiDiMode = parent->layoutDirection();
    // The empty test must come before front(), which may not be called on an empty string; OK with
    // an empty answer also returns nothing.
    if (!dialog.Execute() || dialog.SelectedDir.empty() || dialog.SelectedDir.front() != '/')
        return std::nullopt;
    return dialog.SelectedDir;
}

} // namespace rs
