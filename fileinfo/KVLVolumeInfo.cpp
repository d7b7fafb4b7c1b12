// Volume names.
#include "fileinfo/KVLVolumeInfo.h"

#include "fileinfo/KVLAttributeInfo.h"

namespace rs {

TVolumeInfo::TVolumeInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TVolumeInfo::Clear() { m_volumeName.clear(); }

bool TVolumeInfo::ReadFile(const std::string& fileName)
{
    // An empty name returns False before Clear, so the previous volume name is kept.
    if (fileName.empty())
        return false;
    // Otherwise the old name is dropped before the new lookup.
    Clear();
    m_volumeName = GetVolumeName(fileName);
    return true;
}

} // namespace rs
