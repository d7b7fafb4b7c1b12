// The conversion run shared by the main window and batch mode.
#include "app/KVLConversionDriver.h"

#include "controls/SaveSettingsContainer.h"
#include "filelist/widgets/FileListView.h"
#include "platform/FileWriteGroup.h"
#include "textengine/KVLRewriterObjects.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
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

    struct TRunItem
    {
        int32_t index;
        std::string path;
        bool hasId;
        TFileId id;
    };

} // namespace

int32_t TItemConverter::Convert(const std::string& source, const std::string& target)
{
    try {
        if (!Load(source))
            return kStatusLoadingFailed;
    } catch (...) {
        return kStatusLoadingFailed;
    }
    try {
        return Save(target);
    } catch (...) {
        return kStatusSavingFailed;
    }
}

bool TRewriterItemConverter::Load(const std::string& source) { return m_rewriter.LoadFromFile(source); }

int32_t TRewriterItemConverter::Save(const std::string& target)
{
    m_rewriter.OnAskOverwrite = AskOverwrite;
    return m_rewriter.SaveToFile(target);
}

int32_t TItemConverter::ConvertInGroup(const std::string& source, const std::string& target, TFileWriteGroup&, uint64_t)
{
    return Convert(source, target);
}

int32_t TRewriterItemConverter::ConvertInGroup(
    const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag)
{
    m_rewriter.OnAskOverwrite = AskOverwrite;
    try {
        return m_rewriter.ConvertFile(source, target, &group, tag);
    } catch (...) {
        return kStatusSavingFailed;
    }
}

int32_t TRewriterItemConverter::Convert(const std::string& source, const std::string& target)
{
    // The streaming entry reports its own load and write failures; anything that still escapes it
    // (memory running out) happened while the result was being produced or written.
    m_rewriter.OnAskOverwrite = AskOverwrite;
    try {
        return m_rewriter.ConvertFile(source, target);
    } catch (...) {
        return kStatusSavingFailed;
    }
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    TFileId idA;
    TFileId idB;
    return FileIdOf(a, idA) && FileIdOf(b, idB) && idA == idB;
}

namespace {

    // The name a target is known by whatever spelling of its folder was used: the folder's real
    // path and the file name. Targets still waiting in a group do not exist yet, so they cannot be
    // compared by file identity.
    std::string CanonicalTarget(const std::string& target)
    {
        const size_t slash = target.rfind('/');
        if (slash == std::string::npos)
            return target;
        const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
        char* real = ::realpath(folder.c_str(), nullptr);
        if (!real)
            return target;
        std::string result = real;
        std::free(real);
        if (result != "/")
            result += '/';
        return result + target.substr(slash + 1);
    }

    // Files written per group: enough that the one wait for the disk is shared widely, few enough
    // that a failure of the group loses little and the temporary files stay few.
    constexpr size_t kGroupSize = 512;

} // namespace

