// Writing one action of an action list as a line of its text form, so that the action-list reader
// (textengine/KVLActionListObjetcs.h) reads back exactly the tokens written: the keyword, then the
// scope token when the action has one, then the parameters.
//
// The reader separates tokens at blanks outside double quotes and treats any byte that follows a
// backslash as escaped ("n", "r", "t" give LF, CR, TAB). A token that holds a blank, a quote, a
// backslash or a control character is therefore written in quotes with those characters escaped,
// and an empty token is written as "" when a later token follows it. Because the reader decides on
// the raw previous byte, a written backslash also escapes the byte after it: a backslash directly
// followed by the letters n, r or t, or ending a token that another follows, has no written form
// the reader gives back, and such an action is refused rather than written wrong.
#pragma once

#include "foundation/KVLBasicTypes.h"

#include <optional>
#include <string>

namespace rs {

// The token as it stands in a line; last says that no token follows it. Nothing when the reader
// could not give it back.
[[nodiscard]] std::optional<std::string> QuoteActionListToken(const std::string& token, bool last);

// The line of the keyword and its tokens (scope, parameter 1, parameter 2, as the action has them);
// empty tokens at the end are left out. Nothing when a token has no written form.
[[nodiscard]] std::optional<std::string> BuildActionListLine(const std::string& keyword, const TStrArray& tokens);

} // namespace rs
