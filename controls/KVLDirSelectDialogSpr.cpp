// The folder dialog in the program's language: its captions from the text table.
#include "controls/KVLDirSelectDialogSpr.h"

#include "localisation/SprResGlobal.h"

#include <QWidget>

namespace rs {

TDirSelectDialogSpr::TDirSelectDialogSpr(bool fileSearchDialog)
    : TDirSelectDialog(fileSearchDialog)
{
    if (SprTextTable.empty())
        return;
    StrCaption = SprText(fileSearchDialog ? 445 : 435);
    StrOk = SprText(149);
    StrCancel = SprText(157);
    StrSearchSubDirs = SprText(264);
    StrFilter = SprText(74);
    StrName = SprText(195);
    StrInterpretAsRegex = SprText(89);
    StrExtension = SprText(250);
    StrFilterDesMultiCommaSemicolon = SprText(76);
    StrOptionen = SprText(19);
    StrIncludeHiddenFilesAndFolders = SprText(288);
    StrFormat = SprText(246);
    StrMatchCase = SprText(86);
    // The text-files-only caption has no translation and keeps its English text.
}

std::optional<std::string> AskForOneFolder(QWidget* parent, const std::string& startFolder)
{
    TDirSelectDialogSpr dialog(false);
    dialog.InitialDir = startFolder;
    if (parent)
        dialog.BiDiMode = parent->layoutDirection();
    if (!dialog.Execute() || dialog.SelectedDir.empty() || dialog.SelectedDir.front() != '/')
        return std::nullopt;
    return dialog.SelectedDir;
}

} // namespace rs
