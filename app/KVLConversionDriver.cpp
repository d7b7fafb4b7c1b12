// The conversion run shared by the main window and batch mode.
#include "app/KVLConversionDriver.h"

#include "controls/SaveSettingsContainerModel.h"
#include "filelist/KVLFileExtensions.h"
#include "filelist/widgets/FileListView.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FileWriteGroup.h"
#include "platform/SafeFile.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFilesBinary.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {

namespace {

    using TFileId = std::pair<dev_t, ino_t>;

    bool FileIdOf(const std::string& path, TFileId& id)
    {
        struct stat info
        {
        };
        if (path.empty() || ::stat(path.c_str(), &info) != 0)
            return false;
        id = { info.st_dev, info.st_ino };
        return true;
    }

    bool IsExistingPath(const std::string& path)
    {
        struct stat info
        {
        };
        return !path.empty() && ::stat(path.c_str(), &info) == 0;
    }

    // A target that does not exist yet, known by its folder's identity and its name, so that every
    // spelling of the folder (another route, a link to it) gives the same key. A folder that cannot
    // be looked at leaves the target's text as its key.
    struct TTargetName
    {
        dev_t folderDevice = 0;
        ino_t folderInode = 0;
        std::string name;
        auto operator<=>(const TTargetName&) const = default;
    };

    // The folder a run named a new target in last, with its identity, so that the new targets of
    // one folder cost one look at it.
    struct TLastFolder
    {
        std::string path;
        bool found = false;
        struct stat info
        {
        };
    };

    TTargetName TargetNameOf(const std::string& target, TLastFolder& last)
    {
        const size_t slash = target.rfind('/');
        std::string folder = ".";
        if (slash == 0)
            folder = "/";
        else if (slash != std::string::npos)
            folder = target.substr(0, slash);
        if (folder != last.path || !last.found) {
            last.path = folder;
            last.found = ::stat(folder.c_str(), &last.info) == 0;
        }
        if (!last.found)
            return { 0, 0, target };
        return { last.info.st_dev, last.info.st_ino, target.substr(slash == std::string::npos ? 0 : slash + 1) };
    }

    struct TRunItem
    {
        int32_t index;
        std::string path;
        bool hasId;
        TFileId id;
        bool textTested;
    };

} // namespace

TConversionStatus TItemConverter::Convert(const std::string& source, const std::string& target)
{
    try {
        if (!Load(source))
            return convStatusLoadingFailed;
    } catch (...) {
        return convStatusLoadingFailed;
    }
    try {
        return Save(target);
    } catch (...) {
        return convStatusSavingFailed;
    }
}

bool TRewriterItemConverter::Load(const std::string& source) { return m_rewriter.LoadFromFile(source); }

TConversionStatus TRewriterItemConverter::Save(const std::string& target)
{
    m_rewriter.OnAskOverwrite = AskOverwrite;
    return m_rewriter.SaveToFile(target);
}

// The reason of a failed conversion: what the engine said, else the system's text for the last
// failed read or write.
TConversionStatus TRewriterItemConverter::Noted(TConversionStatus status)
{
    m_reason.clear();
    if (ConversionSucceeded(status))
        return status;
    if (m_rewriter.FoundBinary) {
        m_reason = kReasonBinaryFile;
        return status;
    }
    m_reason = m_rewriter.FailureReason;
    if (m_reason.empty() && (status == convStatusLoadingFailed || status == convStatusSavingFailed)
        && LastFileError() != 0)
        m_reason = std::strerror(LastFileError());
    return status;
}

TConversionStatus TItemConverter::ConvertInGroup(
    const std::string& source, const std::string& target, TFileWriteGroup&, uint64_t)
{
    return Convert(source, target);
}

TConversionStatus TRewriterItemConverter::ConvertInGroup(
    const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag)
{
    ClearLastFileError();
    m_rewriter.OnAskOverwrite = AskOverwrite;
    m_rewriter.RefuseBinary = RefuseBinary;
    try {
        return Noted(m_rewriter.ConvertFile(source, target, &group, tag));
    } catch (...) {
        return Noted(convStatusSavingFailed);
    }
}

TConversionStatus TRewriterItemConverter::Convert(const std::string& source, const std::string& target)
{
    // The streaming entry reports its own load and write failures; anything that still escapes it
    // (memory running out) happened while the result was being produced or written.
    ClearLastFileError();
    m_rewriter.OnAskOverwrite = AskOverwrite;
    m_rewriter.RefuseBinary = RefuseBinary;
    try {
        return Noted(m_rewriter.ConvertFile(source, target));
    } catch (...) {
        return Noted(convStatusSavingFailed);
    }
}

