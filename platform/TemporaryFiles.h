// The named temporary files of unfinished writes, and what becomes of them when the process is told
// to end. A write's new content waits in a temporary file beside its target until it takes the
// target's name; a process ended by SIGTERM, SIGINT or SIGHUP removes every such file that still
// waits, renames nothing more, and ends with 128 + the signal, so an interrupted run leaves each
// source and each target as it was and no hidden file behind. A signal whose handling someone else
// chose before (ignored under nohup, or a handler of its own) keeps that handling.
#pragma once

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

// Lists path as a temporary file to remove when a signal ends the process; the first one sets up
// the handling of the signals. Call while holding a TTemporaryFilesLock, before the file is made.
void ListTemporaryFile(const std::string& path);
// Takes path off the list: the file took its target's name or was removed. Call after either
// happened, while holding a TTemporaryFilesLock.
void UnlistTemporaryFile(const std::string& path);
// The same for a file named within the folder open as folder, which the clean-up removes relative to
// that descriptor, so that a folder swapped since never makes it remove a file elsewhere. The
// descriptor must stay open until the file is taken off the list.
void ListTemporaryFile(int folder, const std::string& name);
void UnlistTemporaryFile(int folder, const std::string& name);

} // namespace rs
