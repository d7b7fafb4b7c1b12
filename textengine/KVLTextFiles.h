// Text files in every encoding the program knows: the numbers that name encodings and line-break
// styles with their names and parsers, the line-break toolkit, encoding detection, reading a file
// into UTF-8 text and writing UTF-8 text in any encoding, and the UTF-7 codec. Every function is
// free, keeps no state (the UTF-7 tables apart, built once) and may run on any thread.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rs {

// ---- Code page and line-break identifiers ------------------------------------------------------

using CodePageId = int32_t;

inline constexpr CodePageId cpASCII = 0;
inline constexpr CodePageId cpWindowsAnsi = 1; // the system's ANSI code page
inline constexpr CodePageId cpAuto = 2; // reading setting: detect
inline constexpr CodePageId cpKeep = 3; // writing setting: as read
inline constexpr CodePageId cpBinary = 5;
inline constexpr CodePageId cpUTF1 = 100;
inline constexpr CodePageId cpSCSU = 101;
inline constexpr CodePageId cpBOCU1 = 102;
inline constexpr CodePageId cpUTFEBCDIC = 103;
inline constexpr CodePageId cpUTF16LE = 1200;
inline constexpr CodePageId cpUTF16BE = 1201;
inline constexpr CodePageId cpWindows1250 = 1250;
inline constexpr CodePageId cpWindows1251 = 1251;
inline constexpr CodePageId cpWindows1252 = 1252;
inline constexpr CodePageId cpWindows1253 = 1253;
inline constexpr CodePageId cpUTF32LE = 12000;
inline constexpr CodePageId cpUTF32BE = 12001;
inline constexpr CodePageId cpGB18030 = 54936;
inline constexpr CodePageId cpUTF7Ansi = 64999; // UTF-7 never written with a byte-order mark
inline constexpr CodePageId cpUTF7 = 65000;
inline constexpr CodePageId cpUTF8 = 65001;
inline constexpr CodePageId cpUTF8Bom = 65002;
inline constexpr CodePageId cpISO88591 = 88591;
inline constexpr CodePageId cpISO88592 = 88592;

// Added to a detected id that came from a signature, when the caller asks for it.
inline constexpr uint32_t kBomOffset = 100000;

using LineBreakId = int32_t;

inline constexpr LineBreakId lbNone = 0; // detection found no break
inline constexpr LineBreakId lbAuto = 2;
inline constexpr LineBreakId lbKeep = 3;
inline constexpr LineBreakId lbSystem = 4; // the platform's own break: LF here
inline constexpr LineBreakId lbBinary = 5;
inline constexpr LineBreakId lbLF = 10;
inline constexpr LineBreakId lbVT = 11;
inline constexpr LineBreakId lbCR = 13;
inline constexpr LineBreakId lbNL = 21;
inline constexpr LineBreakId lbCRLF = 1310;
inline constexpr LineBreakId lbFF = 10000;
inline constexpr LineBreakId lbNEL = 10085;
inline constexpr LineBreakId lbLS = 12028;
inline constexpr LineBreakId lbPS = 12029;
// What NameToLineBreak gives for a text that names no style: outside every style and setting, so it
// shows as unknown and writes as CR LF, and positive, so that it stays the same value when stored
// unsigned.
inline constexpr LineBreakId lbUnknown = 65001;

[[nodiscard]] std::string CodePageToName(CodePageId id, bool longName);
[[nodiscard]] std::string CodePageToIsoName(CodePageId id);
[[nodiscard]] std::string CodePageToIsoNameWithBom(CodePageId id, bool bom);
// 65001 for a text that is no known name.
[[nodiscard]] CodePageId NameToCodePage(std::string_view text);
void GetSelectableCodePages(TIntArray& list);

void GetLineBreakList(bool extended, TIntArray& list);
// The first style present anywhere in the text, tested in a fixed order; 0 when none.
[[nodiscard]] LineBreakId DetectLineBreak(std::string_view text);
[[nodiscard]] std::string LineBreakToChars(LineBreakId id);
[[nodiscard]] std::string DetectLineBreakChars(std::string_view text);
[[nodiscard]] std::string LineBreakToName(LineBreakId id, bool longName);
[[nodiscard]] std::string LineBreakToIsoName(LineBreakId id);
[[nodiscard]] LineBreakId NameToLineBreak(std::string_view text);
// list must be empty on entry; gives the number of pieces.
int32_t SplitAtDetectedLineBreak(TStrArray& list, std::string_view text);
[[nodiscard]] int64_t CountLineBreaks(std::string_view text, LineBreakId id);

// ---- Encoding detection -----------------------------------------------------------------------

// The CodePageId a file is written in, plus kBomOffset when addBomOffset is set and the id was found
// by a signature. A missing file gives 0; a file that exists but cannot be opened, or whose path may
// not be searched, throws rs::EFileError.
[[nodiscard]] uint32_t DetectTextEncoding(const std::string& fileName, bool addBomOffset);
// The same as id and BOM flag; always True.
bool DetectTextEncoding(const std::string& fileName, CodePageId& id, bool& bom);

// ---- Reading and writing text files -----------------------------------------------------------

// The file decoded with the detected encoding; the empty text when no such file exists. A file that
// exists but cannot be opened, or whose path may not be searched, throws rs::EFileError.
[[nodiscard]] std::string ReadTextFile(const std::string& fileName);
// The file decoded with id, whatever it really holds; the empty text when no such file exists.
// lost, when given, receives the number of units of the file that did not reach the text as
// themselves (see DecodeTextBytes).
void ReadTextFile(const std::string& fileName, CodePageId id, std::string& text, uint64_t* lost = nullptr);

