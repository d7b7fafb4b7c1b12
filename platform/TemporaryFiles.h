// The named temporary files of unfinished writes, and what becomes of them when the process is told
// to end. A write's new content waits in a temporary file beside its target until it takes the
// target's name; a process ended by SIGTERM, SIGINT or SIGHUP removes every such file that still
// waits, renames nothing more, and ends with 128 + the signal, so an interrupted run leaves each
// source and each target as it was and no hidden file behind. A signal whose handling someone else
// chose before (ignored under nohup, or a handler of its own) keeps that handling. A temporary file
// that cannot be removed (a folder made append-only meanwhile) is named, never left silently.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace rs {

// While one lives, the list of temporary files is locked: the clean-up of a signal waits for it, and
// once a signal has come no new one is granted (the thread that asks for one does the clean-up and
// ends the process, where the clean-up's thread has not yet). So a temporary file made, or a name
// given or taken, under one is either listed when the clean-up runs or never happens at all.
class TTemporaryFilesLock
{
public:
    TTemporaryFilesLock();
    TTemporaryFilesLock(const TTemporaryFilesLock&) = delete;
    TTemporaryFilesLock& operator=(const TTemporaryFilesLock&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
};

// Sets up the handling of the signals that removes the listed files: 0, or the errno where it
// cannot be (no thread can be started). Once set up it stays so; a failure may be tried again. A run
// calls it at its start, before it touches a file, so that a run without it fails before it has
// done anything; it takes no descriptor of the process's.
[[nodiscard]] int SetUpTemporaryFileCleanUp();
// For a process about to end by itself: where a signal came that the clean-up has not yet acted on,
// the clean-up is done now and the process ends with 128 + the signal, as it would have ended had
// the clean-up's thread run at once; otherwise the signals' default handling is restored (nothing
// is left to clean up) and the call returns.
void EndIfSignalReceived();
// For tests: the set-up fails with error (0: as it is) from now on, set up or not.
void SetCleanUpFailureForTesting(int error);

// Lists the file named name within the folder open as folder, whose identity is device and inode,
// which was just made or named while the same TTemporaryFilesLock is held, as a temporary file to
// remove when a signal ends the process; the clean-up is set up first where it is not yet. The list
// holds only files that exist: a name is listed once it is there and taken off once it is gone or
// renamed. So that the clean-up removes the name in that very folder, whatever becomes of the
// caller's descriptor meanwhile (closed, and its number given to another folder), the list keeps
// the folder open for as long as it lists a file in it: through keepOpen, what keeps the caller's
// descriptor open (a held folder), which costs no descriptor; without it, through a descriptor of
// its own. 0, or the errno (the clean-up cannot be set up, no descriptor or memory left) when it
// could not be listed: the caller then removes the file and fails.
[[nodiscard]] int ListTemporaryFile(int folder, uint64_t device, uint64_t inode, const std::string& name,
    std::shared_ptr<const void> keepOpen = nullptr);
// Takes the file off the list: it took its target's name or was removed, or it could not be removed
// and was reported. Call while holding a TTemporaryFilesLock. Allocates nothing, so it never throws
// after the rename or removal it follows.
void UnlistTemporaryFile(uint64_t device, uint64_t inode, const std::string& name) noexcept;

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
