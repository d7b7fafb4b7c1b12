// The name of the volume a file lies on, for the file list's volume column. The volume reader thread
// creates one object per file.
#pragma once

#include <cstdint>
#include <string>

namespace rs {

class TVolumeInfo
{
public:
    explicit TVolumeInfo(const std::string& fileName = {});

    int32_t Tag = 0;
    [[nodiscard]] const std::string& VolumeName() const { return m_volumeName; }

    void Clear();
    // False for an empty name; else the label of the volume that holds the path (empty when the
    // volume has none or the path cannot be looked up) and True.
    bool ReadFile(const std::string& fileName);

private:
    std::string m_volumeName;
};

} // namespace rs
