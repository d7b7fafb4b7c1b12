// The options dialog of a list-view control of the options panel: one field per option (a memo, a
// one-line edit or a check box, each under its caption) and OK and Cancel, shown without waiting.
// The window outlives the dialog object that built it; once the object is gone, OK only closes it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

// The window that the dialogs of the options panel open on: the program's main window when one is
// shown, else the active window; nothing when neither exists.
[[nodiscard]] QWidget* SettingsDialogOwnerWindow();
// Centres a window on its owner window (or on the screen when it has none).
void CenterOnOwnerWindow(QWidget* window);

class TSettingsContainerVirtualListViewDialogWindow;

// Option kinds: 0 memo, 1 one-line edit, 2 check box (ticked for the value "1").
struct TSettingsContainerVirtualListViewDialogOption
{
    int32_t Kind = 0;
    std::string Caption;
    std::string Value;
};

class TSettingsContainerVirtualListViewDialog
{
public:
    TSettingsContainerVirtualListViewDialog();
    ~TSettingsContainerVirtualListViewDialog();
    TSettingsContainerVirtualListViewDialog(const TSettingsContainerVirtualListViewDialog&) = delete;
    TSettingsContainerVirtualListViewDialog& operator=(const TSettingsContainerVirtualListViewDialog&) = delete;

    std::string StrCaption;
    std::string StrOk = "OK";
    std::string StrCancel;
    // Kept for callers; the dialog does not show it.
    std::string StrSearchSubDirs;

    // Called when the user confirms, with the fields' values in the order of the options (a check
    // box gives "1" or "0"). It is not called once the dialog object is gone.
    std::function<void(const std::vector<std::string>& values)> OnOk;

    // The index of the new option.
    int32_t AddOption(int32_t kind, const std::string& caption, const std::string& value);
    [[nodiscard]] const std::vector<TSettingsContainerVirtualListViewDialogOption>& Options() const
    {
        return m_options;
    }
    // Builds the window on the first call and shows it without waiting; always True.
    bool Execute();
    // The window once built; nothing before the first Execute or after the user's window is gone.
    [[nodiscard]] QWidget* Window() const;

private:
    std::vector<TSettingsContainerVirtualListViewDialogOption> m_options;
    QPointer<TSettingsContainerVirtualListViewDialogWindow> m_window;
};

} // namespace rs
