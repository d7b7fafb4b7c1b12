// The Spanish table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kESTexts[] = {
        { 0, "" }, // FIXME: the Spanish texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsES() { ApplySprTextPairs(std::span<const TSprTextPair>(kESTexts).subspan(1)); }

} // namespace rs
