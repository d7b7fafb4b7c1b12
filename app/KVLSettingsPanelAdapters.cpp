// The adapters between the settings object and the two real panels.
#include "app/KVLSettingsPanelAdapters.h"

namespace rs {

// The document is written only while the panel still exists; once the panel is destroyed, this
// call and every other call below does nothing.
void TSettingsContainerAdapter::SaveToINI(TDocINI& document) const
{
    if (m_panel)
        m_panel->SaveToINI(document);
}

// Loading into a destroyed panel is skipped, so the document's values reach no control.
void TSettingsContainerAdapter::LoadFromINI(const TDocINI& document)
{
    if (m_panel)
        m_panel->LoadFromINI(document);
}

// With no panel the list of sections is empty, so no section is asked of it.
std::vector<std::string> TSettingsContainerAdapter::INISections() const
{
    return m_panel ? m_panel->INISections() : std::vector<std::string>();
}

void TSettingsContainerAdapter::ResetToDefaults()
{
    if (m_panel)
        m_panel->ResetToDefaults();
}

void TSettingsContainerAdapter::SetLanguage(LanguageId language)
{
    if (m_panel)
        m_panel->SetLanguage(language);
}

void TSettingsContainerAdapter::BuildControls()
{
    if (m_panel)
        m_panel->BuildControls();
}

// The query and the site stem become the panel's two URL appendices; a destroyed panel takes
// neither.
void TSettingsContainerAdapter::SetLinkQuery(const std::string& query, const std::string& siteStem)
{
    if (!m_panel)
        return;
    m_panel->URLAppendix = query;
    m_panel->URLAppendixForURLPart = siteStem;
}

void TSaveSettingsContainerAdapter::SaveToINI(TDocINI& document, const std::string& section) const
{
    if (m_panel)
        m_panel->SaveToINI(document, section);
}

void TSaveSettingsContainerAdapter::LoadFromINI(const TDocINI& document, const std::string& section)
{
    if (m_panel)
        m_panel->LoadFromINI(document, section);
}

void TSaveSettingsContainerAdapter::ResetToDefaults()
{
    if (m_panel)
        m_panel->ResetToDefaults();
}

void TSaveSettingsContainerAdapter::SetLanguage(LanguageId language)
{
    if (m_panel)
        m_panel->SetLanguage(language);
}

} // namespace rs
