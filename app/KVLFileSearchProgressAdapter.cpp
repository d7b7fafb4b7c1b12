// The folder search's progress window for the file list.
#include "app/KVLFileSearchProgressAdapter.h"

#include <algorithm>
#include <limits>

namespace rs {

// Copies the seven texts one to one into the dialog's string fields. It leaves the window itself
// untouched.
void TFileSearchProgressAdapter::SetTexts(const std::string& caption, const std::string& status,
    const std::string& currentFile, const std::string& currentFolder, const std::string& searchedFiles,
    const std::string& searchedFolders, const std::string& cancel)
{
    m_dialog.StrCaption = caption;
    m_dialog.StrStatus = status;
    m_dialog.StrCurrentFile = currentFile;
    m_dialog.StrCurrentFolder = currentFolder;
    m_dialog.StrSearchedFiles = searchedFiles;
    m_dialog.StrSearchedFolders = searchedFolders;
    m_dialog.StrCancel = cancel;
}

// Clamps into 0..2147483647. For example, 5000000000 gives 2147483647, and -1 gives 0, so a
// negative count shows as zero.
int32_t TFileSearchProgressAdapter::CappedCount(int64_t count)
{
    return int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace rs
