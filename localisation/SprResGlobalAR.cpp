// The Arabic table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kARTexts[] = {
        { 0, "" }, // FIXME: the Arabic texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsAR() { ApplySprTextPairs(std::span<const TSprTextPair>(kARTexts).subspan(1)); }

} // namespace rs