namespace {

    // Only a text file is handed to the desktop's opener: a settings file chooses the name of the
    // result, and another type (".desktop", a script) would be run, not shown.
    bool MayBeOpened(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return false;
        return FileCategoryOfExtension(AsciiUpperCase(std::string_view(path).substr(dot + 1))) == fileCategoryText;
    }

    // Files written per group: enough that the one wait for the disk is shared widely, few enough
    // that a failure of the group loses little and the temporary files stay few.
    constexpr size_t kGroupSize = 512;

} // namespace

TConversionRunResult RunConversion(TFileListViewCore& list, TSaveSettingsContainerModel& storage,
    TItemConverter& converter, TConversionProgress* progress, bool selectedOnly, bool batch,
    const TConversionHooks& hooks)
{
    TConversionRunResult result;
    const int32_t count = list.GetItemCount();

    // The run walks a snapshot of (item, path), taken before the first file is touched, so that
    // nothing done during the run changes which files it converts.
    std::vector<TRunItem> items;
    for (int32_t i = 0; i < count; ++i) {
        if (selectedOnly && !list.IsItemSelected(i))
            continue;
        const TFileListViewItem& listed = list.FileItems[size_t(i)];
        TRunItem item { i, list.GetItemPath(i), false, {}, listed.TextTested };
        // A batch run's search looked at each file moments ago; the window's list may be old.
        if (batch && listed.FoundInode != 0) {
            item.hasId = true;
            item.id = { static_cast<dev_t>(listed.FoundDevice), static_cast<ino_t>(listed.FoundInode) };
        } else {
            item.hasId = FileIdOf(item.path, item.id);
        }
        items.push_back(std::move(item));
    }
    // The sources still to be converted, by file identity.
    std::map<TFileId, int32_t> pendingSources;
    for (const TRunItem& item : items)
        if (item.hasId)
            ++pendingSources[item.id];
    std::set<TFileId> writtenTargets;
    // The targets of results still waiting in a group: by identity where the target existed when
    // it was claimed, else by folder and name. Once a group is committed its results are written
    // targets, and the identities they replaced may be given to new files, so those claims end.
    std::set<TFileId> claimedIds;
    std::set<TTargetName> claimedNames;
    TLastFolder lastFolder;

    storage.FileInfoFileCount = count;
    // Further files a conversion would replace (the pieces of a file split) are asked about as an
    // existing target is: with the dialog the user decides, without one they are replaced.
    converter.AskOverwrite = [progress] { return progress == nullptr || progress->AskOverwrite(); };
    // Every file of one run gets the same date and time in its name.
    if (storage.Clock)
        storage.RunDateTime = storage.Clock();
    storage.RunKnownFolder.emplace();

    // What follows a completed write, and the status into the item.
    // written: the identity of the file now at target, where the group that wrote it knows it.
    const auto finish = [&](const TRunItem& item, const std::string& target, TConversionStatus status,
                            std::string_view why, const TFileId* written = nullptr) {
        const std::string& source = item.path;
        if (ConversionSucceeded(status)) {
            TFileId targetId;
            const bool targetKnown = written != nullptr || FileIdOf(target, targetId);
            if (written)
                targetId = *written;
            if (targetKnown)
                writtenTargets.insert(targetId);
            // Compared as files, not as path texts: another spelling of the source's own path, or a
            // link to it, is the same file and must not be deleted.
            TFileId sourceNow;
            const bool sourceThere = source != target && FileIdOf(source, sourceNow);
            const bool sameFile = source == target || (sourceThere && targetKnown && sourceNow == targetId);
            if (sameFile && !batch && hooks.RereadItem)
                hooks.RereadItem(item.index);
            // The source is deleted only while its path still names the file that was read: a
            // result of this run written over it since is kept.
            if (storage.OptDeleteOriginalFile() && !sameFile && IsExistingPath(target) && item.hasId && sourceThere
                && sourceNow == item.id)
                (void)::unlink(source.c_str());
            if (storage.OptOpenFileAfterCreating() && hooks.OpenFile) {
                if (MayBeOpened(target)) {
                    if (!hooks.OpenFile(target))
                        result.OpenFailed.push_back(target);
                } else
                    result.NotOpened.push_back(target);
            }
        }
        list.SetItemStatus(item.index, status);
        ++result.Handled;
        if (status >= convStatusFileNotFound)
            result.Failed.push_back({ source, status, std::string(why) });
    };

    // Without a dialog nothing waits on a single file, so the writes are made durable in groups.
    std::unique_ptr<TFileWriteGroup> group;
    if (!progress)
        group = std::make_unique<TFileWriteGroup>();
    struct TWaiting
    {
        size_t item;
        std::string target;
        TConversionStatus status;
    };
    std::vector<TWaiting> waiting;
    const auto commit = [&] {
        if (!group)
            return;
        std::map<uint64_t, TFileWriteGroup::TCommitted> committed;
        for (TFileWriteGroup::TCommitted& file : group->Commit())
            committed[file.tag] = std::move(file);
        for (const TWaiting& entry : waiting) {
            const auto found = committed.find(entry.item);
            const bool ok = found == committed.end() || bool(found->second.result);
            const TFileId written = found == committed.end()
                ? TFileId {}
                : TFileId { static_cast<dev_t>(found->second.device), static_cast<ino_t>(found->second.inode) };
            finish(items[entry.item], entry.target, ok ? entry.status : convStatusSavingFailed,
                ok ? std::string() : found->second.result.Message(), found == committed.end() ? nullptr : &written);
        }
        waiting.clear();
        claimedIds.clear();
    };

    for (size_t k = 0; k < items.size(); ++k) {
        const TRunItem& item = items[k];
        if (item.hasId) {
            auto pending = pendingSources.find(item.id);
            if (pending != pendingSources.end() && --pending->second <= 0)
                pendingSources.erase(pending);
        }

        const std::string& source = item.path;
        storage.FileInfoFileNumber = item.index + 1;
        std::string target;
        bool ok = false;
        try {
            ok = storage.GetOutputFileName(source, target, true);
        } catch (...) {
            ok = false;
        }
        if (progress)
            progress->SetCurrentAndTargetFile(source, target);

        TConversionStatus status = convStatusNone;
        std::string reason;
        bool inGroup = false;
        // A batch run's search tested each file moments ago; the window's list may be old.
        const bool mustTest = !(batch && item.textTested);
        // The source is looked at once; a target named as the source is the same look.
        TFileId sourceId;
        const bool sourceExists = ok && FileIdOf(source, sourceId);
        TFileId targetId;
        bool targetExists = false;
        if (ok && target == source) {
            targetExists = sourceExists;
            targetId = sourceId;
        } else if (ok) {
            targetExists = FileIdOf(target, targetId);
        }
        // The name is only needed where a claim by name could match it.
        std::optional<TTargetName> targetName;
        if (ok && (!targetExists || !claimedNames.empty()))
            targetName = TargetNameOf(target, lastFolder);
        if (!ok) {
            status = convStatusInvalidFileName;
        } else if (!sourceExists) {
            status = convStatusFileNotFound;
        } else if ((targetName && claimedNames.count(*targetName) != 0)
            || (targetExists
                && (claimedIds.count(targetId) != 0 || writtenTargets.count(targetId) != 0
                    || pendingSources.count(targetId) != 0))) {
            // Another result of this run is already there, or a file still to be converted would be
            // overwritten before it is read.
            status = convStatusFileExists;
        } else if (targetExists && progress && !progress->AskOverwrite()) {
            status = convStatusFileExists;
        } else if (mustTest && !converter.TestsBinaryContent() && IsReadableBinaryFile(source)) {
            status = convStatusProcessingFailed;
            reason = kReasonBinaryFile;
        } else {
            converter.RefuseBinary = mustTest && converter.TestsBinaryContent();
            // A link at the target is followed only to the source itself.
            const TLinkTargetScope links(
                item.hasId ? uint64_t(item.id.first) : 0, item.hasId ? uint64_t(item.id.second) : 0);
            try {
                if (group) {
                    const size_t before = group->Count();
                    status = converter.ConvertInGroup(source, target, *group, k);
                    inGroup = group->Count() > before;
                } else {
                    status = converter.Convert(source, target);
                }
            } catch (...) {
                status = convStatusProcessingFailed;
            }
            if (!ConversionSucceeded(status))
                reason = converter.FailureReason();
        }

        if (inGroup && ConversionSucceeded(status)) {
            if (targetExists)
                claimedIds.insert(targetId);
            if (targetName)
                claimedNames.insert(*targetName);
        }
        if (inGroup) {
            waiting.push_back({ k, target, status });
            if (group->Count() >= kGroupSize)
                commit();
        } else {
            finish(item, target, status, reason);
        }

        if (progress && progress->Canceled()) {
            result.BrokeOff = k + 1 < items.size();
            break;
        }
    }
    commit();
    storage.RunDateTime.reset();
    storage.RunKnownFolder.reset();
    converter.AskOverwrite = nullptr;
    converter.RefuseBinary = false;
    return result;
}

int32_t ExitCodeOfRun(const TConversionRunResult& result) { return result.Failed.empty() && !result.BrokeOff ? 0 : 1; }

} // namespace rs