// Reads the file once to detect its encoding and to decode it: detected and bom as
// DetectTextEncoding gives them, text decoded with decodeWith (cpAuto: with the detected id) as
// ReadTextFile gives it. copy, when given, receives the same text (at less cost than copying it
// afterwards). lost as for ReadTextFile. False when no such file exists; a file that exists but
// cannot be read throws rs::EFileError.
[[nodiscard]] bool ReadTextFileDetected(const std::string& fileName, CodePageId decodeWith, CodePageId& detected,
    bool& bom, std::string& text, std::string* copy = nullptr, uint64_t* lost = nullptr);

// Writes text in the encoding id, replacing the file (or, with append, adding to its end in place; a
// file that already holds bytes gets no second byte-order mark). The old file is replaced only once
// the new content is completely on disk, and an append that fails is cut back to the old length.
// False when the target cannot be created or written to (its folder cannot be made, it is read-only,
// it is a folder, its name is longer than the file system allows, it is a link that leads nowhere or
// in a loop); an error while writing throws rs::EFileError and leaves the old file as it was.
// unmappable, when given, receives the number of characters that did not reach the file as
// themselves: characters without a byte in a single-byte target page, and malformed UTF-8 sequences
// (also encoded surrogates and values above U+10FFFF) that the encoder had to replace. An id that
// IsWritableCodePage refuses writes the text's bytes unchanged.
[[nodiscard]] bool WriteTextFile(std::string_view text, const std::string& fileName, CodePageId id, bool writeBom,
    bool append, uint64_t* unmappable = nullptr);

// HasBinaryChars of the file's detected text; a missing file gives the result for the empty text.
[[nodiscard]] bool IsBinaryFile(const std::string& fileName);

void SwapUTF16ByteOrder(std::u16string& units);
// One or two UTF-16 units; "?" for a surrogate value or a value above 10FFFF.
[[nodiscard]] std::u16string CodePointToUTF16(uint32_t value);

// The ids the writer has an encoder for: the sixteen that choosers offer. Any other id (the settings,
// the encodings recognised by their signature only, unknown values) would only label the text's
// bytes, so a conversion to it is refused.
[[nodiscard]] bool IsWritableCodePage(CodePageId id);

// The in-memory forms behind the file functions, for callers (and fuzz targets) that hold the bytes.
[[nodiscard]] uint32_t DetectTextEncodingOfBytes(std::string_view bytes, bool addBomOffset);
// lost, when given, receives the number of units that did not reach the text as themselves: unpaired
// UTF-16 surrogates (also inside UTF-7) and UTF-32 units above U+10FFFF or in the surrogate range,
// each read as "?", and the bytes dropped after the last whole unit (an odd last UTF-16 byte, 1 to 3
// trailing UTF-32 bytes). The other decoders lose nothing.
[[nodiscard]] std::string DecodeTextBytes(std::string_view bytes, CodePageId id, uint64_t* lost = nullptr);
// The file content that WriteTextFile writes for text, the byte-order mark included when asked.
[[nodiscard]] std::string EncodeTextBytes(
    std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable = nullptr);

// The same content in two parts: the signature written in front of the encoded text (empty when
// none is; UTF-7 carries its mark inside the body) and the body, for writers that put both in the
// file one after the other instead of copying a large body behind its signature.
struct TEncodedText
{
    std::string_view signature;
    std::string body;
};
[[nodiscard]] TEncodedText EncodeTextContent(
    std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable = nullptr);
// Replaces the file with content encoded already, as WriteTextFile replaces it (same results).
[[nodiscard]] bool WriteEncodedTextFile(const TEncodedText& content, const std::string& fileName);

// ---- UTF-7 ------------------------------------------------------------------------------------

[[nodiscard]] std::string EncodeUTF7(std::u16string_view text);
[[nodiscard]] std::u16string DecodeUTF7(std::string_view bytes);

inline constexpr int32_t kUTF7SourceExhausted = 0;
inline constexpr int32_t kUTF7TargetFull = 2;

struct TUTF7EncodeResult
{
    int32_t status; // kUTF7SourceExhausted or kUTF7TargetFull
    size_t sourcePos; // units of the source used
    size_t targetPos; // bytes of the target written
};

struct TUTF7DecodeResult
{
    size_t sourcePos; // bytes of the source used
    size_t targetPos; // units of the target written
};

[[nodiscard]] TUTF7EncodeResult EncodeUTF7Buffer(
    std::u16string_view source, std::span<char> target, bool alwaysClose, bool optional);
[[nodiscard]] TUTF7DecodeResult DecodeUTF7Buffer(std::string_view source, std::span<char16_t> target);

struct TUTF7Alphabets
{
    std::string_view base64;
    std::string_view direct;
    std::string_view optionalDirect;
    std::string_view whiteSpace;
};

struct TUTF7Tables
{
    int8_t mustEncodeStrict[128];
    int8_t mustEncodeOptional[128];
    int8_t base64Value[128]; // -1 for a byte that is no base64 letter
};

// Builds the lookup tables once, on the first call from any thread, and gives them.
const TUTF7Tables& InitUTF7Tables();
[[nodiscard]] const TUTF7Alphabets& BindUTF7Alphabets();

// The 32-bit bit buffer of the codec, filled from its most significant bit.
struct TUTF7BitBuffer
{
    uint32_t bits = 0;
    uint32_t count = 0;
};

// Appends the low n bits of value after the bits held (n at most 32 - count).
void PutUTF7Bits(TUTF7BitBuffer& buffer, uint32_t value, uint32_t n);
// Removes and gives the n oldest bits (n at most count).
[[nodiscard]] uint32_t TakeUTF7Bits(TUTF7BitBuffer& buffer, uint32_t n);

} // namespace rs
