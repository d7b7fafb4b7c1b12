// The Dutch table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kNLTexts[] = {
        { 0, "" }, // FIXME: the Dutch texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsNL() { ApplySprTextPairs(std::span<const TSprTextPair>(kNLTexts).subspan(1)); }

} // namespace rs
