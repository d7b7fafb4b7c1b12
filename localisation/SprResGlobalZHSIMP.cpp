// The Simplified Chinese table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kZHSIMPTexts[] = {
        { 0, "" }, // FIXME: the Simplified Chinese texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsZHSIMP() { ApplySprTextPairs(std::span<const TSprTextPair>(kZHSIMPTexts).subspan(1)); }

} // namespace rs
