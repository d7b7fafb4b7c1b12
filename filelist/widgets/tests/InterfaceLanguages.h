// The eight languages the program's interface offers, for tests that check every one of them: texts
// that must not be cut, and screenshots named by the language's suffix.
#pragma once

#include "controls/tests/ControlTestSupport.h"

namespace rs::testing {

inline constexpr TScreenshotLanguage kInterfaceLanguages[] = {
    { kLanguageIdEN, "en", Qt::LeftToRight },
    { kLanguageIdDE, "de", Qt::LeftToRight },
    { kLanguageIdES, "es", Qt::LeftToRight },
    { kLanguageIdFR, "fr", Qt::LeftToRight },
    { kLanguageIdPL, "pl", Qt::LeftToRight },
    { kLanguageIdRU, "ru", Qt::LeftToRight },
    { kLanguageIdAR, "ar", Qt::RightToLeft },
    { kLanguageIdZHSIMP, "zh", Qt::LeftToRight },
};

} // namespace rs::testing
