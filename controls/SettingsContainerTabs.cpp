// This program's two option tabs.
#include "controls/SettingsContainerTabs.h"

#include "controls/SettingsContainerModel.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

namespace rs {

// The tabs are added first, then their controls, because each control refers to its tab by the
// index the tab received.
void AddLineBreakAndEncodingTabs(TSettingsContainerModel& panel)
{
    // The tabs keep their caption ids, so that a language change re-captions them.
    const auto addTab = [&panel](uint16_t captionSprId, const char* iniSection, int32_t tabId) {
        const int32_t index
            = panel.AddTab(SprText(captionSprId), iniSection, tabId, false, false, 0, 0, 0, false, false, false);
        panel.SetTabCaptionSprId(index, captionSprId);
    };

    addTab(kSprLineBreaks, "linebreaks", kSCTabLineBreaks);
    // The read list shows auto-detect and hides keep, with default 2; the write list below does
    // the reverse, with default 3 and a gap above.
    panel.AddLineBreakComboBox(
        kSCTabLineBreaks, "import", 2, true, false, true, true, kSprReadAs, kSCLineBreakRead, false);
    panel.AddLineBreakComboBox(
        kSCTabLineBreaks, "export", 3, false, true, true, true, kSprSaveAs, kSCLineBreakWrite, true);
    panel.AddHTMLText(kSCTabLineBreaks, kSprHelpLineBreaks, true);

    addTab(kSprEncoding, "encoding", kSCTabEncoding);
    panel.AddCodePageComboBox(kSCTabEncoding, "import", 2, true, false, kSprReadAs, kSCEncodingRead, false);
    panel.AddCodePageComboBox(kSCTabEncoding, "export", 3, false, true, kSprSaveAs, kSCEncodingWrite, true);
    // The default, 3 with key "keep", matches the first item added below.
    panel.AddIDComboBox(kSCTabEncoding, "bom", 3, "keep", kSprWriteByteOrderMarkBOMInto, kSCByteOrderMark, false, true);
    // Items appear in the order added, so keep comes first, then yes, then no.
    panel.AddComboItem(kSCByteOrderMark, 3, "keep", kSprKeep);
    panel.AddComboItem(kSCByteOrderMark, 1, "yes", kSprYes);
    panel.AddComboItem(kSCByteOrderMark, 2, "no", kSprNo);
    panel.AddHTMLText(kSCTabEncoding, kSprHelpUnicodeFileFormats, true);
}

} // namespace rs
