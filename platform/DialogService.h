// The one door through which every modal message, question, input and file dialog of the program
// is shown. A dialog's builder describes what it asks in a TDialogRequest and hands over a function
// that shows its own window and reports the answer; the service in force decides whether that
// window appears. The standard service simply shows it. A test installs its own service, which
// records the requests and answers them without any window, so nothing blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

// A colour request shows and answers its colour as six hexadecimal digits, red first ("RRGGBB").
enum TDialogKind { dkMessage, dkQuestion, dkInput, dkOpenFile, dkSaveFile, dkSelectFolder, dkSelectColor };

struct TDialogRequest
{
    TDialogKind Kind = dkMessage;
    std::string Caption;
    std::string Message;
    // The button captions from left to right.
    std::vector<std::string> Buttons;
    // The choices offered: list items of an input, file-type filters of a file dialog.
    std::vector<std::string> Items;
    // The text, choice or path that the dialog shows first.
    std::string DefaultText;
    // The caption of the dialog's check box; the absent marker (the one-byte text 0) when it has
    // none, since an empty caption is a check box without text.
    std::string CheckBoxCaption = std::string(1, '\0');
    // The builder's own variant number (the input dialog's kind of input, say).
    int32_t Variant = 0;
};

// Modal results as the dialogs report them.
inline constexpr int32_t mrNone = 0;
inline constexpr int32_t mrOK = 1;
inline constexpr int32_t mrCancel = 2;
inline constexpr int32_t mrAbort = 3;
inline constexpr int32_t mrYes = 6;
inline constexpr int32_t mrNo = 7;

struct TDialogAnswer
{
    // The modal result of the button that closed the dialog.
    int32_t ModalResult = mrCancel;
    // What was entered or chosen; the first path of a file dialog.
    std::string Text;
    // Every path chosen in a file dialog that allows several.
    std::vector<std::string> Texts;
    // Whether the dialog's check box was ticked.
    bool Checked = false;
    // The file-type filter chosen in a file dialog, counted from 0 in the order offered.
    int32_t FilterIndex = 0;
};

class TDialogService
{
public:
    virtual ~TDialogService() = default;
    // Answers the request; showOnScreen shows the builder's window modally and returns what the
    // user did there.
    [[nodiscard]] virtual TDialogAnswer Show(
        const TDialogRequest& request, const std::function<TDialogAnswer()>& showOnScreen)
        = 0;
};

// The service in force: the installed one, else the standard service that shows the window.
[[nodiscard]] TDialogService& DialogService();
// Installs a service (nullptr restores the standard one) and returns the one it replaces. The
// caller keeps ownership. Main thread only, like the dialogs themselves.
TDialogService* SetDialogService(TDialogService* service);

// Installs a service for the lifetime of a scope, so a test cannot leave its answerer behind.
class TScopedDialogService
{
public:
    explicit TScopedDialogService(TDialogService& service)
        : m_previous(SetDialogService(&service))
    { }
    ~TScopedDialogService() { SetDialogService(m_previous); }
    TScopedDialogService(const TScopedDialogService&) = delete;
    TScopedDialogService& operator=(const TScopedDialogService&) = delete;

private:
    TDialogService* m_previous;
};

} // namespace rs
