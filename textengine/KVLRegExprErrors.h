// The message texts of the regular-expression engines' error codes, in German and English. Both
// engines record an error by storing the message that belongs to its code; the code itself is not
// kept, so these texts are all a caller ever sees of a failed compile or search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// The value of `MsgLanguage` that selects the German texts; every other value selects English.
inline constexpr int32_t kRegExprMsgLanguageGerman = 1;

// The message of an error code (UTF-8) in the language that msgLanguage selects. A code without a
// message of its own, negative codes included, gives "Unknown Error" ("Unbekannter Fehler").
[[nodiscard]] std::string_view RegExprErrorMsg(int32_t code, int32_t msgLanguage);

} // namespace rs
