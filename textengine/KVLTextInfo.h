// Text statistics of one file for the file list's columns: the encoding and BOM that detection
// finds, the line-break style, and the numbers of lines, characters and words of the decoded text.
// A file whose decoded text holds binary control characters is marked BINARY instead of counted.
// Each object is used by one thread at a time; the reader threads create their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

class TTextInfo
{
public:
    // Loads the file when a name is given (the result is not kept: a missing file leaves zeros).
    explicit TTextInfo(const std::string& fileName = std::string());
    virtual ~TTextInfo();

    // Free for the owner; loading leaves it alone.
    int32_t Tag = 0;

    [[nodiscard]] uint32_t Encoding() const { return m_encoding; }
    [[nodiscard]] uint32_t LineBreak() const { return m_lineBreak; }
    [[nodiscard]] int32_t Lines() const { return m_lines; }
    [[nodiscard]] int32_t Chars() const { return m_chars; }
    [[nodiscard]] int32_t Words() const { return m_words; }
    [[nodiscard]] bool BOM() const { return m_bom; }

    // The short encoding name ("UTF-16 LE", "BINARY", ...).
    [[nodiscard]] std::string EncodingAsStr() const;
    // The short line-break name: the style's description, or "AUTO", "KEEP", "SYSTEM", "BINARY", "UNKOWN".
    [[nodiscard]] std::string LineBreakAsStr() const;
    // The line-break code: "CRLF", "LF", ..., "BINARY", "UNKOWN" for a text without breaks.
    [[nodiscard]] std::string LineBreakAsISOStr() const;

    void Clear();
    // True when the file was counted; False for a missing file (the values stay) and for binary
    // content (Encoding and LineBreak 5, no counts). A file that exists but cannot be opened raises
    // EFileError. The file is read twice in pieces, once to detect its encoding and once to decode
    // and count it, so that a file of any size (also one of a single line) takes the memory of a
    // few pieces.
    bool LoadFromFile(const std::string& fileName);
    // Counts characters, words, the line-break style and the lines of a UTF-8 text; always True.
    bool AnalyseText(std::string_view text);

protected:
    // The counts of a text before they are stored. They are 64-bit, so that a text of 2^31 or more
    // characters, words or lines neither wraps nor overflows while it is counted.
    struct TTextCounts
    {
        int64_t Chars = 0;
        int64_t Words = 0;
        int64_t Lines = 0;
        uint32_t LineBreak = 0;
    };
    // The size of the pieces a file is read in.
    static constexpr size_t kReadPiece = size_t { 1 } << 18;
    // LoadFromFile with pieces of pieceSize bytes (at least 16), so that tests can put piece borders
    // inside characters, line breaks and words.
    bool LoadFromFileInPieces(const std::string& fileName, size_t pieceSize);

    // Words are counted in pieces of this many bytes, each of which the shared word counter's 32-bit
    // result holds with room to spare.
    static constexpr size_t kWordPiece = size_t { 1 } << 30;

    // Counts a UTF-8 text; wordPiece is the size of the pieces in which words are counted.
    [[nodiscard]] static TTextCounts CountText(std::string_view text, size_t wordPiece = kWordPiece);
    // Stores counts in the 32-bit fields: a count the field cannot hold becomes the largest it can,
    // so a huge file shows a huge number instead of a negative or a small one.
    void StoreCounts(const TTextCounts& counts);

private:
    uint32_t m_encoding = 0;
    uint32_t m_lineBreak = 0;
    int32_t m_lines = 0;
    int32_t m_chars = 0;
    int32_t m_words = 0;
    bool m_bom = false;
};

} // namespace rs
