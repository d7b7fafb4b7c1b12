// What the tests of a whole conversion run share: the parts a run takes (the list, the storage
// settings, the converter's options) with the run's result, and a run of what the list holds to LF
// line breaks, in place or into a save-folder, as a batch run (a write group) or a window run
// without dialog; and the hook at the held folders' steps, installed for a test's duration.
#pragma once

#include "app/KVLConversionDriver.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "platform/HeldFolders.h"
#include "textengine/KVLRewriterObjects.h"

#include <string>

namespace rs::testing {

struct TConversionTestRun
{
    TFileListViewCore list;
    TSaveSettingsContainerModel storage;
    TRewriterObj rewriter;
    TConversionRunResult result;
};

// Converts what the list holds to LF line breaks into the save-folder (a pattern may name folders
// of the source's; "" converts in place), deleting each source after its result where asked; with a
// progress dialog (a window run's) each file is written by itself, without one in write groups.
inline void ConvertToLineFeeds(TConversionTestRun& run, const std::string& saveFolder, bool batch,
    bool deleteSources = false, TConversionProgress* progress = nullptr)
{
    run.list.FinishAdding();
    if (saveFolder.empty()) {
        run.storage.SetOptOverwriteFile(true);
    } else {
        run.storage.SetValFolder(saveFolder);
        run.storage.SetValName("<keep>");
        run.storage.SetValFormat("<keep>");
    }
    run.storage.SetOptDeleteOriginalFile(deleteSources);
    run.rewriter.LineBreakWrite = lbLF;
    TRewriterItemConverter converter(run.rewriter);
    run.result = RunConversion(run.list, run.storage, converter, progress, false, batch);
}

// Installs the hook at the held folders' steps while it lives.
class THeldStepHookGuard
{
public:
    explicit THeldStepHookGuard(THeldStepHook hook) { SetHeldStepHookForTesting(hook); }
    ~THeldStepHookGuard() { SetHeldStepHookForTesting(nullptr); }
    THeldStepHookGuard(const THeldStepHookGuard&) = delete;
    THeldStepHookGuard& operator=(const THeldStepHookGuard&) = delete;
};

} // namespace rs::testing
