// The PDF stream decoding; see KVLPDFStreams.h.
#include "fileinfo/KVLPDFStreams.h"

#include "fileinfo/KVLPDFSyntax.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace rs::pdf {

// Inflates zlib data in 4096-byte steps; nothing when the data is damaged or would give more than
// the cap.
std::optional<std::string> Inflate(std::string_view packed, size_t cap, size_t* produced)
{
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        const size_t before = out.size();
        if (before >= cap + 1)
            break;
        out.resize(before + 4096);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs.avail_out = 4096;
        result = inflate(&zs, Z_NO_FLUSH);
        out.resize(before + 4096 - zs.avail_out);
        if (result == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    if (produced)
        *produced = out.size();
    if (result != Z_STREAM_END || out.size() > cap)
        return std::nullopt;
    return out;
}

TStreamEncoding StreamEncoding(std::string_view dictionary)
{
    TStreamEncoding encoding;
    const auto entries = DictionaryEntries(dictionary);
    // A filter is a name or an array of names; one zlib filter is all that cross-reference and
    // object streams are written with.
    std::string_view filter = TrimSet(EntryValue(entries, "Filter"), "\r\n\t\f []");
    if (!filter.empty() && filter != "null") {
        const std::string name = DecodeName(filter.starts_with('/') ? filter.substr(1) : filter);
        encoding.flate = name == "FlateDecode" || name == "Fl";
        encoding.readable = encoding.flate;
    }
    std::string_view parameters = EntryValue(entries, "DecodeParms");
    if (parameters.empty())
        parameters = EntryValue(entries, "DP");
    ApplyPredictorParameters(parameters, encoding);
    return encoding;
}

void ApplyPredictorParameters(std::string_view parameters, TStreamEncoding& encoding)
{
    const size_t open = parameters.find("<<");
    if (open == std::string_view::npos)
        return;
    const auto inner = DictionaryEntries(parameters.substr(open));
    const auto number = [&](std::string_view key, int64_t fallback) {
        const std::string_view value = EntryValue(inner, key);
        return value.empty() ? fallback : IntegerValue(value).value_or(-1);
    };
    encoding.predictor = number("Predictor", 1);
    encoding.columns = number("Columns", 0);
    encoding.colors = number("Colors", 1);
    encoding.bitsPerComponent = number("BitsPerComponent", 8);
}

std::optional<std::string> StreamCryptFilter(std::string_view dictionary, TStreamEncoding& rest)
{
    const auto entries = DictionaryEntries(dictionary);
    // The filters' names, and the parameters that go with them (one dictionary, or an array of one
    // value for each filter).
    std::vector<std::string> names;
    const std::string_view filters = EntryValue(entries, "Filter");
    for (size_t at = filters.find('/'); at != std::string_view::npos; at = filters.find('/', at)) {
        const size_t end = TokenEnd(filters, at + 1);
        names.push_back(DecodeName(filters.substr(at + 1, end - at - 1)));
        at = end;
    }
    if (names.empty() || names.front() != "Crypt")
        return std::nullopt;
    std::string_view parameters = EntryValue(entries, "DecodeParms");
    if (parameters.empty())
        parameters = EntryValue(entries, "DP");
    std::vector<std::string_view> each;
    if (parameters.starts_with('[')) {
        for (size_t at = 1; at < parameters.size();) {
            SkipPDFSpace(parameters, at);
            if (at >= parameters.size() || parameters[at] == ']')
                break;
            const size_t end = ValueEnd(parameters, at);
            if (end == std::string_view::npos)
                break;
            each.push_back(parameters.substr(at, end - at));
            at = end;
        }
    } else {
        each.push_back(parameters);
    }
    std::string name = "Identity";
    if (!each.empty() && each.front().starts_with("<<")) {
        const std::string_view value = TrimSet(EntryValue(DictionaryEntries(each.front()), "Name"), " \t\r\n\f");
        if (value.starts_with('/'))
            name = DecodeName(value.substr(1));
    }
    rest = {};
    if (names.size() == 2 && (names[1] == "FlateDecode" || names[1] == "Fl")) {
        rest.flate = true;
        if (each.size() > 1)
            ApplyPredictorParameters(each[1], rest);
    } else if (names.size() > 1) {
        rest.readable = false;
    }
    return name;
}

// Undoes a predictor: none (1), the TIFF one (2, on 8-bit components) or a PNG one (10 to 15,
// where each row says its own filter). Rows hold columns samples of colors components; a last
// row that the data cuts short is dropped by the PNG predictors, which cannot tell its filter's
// reach, and decoded as far as it goes by the TIFF one. Nothing for an unknown predictor, a row
// shape out of range or a PNG row filter the format does not define.
std::optional<std::string> Unpredict(std::string data, const TStreamEncoding& encoding, int64_t defaultColumns)
{
    const int64_t predictor = encoding.predictor;
    if (predictor == 1)
        return data;
    const int64_t columns = encoding.columns > 0 ? encoding.columns : defaultColumns;
    const int64_t bits = encoding.bitsPerComponent;
    if ((predictor != 2 && (predictor < 10 || predictor > 15)) || columns < 1 || columns > int64_t(kMaxDecodedBytes)
        || encoding.colors < 1 || encoding.colors > 32
        || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
        return std::nullopt;
    const size_t pixelBytes = size_t(std::max<int64_t>(1, encoding.colors * bits / 8));
    const size_t rowBytes = size_t((encoding.colors * bits * columns + 7) / 8);
    if (predictor == 2) {
        if (bits != 8)
            return std::nullopt;
        for (size_t row = 0; row < data.size(); row += rowBytes) {
            const size_t end = std::min(data.size(), row + rowBytes);
            for (size_t at = row + pixelBytes; at < end; ++at)
                data[at] = char(uint8_t(data[at]) + uint8_t(data[at - pixelBytes]));
        }
        return data;
    }
    const size_t rows = data.size() / (rowBytes + 1);
    std::string out(rows * rowBytes, '\0');
    const auto* in = reinterpret_cast<const uint8_t*>(data.data());
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    for (size_t row = 0; row < rows; ++row) {
        const uint8_t filter = in[row * (rowBytes + 1)];
        const uint8_t* src = in + row * (rowBytes + 1) + 1;
        uint8_t* dst = o + row * rowBytes;
        const uint8_t* up = row > 0 ? dst - rowBytes : nullptr;
        if (filter > 4)
            return std::nullopt;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= pixelBytes ? dst[i - pixelBytes] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= pixelBytes ? up[i - pixelBytes] : 0;
            int add = 0;
            switch (filter) {
            case 1:
                add = a;
                break;
            case 2:
                add = b;
                break;
            case 3:
                add = (a + b) / 2;
                break;
            case 4: {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                break;
            }
            dst[i] = uint8_t(src[i] + add);
        }
    }
    return out;
}

// A stream's bytes decoded: inflated (at most the cap) when the zlib filter is named, then with
// the predictor undone. Nothing when they cannot be read.
std::optional<std::string> DecodeStream(
    std::string_view raw, const TStreamEncoding& encoding, int64_t defaultColumns, TDecodeBudget* budget)
{
    if (!encoding.readable)
        return std::nullopt;
    std::optional<std::string> data;
    if (encoding.flate) {
        const size_t cap = budget ? std::min(kMaxDecodedBytes, budget->remaining) : kMaxDecodedBytes;
        size_t produced = 0;
        data = Inflate(raw, cap, &produced);
        if (budget) {
            budget->remaining -= std::min(produced, budget->remaining);
            if (!data && produced > cap && cap < kMaxDecodedBytes)
                budget->exhausted = true;
        }
    } else {
        data = std::string(raw);
    }
    if (!data)
        return std::nullopt;
    return Unpredict(std::move(*data), encoding, defaultColumns);
}

// A stream object's content (the text between "obj" and "endobj") as its dictionary and its
// bytes: after the keyword "stream" and its line end, as many as a direct /Length gives, at
// most up to the last "endstream". False when the content is no stream.
bool SplitStream(std::string_view content, std::string_view& dictionary, std::string_view& data)
{
    size_t pos = 0;
    SkipPDFSpace(content, pos);
    if (!content.substr(pos).starts_with("<<"))
        return false;
    const size_t dictionaryEnd = ContainerEnd(content, pos);
    if (dictionaryEnd == std::string_view::npos)
        return false;
    dictionary = content.substr(pos, dictionaryEnd - pos);
    size_t at = dictionaryEnd;
    SkipPDFSpace(content, at);
    if (!content.substr(at).starts_with("stream"))
        return false;
    at += 6;
    if (content.substr(at).starts_with("\r\n"))
        at += 2;
    else if (at < content.size() && (content[at] == '\n' || content[at] == '\r'))
        ++at;
    size_t end = content.rfind("endstream");
    end = end == std::string_view::npos || end < at ? content.size() : end;
    const std::optional<int64_t> length = IntegerValue(EntryValue(DictionaryEntries(dictionary), "Length"));
    if (length && uint64_t(*length) <= end - at)
        end = at + size_t(*length);
    data = content.substr(at, end - at);
    return true;
}

bool TObjectStream::Load(std::string_view content, TDecodeBudget* budget,
    const std::function<std::optional<std::string>(std::string_view)>& decrypt)
{
    Clear();
    std::string_view dictionary, packed;
    if (!SplitStream(content, dictionary, packed))
        return false;
    const auto entries = DictionaryEntries(dictionary);
    const std::optional<int64_t> first = IntegerValue(EntryValue(entries, "First"));
    const std::optional<int64_t> count = IntegerValue(EntryValue(entries, "N"));
    std::optional<std::string> plain;
    if (decrypt) {
        plain = decrypt(packed);
        if (!plain)
            return false;
        packed = *plain;
    }
    std::optional<std::string> data = DecodeStream(packed, StreamEncoding(dictionary), 1, budget);
    if (!first || !count || !data || uint64_t(*first) > data->size())
        return false;
    m_data = std::move(*data);
    m_first = *first;
    // The header: pairs of an object number and an offset before /First, as many as /N says and the
    // header holds.
    const std::string_view header = std::string_view(m_data).substr(0, size_t(m_first));
    size_t pos = 0;
    while (int64_t(m_objects.size()) < *count) {
        SkipPDFSpace(header, pos);
        size_t end = TokenEnd(header, pos);
        const std::optional<int64_t> own = IntegerValue(header.substr(pos, end - pos));
        pos = end;
        SkipPDFSpace(header, pos);
        end = TokenEnd(header, pos);
        const std::optional<int64_t> at = IntegerValue(header.substr(pos, end - pos));
        pos = end;
        if (!own || !at)
            break;
        m_objects.emplace_back(*own, *at);
    }
    return true;
}

void TObjectStream::Clear()
{
    m_data.clear();
    m_first = 0;
    m_objects.clear();
    m_slots.clear();
}

std::string TObjectStream::Object(int64_t number, int64_t index) const
{
    size_t slot = size_t(index);
    if (index < 0 || slot >= m_objects.size() || m_objects[slot].first != number) {
        // Built on the first index that names another object, so that a stream whose objects sit
        // where the cross-reference data says builds none.
        if (m_slots.empty())
            for (size_t i = 0; i < m_objects.size(); ++i)
                m_slots.try_emplace(m_objects[i].first, i);
        const auto found = m_slots.find(number);
        if (found == m_slots.end())
            return {};
        slot = found->second;
    }
    const uint64_t start = uint64_t(m_first) + uint64_t(m_objects[slot].second);
    if (start >= m_data.size())
        return {};
    const std::string_view rest = std::string_view(m_data).substr(size_t(start));
    size_t valueStart = 0;
    SkipPDFSpace(rest, valueStart);
    if (valueStart >= rest.size())
        return {};
    const size_t valueEnd = ValueEnd(rest, valueStart);
    return std::string(rest.substr(valueStart, valueEnd == std::string_view::npos ? valueEnd : valueEnd - valueStart));
}

} // namespace rs::pdf
