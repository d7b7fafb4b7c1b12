// The Italian table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kITTexts[] = {
        { 0, "" }, // FIXME: the Italian texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsIT() { ApplySprTextPairs(std::span<const TSprTextPair>(kITTexts).subspan(1)); }

} // namespace rs
