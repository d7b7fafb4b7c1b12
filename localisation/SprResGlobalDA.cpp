// The Danish table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kDATexts[] = {
        { 0, "" }, // FIXME: the Danish texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsDA() { ApplySprTextPairs(std::span<const TSprTextPair>(kDATexts).subspan(1)); }

} // namespace rs
