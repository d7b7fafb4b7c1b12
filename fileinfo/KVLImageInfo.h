// Size, colour depth, resolution, image count and aspect ratio of one image file, for the file
// list's image columns. The reader is chosen by the file's extension, or by its first bytes when that
// reader fails. Only headers are read, except for GIF, whose image separators are counted through the
// whole file once, and TIFF, whose chain of image directories is followed. Files are only read. A
// size, depth, resolution or compression rate that no image can have (below 0, or beyond a 32-bit
// number) is 0.
#pragma once

#include "checksums/ByteStreams.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace rs {

enum TImageInfoFormat : int32_t {
    iifUnknow = 0, // the spelling that stored values rely on
    iifJPG = 1,
    iifPNG = 2,
    iifBMP = 3,
    iifGIF = 4,
    iifTIFF = 5,
    iifICO = 6,
    iifCUR = 7,
    iifPSD = 8,
    iifTGA = 9,
    iifPBM = 10,
    iifPGM = 11,
    iifPPM = 12,
    iifPAM = 13,
    iifPFM = 14,
};

// The format by the first bytes; iifUnknow for a file of fewer than 10 bytes or one that cannot be
// opened, iifTGA for any other file without a known signature.
[[nodiscard]] TImageInfoFormat GetImageFormatByMagic(const std::string& fileName);
[[nodiscard]] TImageInfoFormat GetImageFormatByMagic(TByteStream& stream);

class TImageInfo
{
public:
    explicit TImageInfo(const std::string& fileName = {});
    virtual ~TImageInfo() = default;

    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] int32_t ResolutionUnit() const { return m_resolutionUnit; } // 0 none, 1 dpi, 2 dpcm
    [[nodiscard]] int32_t Width() const { return m_width; }
    [[nodiscard]] int32_t Height() const { return m_height; }
    [[nodiscard]] double AspectRatioFactor() const { return m_aspectRatioFactor; }
    [[nodiscard]] const std::string& AspectRatioStr() const { return m_aspectRatioStr; }
    [[nodiscard]] int32_t BitsPerPixel() const { return m_bitsPerPixel; }
    [[nodiscard]] TImageInfoFormat Format() const { return m_format; }
    [[nodiscard]] int32_t XResolution() const { return m_xResolution; }
    [[nodiscard]] int32_t YResolution() const { return m_yResolution; }
    [[nodiscard]] int32_t ImageCount() const { return m_imageCount; }
    [[nodiscard]] int32_t CompressionRate() const { return m_compressionRate; } // percent
    int32_t Tag = 0;

    // Every value 0 or empty; Tag stays.
    void Clear();
    // True when a reader recognised the file. A missing file, a folder, pipe or device, and a file that
    // cannot be opened give False with cleared values. A stop asked through stop ends the reading with
    // EInfoReadingStopped.
    bool ReadFile(const std::string& fileName, std::stop_token stop = {});
    // The same on bytes at hand; extension (without the dot, any case) chooses the first reader.
    bool ReadStream(TByteStream& stream, std::string_view extension);

    // The format readers; each reads from the stream's start and reports success by its result.
    bool ReadJPEG(TByteStream& stream);
    bool ReadPNG(TByteStream& stream);
    bool ReadBMP(TByteStream& stream);
    bool ReadGIF(TByteStream& stream);
    bool ReadTIFF(TByteStream& stream);
    bool ReadICO(TByteStream& stream);
    bool ReadPSD(TByteStream& stream);
    bool ReadNetpbm(TByteStream& stream);
    bool ReadTGA(TByteStream& stream);

private:
    bool ReadWithFormat(TImageInfoFormat format, TByteStream& stream);
    void ClearValues();

    std::string m_fileName;
    int32_t m_resolutionUnit = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_aspectRatioFactor = 0;
    std::string m_aspectRatioStr;
    int32_t m_bitsPerPixel = 0;
    TImageInfoFormat m_format = iifUnknow;
    int32_t m_xResolution = 0;
    int32_t m_yResolution = 0;
    int32_t m_imageCount = 0;
    int32_t m_compressionRate = 0;
};

} // namespace rs
