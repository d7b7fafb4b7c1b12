// The streams of a PDF file as the information reader decodes them: a stream object's dictionary
// and bytes, the zlib filter (inflated up to a cap), the TIFF and PNG predictors, and the object
// streams that hold other objects packed together. Every size and count a file gives is checked
// against the bytes at hand; nothing is decoded beyond kMaxDecodedBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs::pdf {

// The most that one stream may inflate to.
inline constexpr size_t kMaxDecodedBytes = 64 * 1024 * 1024;

// What a file may still have inflated, shared by all its streams: a stream gets at most what is
// left, and exhausted says that one was refused for that alone (and would have given more).
struct TDecodeBudget
{
    size_t remaining = 0;
    bool exhausted = false;
};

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
// the cap. produced, when given, receives the bytes inflated before it stopped.
[[nodiscard]] std::optional<std::string> Inflate(std::string_view packed, size_t cap, size_t* produced = nullptr);
// The filter and predictor that a stream's dictionary names.
[[nodiscard]] TStreamEncoding StreamEncoding(std::string_view dictionary);
// The predictor and row shape of a parameter dictionary's text (nothing changes without one).
void ApplyPredictorParameters(std::string_view parameters, TStreamEncoding& encoding);
// The crypt filter that a stream names first among its filters: its name from its parameters,
// "Identity" when they name none, with rest set to the encoding of the filters after it. None when
// the stream's first filter is no crypt filter.
[[nodiscard]] std::optional<std::string> StreamCryptFilter(std::string_view dictionary, TStreamEncoding& rest);
// The data with the predictor undone; rows of defaultColumns where the parameters give none.
[[nodiscard]] std::optional<std::string> Unpredict(
    std::string data, const TStreamEncoding& encoding, int64_t defaultColumns);
// A stream's bytes decoded: inflated (at most kMaxDecodedBytes, and at most what the budget has
// left, which the inflated bytes are taken from), then with the predictor undone. Nothing when they
// cannot be read.
[[nodiscard]] std::optional<std::string> DecodeStream(
    std::string_view raw, const TStreamEncoding& encoding, int64_t defaultColumns, TDecodeBudget* budget = nullptr);
// A stream object's content (the text between "obj" and "endobj") as its dictionary and its bytes.
// False when the content is no stream.
[[nodiscard]] bool SplitStream(std::string_view content, std::string_view& dictionary, std::string_view& data);

// An object stream, decoded: the objects it holds, each by its number and the offset of its value.
class TObjectStream
{
public:
    // Decodes the content of the stream object (the text between "obj" and "endobj"), its bytes
    // first passed through decrypt when one is given; False, and nothing held, when it is no object
    // stream that can be read.
    bool Load(std::string_view content, TDecodeBudget* budget = nullptr,
        const std::function<std::optional<std::string>(std::string_view)>& decrypt = {});
    void Clear();
    // The value text of the object of that number, looked for first at index (where the cross-
    // reference data says it is) and else among all (the first that the header names); empty when
    // the stream does not hold it.
    [[nodiscard]] std::string Object(int64_t number, int64_t index) const;
    [[nodiscard]] size_t Count() const { return m_objects.size(); }
    // The memory that the stream's bytes and its list of objects take.
    [[nodiscard]] size_t Bytes() const
    {
        return m_data.capacity() + m_objects.capacity() * sizeof(decltype(m_objects)::value_type);
    }

private:
    std::string m_data;
    int64_t m_first = 0;
    std::vector<std::pair<int64_t, int64_t>> m_objects; // number, offset after m_first
    // The first slot of each number, so that an index that names another object costs no search.
    mutable std::unordered_map<int64_t, size_t> m_slots;
};

} // namespace rs::pdf
