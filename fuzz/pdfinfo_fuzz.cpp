// Fuzz target for the PDF information reader: any bytes give True without reading past them, a
// table within the object-number range, and texts that stay within what the bytes could give (a byte
// is at most three bytes of UTF-8); the bytes as a literal string decode within the same bound.
#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLInfoStreams.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TDocumentInfoPDF pdf;
    if (!pdf.ReadStream(stream) || stream.HighestEnd > size)
        std::abort();
    if (pdf.Table().Length() > rs::TXRefTable::kMaxObjectNumber + 1 || pdf.PageCount() < 0)
        std::abort();
    if (pdf.MetaTitle().size() > 3 * size + 3 || pdf.MetaAuthor().size() > 3 * size + 3)
        std::abort();
    const std::string literal = "(" + std::string(reinterpret_cast<const char*>(data), size) + ")";
    if (rs::DecodePDFString(literal).size() > 3 * size)
        std::abort();
    return 0;
}
