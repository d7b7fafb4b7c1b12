// The document information front end and its RTF, HTML, DOCX, ODT, DOC and ZIP member readers, on
// written fixtures and on crafted archives and markup.
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLZIPObjects.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace rs {
namespace {

    // Fixtures are looked up under the documents folder of the test data directory that the build
    // passes in as RS_TEST_DATA_DIR.
    std::string Document(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/documents/" + name; }

    TEST(DocumentInfo, ReadsEachFormatsInformation)
    {
        // One object reads all four files in turn, so each file's expectations also show that
        // values from the previous file are replaced where the new file has them.
        TDocumentInfo info;
        ASSERT_TRUE(info.ReadFile(Document("annual.rtf")));
        EXPECT_EQ(info.MetaTitle(), "Annual report");
        EXPECT_EQ(info.MetaAuthor(), "Jane");
        EXPECT_EQ(info.Revision(), 3);
        // EditingTime is in seconds: the text tests turn \edmins3 into 180, so 720 here is twelve
        // minutes.
        EXPECT_EQ(info.EditingTime(), 720);
        EXPECT_EQ(info.PageCount(), 2);
        EXPECT_EQ(info.WordCount(), 345);
        EXPECT_EQ(info.CharCountWithSpaces(), 2300);
        EXPECT_EQ(info.CharCountWithoutSpaces(), 2000);
        // The RTF creation time comes back as its control words joined by backslashes, without
        // being turned into a date.
        EXPECT_EQ(info.MetaCreated(), "yr2020\\mo3\\dy5\\hr14\\min2");

        ASSERT_TRUE(info.ReadFile(Document("figures.docx")));
        EXPECT_EQ(info.MetaTitle(), "Quarterly figures");
        EXPECT_EQ(info.MetaAuthor(), "Ana Lima");
        EXPECT_EQ(info.Revision(), 7);
        EXPECT_EQ(info.PageCount(), 4);
        EXPECT_EQ(info.WordCount(), 321);
        EXPECT_EQ(info.EditingTime(), 300);
        EXPECT_EQ(info.MetaApplication(), "Our Office");

        ASSERT_TRUE(info.ReadFile(Document("notes.odt")));
        EXPECT_EQ(info.MetaTitle(), "Field notes");
        EXPECT_EQ(info.MetaAuthor(), "Ben Okafor");
        EXPECT_EQ(info.Revision(), 3);
        EXPECT_EQ(info.PageCount(), 2);
        EXPECT_EQ(info.WordCount(), 150);
        EXPECT_EQ(info.CharCountWithSpaces(), 900);

        ASSERT_TRUE(info.ReadFile(Document("plain.pdf")));
        EXPECT_EQ(info.PageCount(), 2);
        EXPECT_EQ(info.MetaTitle(), "Annual (draft) report");
        EXPECT_EQ(info.PDFVersion(), "1.4");
    }

    TEST(DocumentInfo, HtmlNamesMatchInAnyCaseAndAuthorWinsOverDcCreator)
    {
        TDocumentInfo info;
        ASSERT_TRUE(info.ReadFile(Document("upper.html")));
        EXPECT_EQ(info.MetaTitle(), "Shouted");
        EXPECT_EQ(info.MetaAuthor(), "First");
        EXPECT_EQ(info.PageCount(), 1);
        // The same object reads a second page, and the author meta wins even though dc.creator
        // follows it.
        info.ReadHTMLText(R"(<meta name="author" content="A"><meta name="dc.creator" content="B">)");
        EXPECT_EQ(info.MetaAuthor(), "A");
    }

    TEST(DocumentInfo, DocIsReadAsNothingAndUnknownOrUnreadableFilesFail)
    {
        TDocumentInfo info;
        // A .doc file reads successfully but gives no metadata, and the object still records the
        // file name.
        EXPECT_TRUE(info.ReadFile(Document("report.doc")));
        EXPECT_EQ(info.MetaTitle(), "");
        EXPECT_EQ(info.FileName(), Document("report.doc"));
        // A .docx that is not an archive fails, as do a missing file and a file with an extension
        // the reader does not handle.
        EXPECT_FALSE(info.ReadFile(Document("notzip.docx")));
        EXPECT_FALSE(info.ReadFile(Document("missing.rtf")));
        EXPECT_FALSE(info.ReadFile(std::string(RS_TEST_DATA_DIR) + "/make_documents.py"));

        testing::TTempFolder folder;
        const std::string fifo = folder / "x.pdf";
        // A named pipe with a .pdf name must be refused; the ASSERT stops the test if the pipe
        // cannot be created.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_FALSE(info.ReadFile(fifo));
    }

    TEST(DocumentInfo, OversizedMemberCountsAsMissing)
    {
        // core.xml inflates to 64 MiB; app.xml still gives its values.
        TDocumentInfo info;
        // Reading still succeeds when one member is skipped for its size.
        ASSERT_TRUE(info.ReadFile(Document("bomb.docx")));
        EXPECT_EQ(info.MetaTitle(), "");
        EXPECT_EQ(info.PageCount(), 4);
    }

    TEST(DocumentInfo, ZipMemberChecksAndErrors)
    {
        std::string archive = testing::ReadBytes(Document("figures.docx"));
        TMemoryByteStream good(TBytes(archive.begin(), archive.end()));
        EXPECT_TRUE(ExtractZipMember(good, "docProps/app.xml").has_value());
        // Member names are matched with letter case intact, so APP.xml does not find app.xml.
        EXPECT_FALSE(ExtractZipMember(good, "docProps/APP.xml").has_value());

        // A changed byte inside the deflated member: damaged data or a CRC mismatch, no member.
        const size_t at = archive.find("docProps/app.xml") + 16 + 4;
        // Sixteen is the length of the member name, so the flipped byte lies four bytes past the
        // first place the name appears. XOR with 0x55 always changes the byte.
        archive[at] = char(archive[at] ^ 0x55);
        TMemoryByteStream damaged(TBytes(archive.begin(), archive.end()));
        EXPECT_FALSE(ExtractZipMember(damaged, "docProps/app.xml").has_value());

        // Forty bytes of text are no archive at all. That case throws EZipError, while a damaged
        // or absent member only gives an empty result.
        TMemoryByteStream text(TBytes(40, 'x'));
        EXPECT_THROW((void)ExtractZipMember(text, "a"), EZipError);
    }

    TEST(DocumentInfo, MarkupBombsAreNeitherExpandedNorRecursed)
    {
        // The entity a holds ten characters and each of b to j doubles the one before, so
        // expanding j would give 10 × 2^9 = 5120 characters. The title must keep the reference
        // literally instead.
        std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">";
        for (char c = 'b'; c <= 'j'; ++c)
            bomb += std::string("<!ENTITY ") + c + " \"&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
        bomb += "]><cp:coreProperties><dc:title>&j;</dc:title></cp:coreProperties>";
        TDocumentInfo info;
        info.ReadDOCXParts(bomb, "");
        EXPECT_EQ(info.MetaTitle(), "&j;");

        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<dc:title>";
        // A hundred thousand unclosed title tags must be read without deep recursion and still
        // leave some title.
        info.ReadODTMeta(deep + "x");
        EXPECT_FALSE(info.MetaTitle().empty());
    }

    TEST(DocumentInfo, RtfWithoutInfoGroupAndOutOfRangeNumbers)
    {
        TDocumentInfo info;
        // The title is read even though the text has no \info group.
        info.ReadRTFText("{\\rtf1 {\\title Nope}}");
        EXPECT_EQ(info.MetaTitle(), "Nope");
        TDocumentInfo second;
        // 99999999999 pages does not fit in an int and gives 0. 99999999 minutes times 60 is
        // 5999999940 seconds, more than INT32_MAX, so the editing time is clamped to that maximum.
        second.ReadRTFText("{\\info{\\nofpages99999999999}{\\edmins99999999}}");
        EXPECT_EQ(second.PageCount(), 0);
        EXPECT_EQ(second.EditingTime(), INT32_MAX);
    }

    TEST(DocumentInfo, ZipMembersAgreeWithUnzip)
    {
        if (!testing::ToolAvailable("unzip"))
            GTEST_SKIP() << "unzip is not installed";
        testing::TTempFolder folder;
        for (const auto& [file, member] : { std::pair { "figures.docx", "docProps/core.xml" },
                 std::pair { "figures.docx", "docProps/app.xml" }, std::pair { "notes.odt", "meta.xml" } }) {
            SCOPED_TRACE(member);
            // unzip -p writes the member's bytes to out, and RunOnBytes hands them back for
            // comparison.
            const std::optional<std::string> out
                = testing::RunOnBytes(folder, "unzip -p '" + Document(file) + "' " + member + " > out", "");
            ASSERT_TRUE(out.has_value());
            std::string content;
            // The archive reader extracts the same member from the file, and the two copies must
            // match byte for byte.
            TZipFileExtractor(Document(file)).ExtractFileToString(member, content);
            EXPECT_EQ(content, *out);
        }
    }

} // namespace
} // namespace rs
