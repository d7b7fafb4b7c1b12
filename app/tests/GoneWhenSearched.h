// A folder that is gone when the search looks at it again, after the first look took it for a folder:
// the finder's start hook removes it (or puts a file in its place) just before the search looks, as
// another program could between the two looks.
#pragma once

#include "filelist/KVLFileFinderObjects.h"
#include "testsupport/TestSupport.h"

#include <filesystem>
#include <string>

namespace rs::testing {

// Until SetFinderStartHookForTesting(nullptr), the search of folder finds it removed, or a file in its
// place where byFile; every other folder is searched as it is.
inline void MakeGoneWhenSearched(const std::string& folder, bool byFile)
{
    static std::string s_gone;
    static bool s_byFile = false;
    s_gone = folder;
    s_byFile = byFile;
    SetFinderStartHookForTesting([](const std::string& started) {
        if (started != s_gone)
            return;
        std::filesystem::remove_all(s_gone);
        if (s_byFile)
            WriteBytes(s_gone, "f");
    });
}

} // namespace rs::testing
