// What a folder search tells the user while it runs, and how the user stops it: the progress window
// that shows the current folder and file and the counts, with a Cancel button. The window belongs to
// the application shell above the file list; the list reaches it only through this interface, which
// the shell implements.
#pragma once

#include <cstdint>
#include <string>

namespace rs {

class TFileSearchProgress
{
public:
    virtual ~TFileSearchProgress() = default;

    // The window's texts: caption, and the labels of status, current file, current folder, the two
    // counters and the Cancel button.
    virtual void SetTexts(const std::string& caption, const std::string& status, const std::string& currentFile,
        const std::string& currentFolder, const std::string& searchedFiles, const std::string& searchedFolders,
        const std::string& cancel)
        = 0;
    // When on, every value set redraws the window; the list switches it off and calls RefreshGUI.
    virtual void SetAutoRefreshGUIOnValueChange(bool value) = 0;
    // Shows the window without blocking.
    virtual void Show() = 0;
    // True once the user asked to stop; the list then sets the finder's Canceled.
    [[nodiscard]] virtual bool Canceled() const = 0;
    virtual void SetCurrentFile(const std::string& path) = 0;
    virtual void SetCurrentFolder(const std::string& path) = 0;
    virtual void SetSearchedFiles(int64_t count) = 0;
    virtual void SetSearchedFolders(int64_t count) = 0;
    // Redraws the window and lets pending window events (the Cancel button) run; an implementation
    // does this at most once per its refresh interval, so calling it for every folder is cheap.
    virtual void RefreshGUI() = 0;
};

} // namespace rs
