// The batch unit beside the batch program: what a batch run makes of its sorted command line. It
// checks every word and value before anything is touched and names what cannot be used, names the
// items that are no regular files and the paths that are not there, fills the file list (files,
// searched folders with their filter keywords) and the storage model (target folder, name, format
// and options) from the keywords, and then hands the run to the program object's batch handler.
#pragma once

#include "app/KVLBatchParams.h"
#include "foundation/KVLBasic.h"

#include "platform/Utf8.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {

class TKVTProgObj;

// The batch part of the program object's parameter processing, once the parameters are sorted (with
// absolute file and folder paths) and the readable settings files are loaded: unreadable names those
// that were not used, each with its reason. Unusable parameters (a name filter taken as a regular
// expression that does not compile among them), and options that switch no change on
// (OnBatchSwitchesNoChange), are named, BatchExitCode becomes 2 and nothing is added or converted;
// otherwise the program's list and storage model are filled and its OnBatchProcess fires. A relative
// target folder or target path is taken from the working folder.
void ProcessBatchKeywords(TKVTProgObj& program, TSortedParameters& sorted,
    const std::vector<std::pair<std::string, std::string>>& unreadable);

// For a batch run none of whose settings files holds the storage section: the storage model takes
// what the batch keywords' defaults say (every part kept, nothing opened or deleted), as without a
// settings file. A run whose settings file holds that section keeps the panel's own values under
// what the file sets, as the window has them with the same file loaded.
void SetBatchKeywordDefaults(TKVTProgObj& program);

} // namespace rs
