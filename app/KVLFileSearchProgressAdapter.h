// The folder search's progress window as the file list asks for it: the list counts in 64 bits,
// the window in 32, so counts beyond the window's range show as its largest number.
#pragma once

#include "app/KVLProgressDialogs.h"
#include "filelist/KVLFileSearchProgress.h"

#include <cstdint>
#include <string>

namespace rs {

class TFileSearchProgressAdapter : public TFileSearchProgress
{
public:
    explicit TFileSearchProgressAdapter(QObject* owner)
        : m_dialog(owner)
    { }

    void SetTexts(const std::string& caption, const std::string& status, const std::string& currentFile,
        const std::string& currentFolder, const std::string& searchedFiles, const std::string& searchedFolders,
        const std::string& cancel) override;
    void SetAutoRefreshGUIOnValueChange(bool value) override { m_dialog.AutoRefreshGUIOnValueChange = value; }
    void Show() override { m_dialog.Show(); }
    [[nodiscard]] bool Canceled() const override { return m_dialog.Canceled; }
    void SetCurrentFile(const std::string& path) override { m_dialog.SetCurrentFile(path); }
    void SetCurrentFolder(const std::string& path) override { m_dialog.SetCurrentFolder(path); }
    void SetSearchedFiles(int64_t count) override { m_dialog.SetSearchedFiles(CappedCount(count)); }
    void SetSearchedFolders(int64_t count) override { m_dialog.SetSearchedFolders(CappedCount(count)); }
    void RefreshGUI() override { m_dialog.RefreshGUI(); }

    [[nodiscard]] static int32_t CappedCount(int64_t count);
    [[nodiscard]] TFileSearchProgressObj& Dialog() { return m_dialog; }

private:
    TFileSearchProgressObj m_dialog;
};

} // namespace rs
