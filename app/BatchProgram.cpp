// The batch run without a window.
#include "app/BatchProgram.h"

#include "app/KVLBatchParams.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/ProgramInfo.h"
#include "platform/ShellInfo.h"
#include "platform/TemporaryFiles.h"

#include <string>

namespace rs {

TBatchProgram::TBatchProgram()
    : m_program(std::make_unique<TKVTProgObj>(nullptr))
{
    m_program->setObjectName(QStringLiteral("SP"));
    SetUpProgramFileList(m_list);
    SetUpProgramParts(Parts(), { m_optionsLink, m_listLink, m_storageLink }, [this] { return Convert(); });
}

TBatchProgram::~TBatchProgram()
{
    SetAttributeLossReport(nullptr);
    SetTemporaryFileReport(nullptr);
}

void TBatchProgram::TemporaryNotRemoved(const std::string& path, int error)
{
    m_program->ReportBatchMessage(path + ": temporary file not removed: " + FileErrorText(error));
}

void TBatchProgram::AttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names)
{
    std::string line = target + ": extended attributes not kept:";
    const char* separator = " ";
    for (const TNotKept& name : names) {
        line += separator + name.name + " (" + FileErrorText(name.error) + ")";
        separator = ", ";
    }
    m_program->ReportBatchMessage(line);
}

TProgramParts TBatchProgram::Parts() { return { *m_program, m_list, m_options, m_storage, m_converter }; }

bool TBatchProgram::Start()
{
    TStrArray parameters = CommandLineParameters();
    if (!parameters.empty())
        parameters.erase(parameters.begin());
    return Start(parameters);
}

bool TBatchProgram::Start(const TStrArray& parameters)
{
    // Start-up decides batch mode by the same words; a run it would not take as one needs the window.
    if (!m_program->EnableBatchProcessor || !HasBatchSwitch(parameters))
        return false;
    // A signal must never leave a temporary file behind, so the clean-up that removes them is set
    // up before anything is read or written; a run without it ends before it has touched a file.
    if (const int error = SetUpTemporaryFileCleanUp(); error != 0) {
        m_program->ReportBatchMessage(
            "the removal of temporary files on a signal cannot be set up: " + FileErrorText(error));
        m_program->BatchMode = true;
        m_program->BatchExitCode = 2;
        return true;
    }
    // So few descriptors free that no file could be converted: the run ends before it starts, as
    // one that could not convert anything it was given would fail every file. The count stops at
    // the few needed; the run counts them all once when it begins.
    if (const size_t free = FreeDescriptorsNow(kLeastFreeDescriptors); free < kLeastFreeDescriptors) {
        m_program->ReportBatchMessage("too few file descriptors free (" + std::to_string(free) + ", at least "
            + std::to_string(kLeastFreeDescriptors) + " needed; see ulimit -n)");
        m_program->BatchMode = true;
        m_program->BatchExitCode = 2;
        return true;
    }
    (void)m_program->StartProgram(parameters);
    return m_program->BatchMode;
}

TConversionRunResult TBatchProgram::Convert()
{
    SetAttributeLossReport(this);
    SetTemporaryFileReport(this);
    // Without a toolkit for the desktop the written files go to the desktop's opener tool.
    return RunProgramConversion(Parts(), ItemConverter ? *ItemConverter : m_itemConverter, nullptr, false, true,
        [](const std::string& path) { return OpenWithDefaultApplication(path); });
}

} // namespace rs
