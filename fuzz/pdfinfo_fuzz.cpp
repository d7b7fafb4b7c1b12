// Fuzz target for the PDF information reader: any bytes give True without reading past them, a
// table within the object-number range, no negative page count, and texts that are valid UTF-8 and
// within the value cap (an object stream may inflate to far more than the bytes); the bytes as a
// literal and as a hexadecimal string decode within the same bound, to valid UTF-8.
#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fuzz/FuzzRequire.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using rs::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TDocumentInfoPDF pdf;
    Require(pdf.ReadStream(stream) && stream.HighestEnd <= size);
    Require(pdf.Table().Length() <= rs::TXRefTable::kMaxObjectNumber + 1 && pdf.PageCount() >= 0);
    for (const std::string* text :
        { &pdf.MetaTitle(), &pdf.MetaAuthor(), &pdf.MetaSubject(), &pdf.MetaKeywords(), &pdf.MetaApplication(),
            &pdf.MetaCreatedWith(), &pdf.MetaCreated(), &pdf.MetaModified(), &pdf.PDFVersion() })
        Require(rs::IsValidUTF8(*text) && text->size() <= rs::kMaxDocumentValueBytes);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string literal = rs::DecodePDFString("(" + bytes + ")");
    Require(literal.size() <= 3 * size && rs::IsValidUTF8(literal));
    std::string hex = "<";
    for (const char byte : bytes) {
        hex += "0123456789ABCDEF"[uint8_t(byte) >> 4];
        hex += "0123456789ABCDEF"[uint8_t(byte) & 15];
        if (uint8_t(byte) % 7 == 0)
            hex += '\n';
    }
    const std::string hexText = rs::DecodePDFString(hex + ">");
    Require(hexText.size() <= 3 * size && rs::IsValidUTF8(hexText));
    return 0;
}
