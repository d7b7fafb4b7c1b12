// Writing an action as a line of the action-list text form; see KVLActionListLine.h.
#include "controls/core/KVLActionListLine.h"

namespace rs {
namespace {

    bool NeedsQuotes(const std::string& token)
    {
        for (const char c : token)
            if (c == ' ' || c == '"' || c == '\\' || c == '\r' || c == '\n' || c == '\t')
                return true;
        return false;
    }

} // namespace

std::optional<std::string> QuoteActionListToken(const std::string& token, bool last)
{
    if (token.empty())
        return last ? std::string() : std::string("\"\"");
    if (!NeedsQuotes(token))
        return token;
    std::string out = "\"";
    // Whether the byte written last is a backslash, which makes the reader take the next byte as
    // escaped whatever it is.
    bool escapesNext = false;
    for (const char c : token) {
        if (escapesNext) {
            switch (c) {
            case '\\':
                out += '\\';
                continue;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            case 'n':
            case 'r':
            case 't':
                return std::nullopt;
            default:
                // A quote or blank after a backslash is plain content for the reader.
                out += c;
                break;
            }
            escapesNext = false;
            continue;
        }
        switch (c) {
        case '\\':
            out += "\\\\";
            escapesNext = true;
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
            break;
        }
    }
    if (!escapesNext) {
        out += '"';
        return out;
    }
    // A closing quote or a separating blank after a backslash would be read as content. The last
    // token of a line may stay open: the end of the line ends it.
    if (!last)
        return std::nullopt;
    return out;
}

std::optional<std::string> BuildActionListLine(const std::string& keyword, const TStrArray& tokens)
{
    size_t count = tokens.size();
    while (count > 0 && tokens[count - 1].empty())
        --count;
    std::string line = keyword;
    for (size_t i = 0; i < count; ++i) {
        const auto written = QuoteActionListToken(tokens[i], i + 1 == count);
        if (!written)
            return std::nullopt;
        line += ' ';
        line += *written;
    }
    return line;
}

} // namespace rs
