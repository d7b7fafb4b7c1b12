// This program's two option tabs.
#include "controls/SettingsContainerTabs.h"

#include "controls/SettingsContainerModel.h"
#include "localisation/SprResGlobal.h"

namespace rs {

void AddLineBreakAndEncodingTabs(TSettingsContainerModel& panel)
{
    constexpr uint16_t kSprLineBreaks = 105;
    constexpr uint16_t kSprEncoding = 247;
    constexpr uint16_t kSprReadAs = 172;
    constexpr uint16_t kSprSaveAs = 162;
    constexpr uint16_t kSprWriteBom = 262;
    constexpr uint16_t kSprKeep = 97;
    constexpr uint16_t kSprYes = 150;
    constexpr uint16_t kSprNo = 151;
    // The help texts are numbered from this id on.
    constexpr int32_t kSprHelpTexts = 799;
    // The tabs keep their caption ids, so that a language change re-captions them.
    const auto addTab = [&panel](uint16_t captionSprId, const char* iniSection, int32_t tabId) {
        const int32_t index
            = panel.AddTab(SprText(captionSprId), iniSection, tabId, false, false, 0, 0, 0, false, false, false);
        panel.SetTabCaptionSprId(index, captionSprId);
    };

    addTab(kSprLineBreaks, "linebreaks", kSCTabLineBreaks);
    panel.AddLineBreakComboBox(
        kSCTabLineBreaks, "import", 2, true, false, true, true, kSprReadAs, kSCLineBreakRead, false);
    panel.AddLineBreakComboBox(
        kSCTabLineBreaks, "export", 3, false, true, true, true, kSprSaveAs, kSCLineBreakWrite, true);
    panel.AddHTMLText(kSCTabLineBreaks, kSprHelpTexts + 2, true);

    addTab(kSprEncoding, "encoding", kSCTabEncoding);
    panel.AddCodePageComboBox(kSCTabEncoding, "import", 2, true, false, kSprReadAs, kSCEncodingRead, false);
    panel.AddCodePageComboBox(kSCTabEncoding, "export", 3, false, true, kSprSaveAs, kSCEncodingWrite, true);
    panel.AddIDComboBox(kSCTabEncoding, "bom", 3, "keep", kSprWriteBom, kSCByteOrderMark, false, true);
    panel.AddComboItem(kSCByteOrderMark, 3, "keep", kSprKeep);
    panel.AddComboItem(kSCByteOrderMark, 1, "yes", kSprYes);
    panel.AddComboItem(kSCByteOrderMark, 2, "no", kSprNo);
    panel.AddHTMLText(kSCTabEncoding, kSprHelpTexts + 3, true);
}

} // namespace rs
