// The batch unit beside the batch program: what a batch run makes of its sorted command line. It
// checks every word and value before anything is touched and names what cannot be used, names the
// items that are no regular files and the paths that are not there, fills the file list (files,
// searched folders with their filter keywords) and the storage model (target folder, name, format
// and options) from the keywords, and then hands the run to the program object's batch handler.
#pragma once

#include "app/KVLBatchParams.h"
#include "foundation/KVLBasic.h"

#include <string>
#include <string_view>

namespace rs {

class TKVTProgObj;

// The text with each control character written out: line feed as "\n", tab as "\t", every other
// byte below 0x20 and 0x7F as "\xHH", the control characters U+0080 to U+009F as the "\xHH" of their
// two bytes, the bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and
// the line and paragraph separators (U+2028, U+2029) as the "\xHH" of their three bytes, and every
// byte that belongs to no valid UTF-8 sequence as "\xHH" too. The backslash itself is written "\\",
// so that no name reads as the escape of another. Every other character stays as it is.
[[nodiscard]] std::string EscapeControlCharacters(std::string_view text);

// The batch part of the program object's parameter processing, once the parameters are sorted (with
// absolute file and folder paths) and the readable settings files are loaded: unreadable
// names those that could not be read. Unusable parameters are named, BatchExitCode becomes 2 and
// nothing is added or converted; otherwise the program's list and storage model are filled and its
// OnBatchProcess fires. A relative target folder or target path is taken from the working folder.
void ProcessBatchKeywords(TKVTProgObj& program, TSortedParameters& sorted, const TStrArray& unreadable);

} // namespace rs
