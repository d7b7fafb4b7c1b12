// The numbers that name encodings (CodePageId) and line-break styles (LineBreakId), and the
// signatures (byte-order marks) that open a file in an encoding. They sit at the bottom of the
// program, so that every layer names an encoding by its constant instead of its bare number; the
// text engine offers them under the same names with their names and parsers.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs {

// ---- Code page identifiers ---------------------------------------------------------------------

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

// ---- Line-break identifiers --------------------------------------------------------------------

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

// ---- Signatures --------------------------------------------------------------------------------

// The byte-order marks written in front of a text and recognised at the start of a file. UTF-7 has
// no mark of its own bytes: its mark U+FEFF is encoded with the text, and kBomUTF7 is the form it
// takes in front of a text that starts with a direct character.
inline constexpr std::string_view kBomUTF8 { "\xEF\xBB\xBF", 3 };
inline constexpr std::string_view kBomUTF16LE { "\xFF\xFE", 2 };
inline constexpr std::string_view kBomUTF16BE { "\xFE\xFF", 2 };
inline constexpr std::string_view kBomUTF32LE { "\xFF\xFE\x00\x00", 4 };
inline constexpr std::string_view kBomUTF32BE { "\x00\x00\xFE\xFF", 4 };
inline constexpr std::string_view kBomUTF7 { "+/v8-", 5 };
// Every UTF-7 mark starts with these bytes; the fourth byte is one of kUTF7SignatureFourth.
inline constexpr std::string_view kUTF7SignatureStart { "+/v", 3 };
inline constexpr std::string_view kUTF7SignatureFourth { "89+/", 4 };

struct TTextSignature
{
    CodePageId id;
    std::string_view bytes;
};

// The signatures that detection recognises by their bytes alone, in the order they are tested: a
// longer signature before the shorter one it starts with (UTF-32 LE before UTF-16 LE). UTF-7 is
// tested apart (kUTF7SignatureStart); no other signature starts with its bytes.
inline constexpr TTextSignature kTextSignatures[] = {
    { cpUTF8Bom, kBomUTF8 },
    { cpUTF32LE, kBomUTF32LE },
    { cpUTF32BE, kBomUTF32BE },
    { cpUTF16LE, kBomUTF16LE },
    { cpUTF16BE, kBomUTF16BE },
    { cpUTF1, { "\xF7\x64\x4C", 3 } },
    { cpSCSU, { "\x0E\xFE\xFF", 3 } },
    { cpBOCU1, { "\xFB\xEE\x28", 3 } },
    { cpUTFEBCDIC, { "\xDD\x73\x66\x73", 4 } },
    { cpGB18030, { "\x84\x31\x95\x33", 4 } },
};

// The signature written in front of a text with the byte-order mark flag, for the ids whose mark
// stands outside the encoded text; empty for every other id (UTF-7 carries its mark inside).
[[nodiscard]] constexpr std::string_view WrittenSignature(CodePageId id)
{
    switch (id) {
    case cpUTF16LE:
        return kBomUTF16LE;
    case cpUTF16BE:
        return kBomUTF16BE;
    case cpUTF32LE:
        return kBomUTF32LE;
    case cpUTF32BE:
        return kBomUTF32BE;
    case cpUTF8:
    case cpUTF8Bom:
        return kBomUTF8;
    default:
        return {};
    }
}

} // namespace rs
