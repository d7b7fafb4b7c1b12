// The Japanese table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kJATexts[] = {
        { 0, "" }, // FIXME: the Japanese texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsJA() { ApplySprTextPairs(std::span<const TSprTextPair>(kJATexts).subspan(1)); }

} // namespace rs
