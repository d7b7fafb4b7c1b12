// The streams of a PDF file as the information reader decodes them: a stream object's dictionary
// and bytes, the zlib filter (inflated up to a cap), the TIFF and PNG predictors, and the object
// streams that hold other objects packed together. Every size and count a file gives is checked
// against the bytes at hand; nothing is decoded beyond kMaxDecodedBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs::pdf {

// The most that one stream may inflate to.
inline constexpr size_t kMaxDecodedBytes = 64 * 1024 * 1024;

// How a stream's bytes are encoded: no filter or the zlib one, and a predictor with its row
// shape. Any other filter cannot be read.
struct TStreamEncoding
{
    bool readable = true;
    bool flate = false;
    int64_t predictor = 1;
    int64_t columns = 0; // 0: not given
    int64_t colors = 1;
    int64_t bitsPerComponent = 8;
};

// Inflates zlib data in 4096-byte steps; nothing when the data is damaged or would give more than
// the cap.
[[nodiscard]] std::optional<std::string> Inflate(std::string_view packed, size_t cap);
// The filter and predictor that a stream's dictionary names.
[[nodiscard]] TStreamEncoding StreamEncoding(std::string_view dictionary);
// The data with the predictor undone; rows of defaultColumns where the parameters give none.
[[nodiscard]] std::optional<std::string> Unpredict(
    std::string data, const TStreamEncoding& encoding, int64_t defaultColumns);
// A stream's bytes decoded: inflated (at most kMaxDecodedBytes), then with the predictor undone.
// Nothing when they cannot be read.
[[nodiscard]] std::optional<std::string> DecodeStream(
    std::string_view raw, const TStreamEncoding& encoding, int64_t defaultColumns);
// A stream object's content (the text between "obj" and "endobj") as its dictionary and its bytes.
// False when the content is no stream.
[[nodiscard]] bool SplitStream(std::string_view content, std::string_view& dictionary, std::string_view& data);

// An object stream, decoded: the objects it holds, each by its number and the offset of its value.
class TObjectStream
{
public:
    // Decodes the content of the stream object (the text between "obj" and "endobj"); False, and
    // nothing held, when it is no object stream that can be read.
    bool Load(std::string_view content);
    void Clear();
    // The value text of the object of that number, looked for first at index (where the cross-
    // reference data says it is) and else among all; empty when the stream does not hold it.
    [[nodiscard]] std::string Object(int64_t number, int64_t index) const;
    [[nodiscard]] size_t Count() const { return m_objects.size(); }

private:
    std::string m_data;
    int64_t m_first = 0;
    std::vector<std::pair<int64_t, int64_t>> m_objects; // number, offset after m_first
};

} // namespace rs::pdf
