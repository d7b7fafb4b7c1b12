// The folder dialog in the program's language: the captions come from the text table when one is
// loaded, and the English defaults stay when it is empty.
#pragma once

#include "controls/KVLDirSelectDialog.h"

#include <optional>
#include <string>

class QWidget;

namespace rs {

class TDirSelectDialogSpr : public TDirSelectDialog
{
public:
    explicit TDirSelectDialogSpr(bool fileSearchDialog);
};

// Asks for one folder with the folder dialog in the user's language and the parent's reading
// direction, starting at startFolder; the chosen folder, or nothing when the user cancelled. An empty
// or relative answer would name a place below the program's working folder, which nobody chose, and
// counts as cancelled.
[[nodiscard]] std::optional<std::string> AskForOneFolder(QWidget* parent, const std::string& startFolder);

} // namespace rs
