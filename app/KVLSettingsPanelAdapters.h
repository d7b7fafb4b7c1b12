// The real options panel and storage panel seen through the interfaces the settings object asks of
// them; a panel destroyed before the settings object is simply skipped. For a run without a window,
// the options model, the storage model and the list's core seen the same way.
#pragma once

#include "app/KVLSettingsComponents.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"
#include "filelist/FileListViewCore.h"
#include "filelist/FileListViewLanguage.h"

#include <QPointer>

namespace rs {

class TSettingsContainerAdapter : public TSOOptionsPanel
{
public:
    explicit TSettingsContainerAdapter(TSettingsContainerSpr& panel)
        : m_panel(&panel)
    { }

    void SaveToINI(TDocINI& document) const override;
    void LoadFromINI(const TDocINI& document) override;
    [[nodiscard]] std::vector<std::string> INISections() const override;
    void ResetToDefaults() override;
    void SetLanguage(LanguageId language) override;
    void BuildControls() override;
    void SetLinkQuery(const std::string& query, const std::string& siteStem) override;

private:
    QPointer<TSettingsContainerSpr> m_panel;
};

class TSaveSettingsContainerAdapter : public TSOStoragePanel
{
public:
    explicit TSaveSettingsContainerAdapter(TSaveSettingsContainerSpr& panel)
        : m_panel(&panel)
    { }

    void SaveToINI(TDocINI& document, const std::string& section) const override;
    void LoadFromINI(const TDocINI& document, const std::string& section) override;
    void ResetToDefaults() override;
    void SetLanguage(LanguageId language) override;

private:
    QPointer<TSaveSettingsContainerSpr> m_panel;
};

// The options without their panel: the choices load, save and reset; there is no text to translate
// and no control to build.
class TSettingsContainerModelAdapter : public TSOOptionsPanel
{
public:
    explicit TSettingsContainerModelAdapter(TSettingsContainerModel& model)
        : m_model(model)
    { }

    void SaveToINI(TDocINI& document) const override { m_model.SaveToINI(document); }
    void LoadFromINI(const TDocINI& document) override { m_model.LoadFromINI(document); }
    [[nodiscard]] std::vector<std::string> INISections() const override { return m_model.INISections(); }
    void ResetToDefaults() override { m_model.ResetToDefaults(); }
    void SetLanguage(LanguageId) override { }
    void BuildControls() override { }
    void SetLinkQuery(const std::string&, const std::string&) override { }

private:
    TSettingsContainerModel& m_model;
};

// The storage values without their panel.
class TSaveSettingsContainerModelAdapter : public TSOStoragePanel
{
public:
    explicit TSaveSettingsContainerModelAdapter(TSaveSettingsContainerModel& model)
        : m_model(model)
    { }

    void SaveToINI(TDocINI& document, const std::string& section) const override
    {
        m_model.SaveToINI(document, section);
    }
    void LoadFromINI(const TDocINI& document, const std::string& section) override
    {
        m_model.LoadFromINI(document, section);
    }
    void ResetToDefaults() override { m_model.ResetToDefaults(); }
    void SetLanguage(LanguageId) override { }

private:
    TSaveSettingsContainerModel& m_model;
};

// The list's core without its window: its settings, and its status words in the language, which a
// batch run writes beside each failed file.
class TFileListCoreAdapter : public TSOFileList
{
public:
    explicit TFileListCoreAdapter(TFileListViewCore& list)
        : m_list(list)
    { }

    void SaveFileListSettings(TDocINI& document, bool withWidths, const std::string& section) const override
    {
        m_list.SaveFileListSettings(document, withWidths, section);
    }
    void LoadFileListSettings(const TDocINI& document, const std::string& section) override
    {
        m_list.LoadFileListSettings(document, section);
    }
    void ResetFileListSettings() override { m_list.ResetFileListSettings(); }
    void SetLanguage(LanguageId) override { (void)ApplyFileListLanguage(m_list); }
    // Without a window there is no dialog to show.
    void ShowColumnsDialog() override { }

private:
    TFileListViewCore& m_list;
};

} // namespace rs
