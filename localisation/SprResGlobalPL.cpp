// The Polish table of the text table, laid over the English base.
#include "localisation/SprResGlobal.h"

namespace rs {
namespace {

    // clang-format off
    constexpr TSprTextPair kPLTexts[] = {
        { 0, "" }, // FIXME: the Polish texts are not written yet; id 0 stays empty in every language.
    };
    // clang-format on

} // namespace

void LoadSprTextsPL() { ApplySprTextPairs(std::span<const TSprTextPair>(kPLTexts).subspan(1)); }

} // namespace rs
