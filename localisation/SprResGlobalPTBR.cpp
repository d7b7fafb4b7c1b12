// The Brazilian Portuguese table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kPTBRTexts[] = {
        { 0, "" }, // FIXME: the Brazilian Portuguese texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsPTBR() { ApplySprTextPairs(std::span<const TSprTextPair>(kPTBRTexts).subspan(1)); }

} // namespace rs
