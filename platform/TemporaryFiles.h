// The named temporary files of unfinished writes, and what becomes of them when the process is told
// to end. A write's new content waits in a temporary file beside its target until it takes the
// target's name; a process ended by SIGTERM, SIGINT or SIGHUP removes every such file that still
// waits, renames nothing more, and ends with 128 + the signal, so an interrupted run leaves each
// source and each target as it was and no hidden file behind. A signal whose handling someone else
// chose before (ignored under nohup, or a handler of its own) keeps that handling. A temporary file
// that cannot be removed (a folder made append-only meanwhile) is named, never left silently.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace rs {

// While one lives, the list of temporary files is locked: the clean-up of a signal waits for it, and
// once the clean-up has begun no new one is granted (its thread waits until the process ends). So a
// temporary file made, or a name given or taken, under one is either listed when the clean-up runs
// or never happens at all.
class TTemporaryFilesLock
{
public:
    TTemporaryFilesLock();
    TTemporaryFilesLock(const TTemporaryFilesLock&) = delete;
    TTemporaryFilesLock& operator=(const TTemporaryFilesLock&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
};

// Lists the file named name within the folder open as folder, whose identity is device and inode,
// which was just made or named while the same TTemporaryFilesLock is held, as a temporary file to
// remove when a signal ends the process; the first one sets up the handling of the signals. The
// list holds only files that exist: a name is listed once it is there and taken off once it is gone
// or renamed. The list keeps a descriptor of the folder of its own for as long as it lists a file
// in it (one for all of them), and of the folder it listed a file in last until it lists one in
// another, so that the clean-up removes the name in that very folder, whatever
// the caller's descriptor of it becomes meanwhile (closed, and its number given to another folder).
// 0, or the errno (no descriptor left) when it could not be listed: the caller then removes the
// file and fails.
[[nodiscard]] int ListTemporaryFile(int folder, uint64_t device, uint64_t inode, const std::string& name);
// Takes the file off the list: it took its target's name or was removed, or it could not be removed
// and was reported. Call while holding a TTemporaryFilesLock.
void UnlistTemporaryFile(uint64_t device, uint64_t inode, const std::string& name);

// Where a temporary file that could not be removed is told: the upper layer that has a place to
// tell it sets one for the process; without one it is written on stderr.
class ITemporaryFileReport
{
public:
    virtual void TemporaryNotRemoved(const std::string& path, int error) = 0;

protected:
    ~ITemporaryFileReport() = default;
};
// Sets the report for the whole process (nullptr removes it); it may be called from any thread.
void SetTemporaryFileReport(ITemporaryFileReport* report);
// Tells that the temporary file at path (its folder's path and its name) could not be removed.
void ReportTemporaryNotRemoved(const std::string& path, int error);

} // namespace rs
