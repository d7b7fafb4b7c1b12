// The error raised when a file that exists cannot be opened, or when writing fails midway; it passes
// to the caller that turns it into a per-file status.
#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace rs {

class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const std::string& message)
        : std::runtime_error(message)
    { }
};

// Runs work and gives its result. Running out of memory on the way (std::bad_alloc, or
// std::length_error for a size that no string can hold) is no programming error but a file too
// large for this machine: it becomes EFileError naming the file, which the caller reports for that
// file alone.
template <class TWork> decltype(auto) WithFileTooLargeAsError(const std::string& fileName, TWork&& work)
{
    const auto tooLarge = [&] { return EFileError("Text too large for memory: \"" + fileName + "\""); };
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw tooLarge();
    } catch (const std::length_error&) {
        throw tooLarge();
    }
}

} // namespace rs
