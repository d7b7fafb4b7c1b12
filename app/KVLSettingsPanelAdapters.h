// The real options panel and storage panel seen through the interfaces the settings object asks of
// them. A panel destroyed before the settings object is simply skipped.
#pragma once

#include "app/KVLSettingsComponents.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"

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

} // namespace rs
