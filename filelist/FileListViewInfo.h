// The information entries of the file list: what takes time to find out about a file, one record
// type per reader (audio, image, video, text, document, attribute, volume, folder, checksum). Entries
// are only appended while the list has items and are emptied together when it becomes empty; an item
// refers to its entry by index. Every record but the folder and checksum records begins with Read,
// set once a reader has stored its values.
#pragma once

#include "fileinfo/KVLAudioInfoConsts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct TFileListViewAudioInfo
{
    bool Read = false;
    std::string Artist;
    std::string Title;
    std::string Album;
    std::string Track;
    std::string DiscNumber;
    std::string Year;
    std::string Genre;
    std::string Comment;
    TAudioInfoChannels Channels = aicMono;
    int32_t SampleRate = 0; // Hz
    int32_t BitRate = 0;
    double Duration = 0; // seconds
    std::string FilePath;
};
using TFileListViewAudioInfoArray = std::vector<TFileListViewAudioInfo>;

struct TFileListViewImageInfo
{
    bool Read = false;
    int32_t Width = 0;
    int32_t Height = 0;
    double AspectRatioFactor = 0; // longer side by shorter side; 0 when a side is 0
    int32_t ColorDepth = 0;
    int32_t ImageCount = 0;
    int32_t ResolutionHorizontal = 0;
    int32_t ResolutionVertical = 0;
    int32_t ResolutionUnit = 0; // 0 none, 1 dots per inch, 2 dots per centimetre
    std::string FilePath;
};
using TFileListViewImageInfoArray = std::vector<TFileListViewImageInfo>;

struct TFileListViewVideoInfo
{
    bool Read = false;
    int32_t Width = 0;
    int32_t Height = 0;
    double Duration = 0;
    double AspectRatioFactor = 0;
    double FramesPerSecond = 0;
    std::string FilePath;
};
using TFileListViewVideoInfoArray = std::vector<TFileListViewVideoInfo>;

struct TFileListViewTextInfo
{
    bool Read = false;
    uint32_t Encoding = 0; // a CodePageId
    uint32_t LineBreak = 0; // a LineBreakId
    int32_t Lines = 0;
    int32_t Chars = 0;
    int32_t Words = 0;
    bool BOM = false;
    std::string FilePath;
};
using TFileListViewTextInfoArray = std::vector<TFileListViewTextInfo>;

struct TFileListViewDocumentInfo
{
    bool Read = false;
    int32_t PageCount = 0;
    std::string Author;
    std::string Title;
    std::string FilePath;
};
using TFileListViewDocumentInfoArray = std::vector<TFileListViewDocumentInfo>;

struct TFileListViewAttributeInfo
{
    bool Read = false;
    std::string Link;
    int32_t Rating = 0; // 0 to 5 stars
    std::string FilePath;
    int32_t InfoIndex = 0; // inside a reader's batch only: the entry the record is for
};
using TFileListViewAttributeInfoArray = std::vector<TFileListViewAttributeInfo>;

struct TFileListViewVolumeInfo
{
    bool Read = false;
    std::string FilePath;
    std::string VolumeName;
};
using TFileListViewVolumeInfoArray = std::vector<TFileListViewVolumeInfo>;

// Exists only once read. Counts that a 32-bit number cannot hold are stored as its largest value.
struct TFileListViewFolderInfo
{
    int32_t FileCountAll = 0;
    int32_t FileCountDirect = 0;
    int32_t FolderCountAll = 0;
    int32_t FolderCountDirect = 0;
    int32_t FolderDeepness = 0;
};
using TFileListViewFolderInfoArray = std::vector<TFileListViewFolderInfo>;

// Digest slots: 0 MD5, 1 CRC32, 2 CRC32B, 3 SHA1, 4 SHA224, 5 SHA256, 6 SHA384, 7 SHA512. An empty
// text is a digest not computed yet.
using TFileListViewCheckSumInfo = std::array<std::string, 8>;
using TFileListViewCheckSumInfoArray = std::vector<TFileListViewCheckSumInfo>;

} // namespace rs
