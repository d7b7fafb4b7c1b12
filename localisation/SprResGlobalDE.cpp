// The German table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kDETexts[] = {
        { 0, "" }, // FIXME: the German texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsDE() { ApplySprTextPairs(std::span<const TSprTextPair>(kDETexts).subspan(1)); }

} // namespace rs
