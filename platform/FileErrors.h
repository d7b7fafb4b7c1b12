// The error raised when a file that exists cannot be opened, or when writing fails midway; it passes
// to the caller that turns it into a per-file status.
#pragma once

#include <stdexcept>
#include <string>

namespace rs {

class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace rs
