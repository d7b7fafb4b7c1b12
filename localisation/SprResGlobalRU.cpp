// The Russian table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kRUTexts[] = {
        { 0, "" }, // FIXME: the Russian texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsRU() { ApplySprTextPairs(std::span<const TSprTextPair>(kRUTexts).subspan(1)); }

} // namespace rs
