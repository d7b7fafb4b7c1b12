// The eight languages the program's interface offers, for tests that check every one of them, and a
// check that a window shows each of its texts whole in the language it was built in.
#pragma once

#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TextFit.h"

#include <QWidget>
#include <gtest/gtest.h>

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

// Every text of the window's shown controls has the room it needs, measured as testsupport/TextFit.h
// measures it.
inline void ExpectTextsWhole(QWidget& window) { ExpectTextsFit(window); }

} // namespace rs::testing
