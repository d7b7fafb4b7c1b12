// The information and help window: a header picture over six tabbed pages (introduction and help,
// bug reports and improvements, the maker's other programs, custom development, donations, and
// licence and about with version and translator credits), each a help-text panel in a scroll area.
// The window is built the first time it is asked for, shown without blocking the main window, and
// freed when the user closes it; a language change refreshes an open window in place. It belongs to
// the window of this object's owner, so it ends with the program.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasic.h"
#include "localisation/SprConsts.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

// The handler puts the header picture of the language into the picture it is given; leaving it
// empty hides the header.
using TFetchHeaderImageProc = std::function<void(int32_t language, QImage& headerImage)>;

// The first and last page tag.
inline constexpr int32_t kInfoPageFirst = 5000;
inline constexpr int32_t kInfoPageLast = 5005;

// The maker's web domain: only links to it carry the referral query.
inline constexpr const char* kInfoMakerDomain = "kovaldtsoft.invalid";

class TInfoDialogObj : public QObject
{
public:
    explicit TInfoDialogObj(QObject* owner = nullptr);
    ~TInfoDialogObj() override;
    TInfoDialogObj(const TInfoDialogObj&) = delete;
    TInfoDialogObj& operator=(const TInfoDialogObj&) = delete;

    // Setting it refreshes an open window.
    [[nodiscard]] LanguageId Language() const { return m_language; }
    void SetLanguage(LanguageId value);
    std::string ProgID;
    std::string ProgYear;
    std::string ProgCompilationYear;
    std::string ProgVersion;
    std::string ProgVersionAsYYMMDD;
    std::string ProgURLRef;
    TFetchHeaderImageProc OnFetchHeaderImage;
    TIntArray HelpTexts;
    TStrArray InfoThanks;
    TColor ColorLinks = 0xB57254;

    // Shows the window on the page of the tag; an open window only switches its page.
    void ShowInfoDialog(int32_t tag);
    // The mark-up of one page in the current language; empty for any other tag.
    [[nodiscard]] std::string GetInfoPageText(int32_t tag) const;
    // The open window; nullptr when there is none.
    [[nodiscard]] QDialog* Window() const { return m_window; }

private:
    void BuildWindow(int32_t tag);
    void Refresh();

    LanguageId m_language = kLanguageIdEN;
    QPointer<QDialog> m_window;
};

} // namespace rs
