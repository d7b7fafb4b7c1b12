// What the converter's step tests share: running Process on a text with the settings a setup makes,
// and walking a table of such cases.
#pragma once

#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rs::rewriter_testing {

using TSetup = std::function<void(TRewriterObj&)>;

// Runs Process on the text with the settings the setup makes and gives the plain text. The text's
// line break is the one given, else the one detected in it.
inline std::string RunSteps(
    const std::string& text, const TSetup& setup, std::optional<LineBreakId> lineBreak = std::nullopt)
{
    TRewriterObj r;
    r.Text = text;
    r.DetectedLineBreak = lineBreak ? *lineBreak : DetectLineBreak(text);
    setup(r);
    EXPECT_TRUE(r.Process());
    r.SetTextModel(kTextModelPlain);
    return r.Text;
}

struct TCase
{
    const char* name;
    std::string text;
    TSetup setup;
    std::string expected;
};

inline void RunCases(const std::vector<TCase>& cases, std::optional<LineBreakId> lineBreak = std::nullopt)
{
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSteps(c.text, c.setup, lineBreak), c.expected) << rs::testing::Hex(c.text);
    }
}

} // namespace rs::rewriter_testing
