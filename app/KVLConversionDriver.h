// The road of one conversion run: walk a snapshot of the file list, ask the storage panel for each
// target name, let the converter load and save each file, and write a status into each item. The
// main window's convert command and batch mode both run it; the window adds the progress dialog and
// its overwrite question, batch mode runs without either.
#pragma once

#include "foundation/KVLBasic.h"
#include "textengine/KVLRewriterObjectsStatus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rs {

class TFileListViewCore;
class TFileWriteGroup;
class TSaveSettingsContainerModel;
class TRewriterObj;

// Converts one file. The default Convert loads and then saves; an exception while loading gives
// convStatusLoadingFailed and one while saving convStatusSavingFailed, so one unreadable or
// unwritable file never ends the run.
class TItemConverter
{
public:
    virtual ~TItemConverter() = default;
    // False when the source cannot be loaded.
    virtual bool Load(const std::string& source) = 0;
    // Changed, not changed, processing failed, or saving failed (the target could not be written).
    virtual TConversionStatus Save(const std::string& target) = 0;
    virtual TConversionStatus Convert(const std::string& source, const std::string& target);
    // The same, but a converter may leave the new content waiting in group (tagged with tag) until
    // the group's Commit; the status is then what the file gets if the commit succeeds.
    virtual TConversionStatus ConvertInGroup(
        const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag);
    // Asked when a conversion would replace existing files besides its target (the pieces of a file
    // split); the run answers as it does for an existing target.
    std::function<bool()> AskOverwrite;
    // Why the last Convert or ConvertInGroup failed, where it is known ("" otherwise).
    [[nodiscard]] virtual std::string FailureReason() const { return {}; }
    // Whether Convert and ConvertInGroup, with RefuseBinary set, refuse a source with binary content
    // themselves: convStatusProcessingFailed with the reason kReasonBinaryFile before any other
    // failure, and nothing written. The run then needs no read of its own to test the file; it tests
    // it first for any other converter.
    [[nodiscard]] virtual bool TestsBinaryContent() const { return false; }
    // Set by the run before each file: whether a source with binary content must be refused.
    bool RefuseBinary = false;
};

// The program's converter: the streaming entry of the rewriter, which picks the streamed or the
// whole-text path itself, reports load and write failures as convStatusLoadingFailed and
// convStatusSavingFailed, and refuses binary content while it converts.
class TRewriterItemConverter : public TItemConverter
{
public:
    explicit TRewriterItemConverter(TRewriterObj& rewriter)
        : m_rewriter(rewriter)
    { }
    bool Load(const std::string& source) override;
    TConversionStatus Save(const std::string& target) override;
    TConversionStatus Convert(const std::string& source, const std::string& target) override;
    TConversionStatus ConvertInGroup(
        const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag) override;
    [[nodiscard]] std::string FailureReason() const override { return m_reason; }
    [[nodiscard]] bool TestsBinaryContent() const override { return true; }

private:
    [[nodiscard]] TConversionStatus Noted(TConversionStatus status);

    TRewriterObj& m_rewriter;
    std::string m_reason;
};

// What the run asks of the progress dialog, when there is one.
class TConversionProgress
{
public:
    virtual ~TConversionProgress() = default;
    virtual void SetCurrentAndTargetFile(const std::string& source, const std::string& target) = 0;
    // Whether the existing target may be overwritten; Cancel answers False and sets Canceled.
    [[nodiscard]] virtual bool AskOverwrite() = 0;
    [[nodiscard]] virtual bool Canceled() const = 0;
};

struct TConversionHooks
{
    // Re-reads one item's information after the file was overwritten in place (window runs only).
    std::function<void(int32_t itemIndex)> RereadItem;
    // Opens a written file with its default application; False when nothing could open it.
    std::function<bool(const std::string& path)> OpenFile;
};

// The reasons the driver gives itself.
inline constexpr const char* kReasonBinaryFile = "binary file";

struct TFailedItem
{
    std::string Path;
    TConversionStatus Status = convStatusNone;
    std::string Reason; // "" where none is known
};

struct TConversionRunResult
{
    int32_t Handled = 0; // items that got a status
    bool BrokeOff = false; // cancelled before the last item
    // Every item that ended with an error, in list order.
    std::vector<TFailedItem> Failed;
    // Written files that were not handed to the opener because their extension is no text file's.
    std::vector<std::string> NotOpened;
    // Written files the opener was given but could not open (no application, no desktop).
    std::vector<std::string> OpenFailed;
};

// One run over the list: all items, or only those whose rows are selected. A source that the
// engine's binary test marks binary is refused (processing failed) and nothing is written. A link
// at a target that does not lead to the item's own source is replaced by the result, never
// followed. A written file is handed to the opener only when its extension is a text file's. With
// a progress dialog an existing target is asked about and Cancel stops after the current item;
// without one an existing target is overwritten. An item whose target was written earlier in this
// run, or is the source of an item still to come, gets convStatusFileExists and nothing is
// written, so that no result overwrites another and no source is destroyed before it is read. The source is deleted (when the storage
// panel asks it) only after a completed write, and only when the target is another file. A run
// without a dialog makes its files durable in groups (one wait for the disk per group instead of
// one per file); everything that follows a write happens only after its group was committed.
TConversionRunResult RunConversion(TFileListViewCore& list, TSaveSettingsContainerModel& storage,
    TItemConverter& converter, TConversionProgress* progress, bool selectedOnly, bool batch,
    const TConversionHooks& hooks = {});

// The exit code of a batch run: 0 when every item ended changed or not changed (or there was none),
// else 1.
[[nodiscard]] int32_t ExitCodeOfRun(const TConversionRunResult& result);

} // namespace rs
