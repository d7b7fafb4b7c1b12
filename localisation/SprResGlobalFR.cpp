// The French table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kFRTexts[] = {
        { 0, "" }, // FIXME: the French texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsFR() { ApplySprTextPairs(std::span<const TSprTextPair>(kFRTexts).subspan(1)); }

} // namespace rs