TConversionRunResult RunConversion(TFileListViewCore& list, TSaveSettingsContainer& storage, TItemConverter& converter,
    TConversionProgress* progress, bool selectedOnly, bool batch, const TConversionHooks& hooks)
{
    TConversionRunResult result;
    const int32_t count = list.GetItemCount();

    // The run walks a snapshot of (item, path), taken before the first file is touched, so that
    // nothing done during the run changes which files it converts.
    std::vector<TRunItem> items;
    for (int32_t i = 0; i < count; ++i) {
        if (selectedOnly && !list.IsItemSelected(i))
            continue;
        TRunItem item { i, list.GetItemPath(i), false, {} };
        item.hasId = FileIdOf(item.path, item.id);
        items.push_back(std::move(item));
    }
    // The sources still to be converted, by file identity.
    std::map<TFileId, int32_t> pendingSources;
    for (const TRunItem& item : items)
        if (item.hasId)
            ++pendingSources[item.id];
    std::set<TFileId> writtenTargets;
    std::set<std::string> claimedTargets;

    storage.FileInfoFileCount = count;
    // Further files a conversion would replace (the pieces of a file split) are asked about as an
    // existing target is: with the dialog the user decides, without one they are replaced.
    converter.AskOverwrite = [progress] { return progress == nullptr || progress->AskOverwrite(); };
    // Every file of one run gets the same date and time in its name.
    if (storage.Clock)
        storage.RunDateTime = storage.Clock();

    // What follows a completed write, and the status into the item.
    const auto finish = [&](const TRunItem& item, const std::string& target, int32_t status) {
        const std::string& source = item.path;
        if (status == kStatusChanged || status == kStatusNotChanged) {
            TFileId writtenId;
            if (FileIdOf(target, writtenId))
                writtenTargets.insert(writtenId);
            // Compared as files, not as path texts: another spelling of the source's own path, or a
            // link to it, is the same file and must not be deleted.
            const bool sameFile = IsSameFile(source, target);
            if (sameFile && !batch && hooks.RereadItem)
                hooks.RereadItem(item.index);
            // The source is deleted only while its path still names the file that was read: a
            // result of this run written over it since is kept.
            TFileId sourceNow;
            if (storage.OptDeleteOriginalFile() && !sameFile && IsExistingPath(target) && item.hasId
                && FileIdOf(source, sourceNow) && sourceNow == item.id)
                (void)::unlink(source.c_str());
            if (storage.OptOpenFileAfterCreating() && hooks.OpenFile)
                hooks.OpenFile(target);
        }
        list.SetItemStatus(item.index, status);
        ++result.Handled;
        if (status > 3)
            result.Failed.emplace_back(source, status);
    };

    // Without a dialog nothing waits on a single file, so the writes are made durable in groups.
    std::unique_ptr<TFileWriteGroup> group;
    if (!progress)
        group = std::make_unique<TFileWriteGroup>();
    struct TWaiting
    {
        size_t item;
        std::string target;
        int32_t status;
    };
    std::vector<TWaiting> waiting;
    const auto commit = [&] {
        if (!group)
            return;
        std::map<uint64_t, bool> committed;
        for (const TFileWriteGroup::TCommitted& file : group->Commit())
            committed[file.tag] = bool(file.result);
        for (const TWaiting& entry : waiting) {
            const auto found = committed.find(entry.item);
            const bool ok = found == committed.end() || found->second;
            finish(items[entry.item], entry.target, ok ? entry.status : kStatusSavingFailed);
        }
        waiting.clear();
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

        int32_t status = 0;
        bool inGroup = false;
        TFileId targetId;
        const bool targetExists = ok && FileIdOf(target, targetId);
        const std::string canonical = ok ? CanonicalTarget(target) : std::string();
        if (!ok) {
            status = kStatusInvalidFileName;
        } else if (!IsExistingPath(source)) {
            status = kStatusFileNotFound;
        } else if (claimedTargets.count(canonical) != 0
            || (targetExists && (writtenTargets.count(targetId) != 0 || pendingSources.count(targetId) != 0))) {
            // Another result of this run is already there, or a file still to be converted would be
            // overwritten before it is read.
            status = kStatusFileExists;
        } else if (targetExists && progress && !progress->AskOverwrite()) {
            status = kStatusFileExists;
        } else {
            try {
                if (group) {
                    const size_t before = group->Count();
                    status = converter.ConvertInGroup(source, target, *group, k);
                    inGroup = group->Count() > before;
                } else {
                    status = converter.Convert(source, target);
                }
            } catch (...) {
                status = kStatusProcessingFailed;
            }
        }

        if (status == kStatusChanged || status == kStatusNotChanged)
            claimedTargets.insert(canonical);
        if (inGroup) {
            waiting.push_back({ k, target, status });
            if (group->Count() >= kGroupSize)
                commit();
        } else {
            finish(item, target, status);
        }

        if (progress && progress->Canceled()) {
            result.BrokeOff = k + 1 < items.size();
            break;
        }
    }
    commit();
    storage.RunDateTime.reset();
    converter.AskOverwrite = nullptr;
    return result;
}

int32_t ExitCodeOfRun(const TConversionRunResult& result) { return result.Failed.empty() && !result.BrokeOff ? 0 : 1; }

} // namespace rs
