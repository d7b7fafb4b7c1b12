// The batch counterpart of the main window: the same list core, options, storage values and
// converter, registered with the program object and its settings in the same way, but without a
// widget, so that a batch run needs only the core application object and never a display. It reads
// the command line, converts and ends with the run's exit code.
#pragma once

#include "app/KVLSettingsPanelAdapters.h"
#include "app/KVTProgObj.h"
#include "app/ProgramParts.h"
#include "controls/SaveSettingsContainerModel.h"
#include "controls/SettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KVLBasic.h"
#include "platform/ExtendedAttributes.h"
#include "platform/TemporaryFiles.h"
#include "textengine/KVLRewriterObjects.h"

#include <memory>

namespace rs {

class TBatchProgram : private IAttributeLossReport, private ITemporaryFileReport
{
public:
    TBatchProgram();
    ~TBatchProgram();
    TBatchProgram(const TBatchProgram&) = delete;
    TBatchProgram& operator=(const TBatchProgram&) = delete;

    // The program object, set up with the program's identity; a caller may adjust it before Start.
    [[nodiscard]] TKVTProgObj& Program() { return *m_program; }
    // The item converter the run uses; a test may put its own in place (not owned).
    TItemConverter* ItemConverter = nullptr;

    // Starts the program with the parameters (the process's own when none are given) and runs the
    // batch procedure; the exit code is then the program object's BatchExitCode. False when these
    // parameters ask for no batch run, which this object cannot serve; nothing was done then.
    bool Start();
    bool Start(const TStrArray& parameters);

    [[nodiscard]] TFileListViewCore& List() { return m_list; }
    [[nodiscard]] TSettingsContainerModel& Options() { return m_options; }
    [[nodiscard]] TSaveSettingsContainerModel& Storage() { return m_storage; }

private:
    [[nodiscard]] TProgramParts Parts();
    TConversionRunResult Convert();
    // A written file that went without some of its old file's extended attributes or inode flags
    // is named with them, each with the reason its file system gave, on stderr: the write itself
    // succeeded.
    void AttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names) override;
    // A temporary file of a failed write that could not be removed is named with the reason on
    // stderr: the run failed that file, and what it left behind is the user's to remove.
    void TemporaryNotRemoved(const std::string& path, int error) override;

    TFileListViewCore m_list;
    TSettingsContainerModel m_options;
    TSaveSettingsContainerModel m_storage;
    TRewriterObj m_converter;
    TRewriterItemConverter m_itemConverter { m_converter };
    TSettingsContainerModelAdapter m_optionsLink { m_options };
    TFileListCoreAdapter m_listLink { m_list };
    TSaveSettingsContainerModelAdapter m_storageLink { m_storage };
    // Last, so that it goes first: its settings object holds the links above.
    std::unique_ptr<TKVTProgObj> m_program;
};

} // namespace rs
