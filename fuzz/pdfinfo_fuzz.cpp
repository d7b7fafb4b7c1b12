// Fuzz target for the PDF information reader: any bytes give True without reading past them, a
// table within the object-number range, and texts that stay within what the bytes could give.
#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLInfoStreams.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    rs::TDocumentInfoPDF pdf;
    if (!pdf.ReadStream(stream) || stream.HighestEnd > size)
        std::abort();
    if (pdf.Table().Length() > rs::TXRefTable::kMaxObjectNumber + 1 || pdf.PageCount() < 0)
        std::abort();
    if (pdf.MetaTitle().size() > 2 * size + 3 || pdf.MetaAuthor().size() > 2 * size + 3)
        std::abort();
    return 0;
}
