// What the settings object asks of the components that register with it: the options panel, the
// storage panel and the file list each save their part of a settings document, read it back, return
// to their defaults and follow a language change. The panels and the list know nothing of the
// settings object; small adapters in the application shell connect the real components to these
// interfaces, and tests put stand-ins in their place.
#pragma once

#include "localisation/SprConsts.h"

#include <string>
#include <vector>

namespace rs {

class TDocINI;

// The options panel (registration kind 0); it names its own sections.
class TSOOptionsPanel
{
public:
    virtual ~TSOOptionsPanel() = default;
    virtual void SaveToINI(TDocINI& document) const = 0;
    virtual void LoadFromINI(const TDocINI& document) = 0;
    // The sections it reads, one for each tab that stores its state.
    [[nodiscard]] virtual std::vector<std::string> INISections() const = 0;
    virtual void ResetToDefaults() = 0;
    virtual void SetLanguage(LanguageId language) = 0;
    // Builds the panel's controls once, with the values loaded so far.
    virtual void BuildControls() = 0;
    // The query appended to the panel's help links and the site name it belongs to.
    virtual void SetLinkQuery(const std::string& query, const std::string& siteStem) = 0;
};

// The file list (registration kind 1) and what the settings window's column button asks of it.
class TSOFileList
{
public:
    virtual ~TSOFileList() = default;
    // The column widths are written only when saveColumnWidths is set.
    virtual void SaveFileListSettings(TDocINI& document, bool saveColumnWidths, const std::string& section) const = 0;
    // Missing keys keep the list's current state.
    virtual void LoadFileListSettings(const TDocINI& document, const std::string& section) = 0;
    virtual void ResetFileListSettings() = 0;
    virtual void SetLanguage(LanguageId language) = 0;
    // The modal dialog that chooses the visible columns, applied on OK.
    virtual void ShowColumnsDialog() = 0;
};

// The storage panel (registration kind 2).
class TSOStoragePanel
{
public:
    virtual ~TSOStoragePanel() = default;
    virtual void SaveToINI(TDocINI& document, const std::string& section) const = 0;
    virtual void LoadFromINI(const TDocINI& document, const std::string& section) = 0;
    virtual void ResetToDefaults() = 0;
    virtual void SetLanguage(LanguageId language) = 0;
};

} // namespace rs
