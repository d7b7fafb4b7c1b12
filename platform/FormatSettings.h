// The number format settings that float formatting and reading use: the decimal and thousands
// separators. They come from the user's locale once, on first use, and the
// program may replace them (tests do, to check both separator conventions).
#pragma once

#include <string>

namespace rs {

struct TFormatSettings
{
    std::string DecimalSeparator; // UTF-8; "." or "," in nearly every locale
    std::string ThousandSeparator; // UTF-8; may be several bytes (a narrow no-break space)
};

// A copy of the settings in force; safe to call from any thread.
[[nodiscard]] TFormatSettings DefaultFormatSettings();
// Replaces the settings for the rest of the run. Call it before reader threads start.
void SetDefaultFormatSettings(const TFormatSettings& settings);

// Installs settings for a scope and puts the previous ones back when it ends; tests use it to run
// both separator conventions whatever the machine's locale. The thousands separator left empty keeps
// the one in force.
class TScopedFormatSettings
{
public:
    explicit TScopedFormatSettings(const std::string& decimalSeparator, const std::string& thousandSeparator = {})
        : m_previous(DefaultFormatSettings())
    {
        SetDefaultFormatSettings(
            { decimalSeparator, thousandSeparator.empty() ? m_previous.ThousandSeparator : thousandSeparator });
    }
    ~TScopedFormatSettings() { SetDefaultFormatSettings(m_previous); }
    TScopedFormatSettings(const TScopedFormatSettings&) = delete;
    TScopedFormatSettings& operator=(const TScopedFormatSettings&) = delete;

private:
    TFormatSettings m_previous;
};

} // namespace rs
