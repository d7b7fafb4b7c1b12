// The checksum front end: every id over the same inputs against an oracle, the texts of the CRCs in
// bases 16 and 10, and the paths that are no readable regular file (missing, folder, pipe, device,
// vanished, unopenable, cut short while read).
#include "checksums/ChecksumFunctions.h"
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"
#include "platform/FileErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    std::vector<TChecksumAlgorithmId> AllIds()
    {
        size_t count = 0;
        const TChecksumAlgorithmId* ids = ChecksumAlgorithmIds(count);
        return std::vector<TChecksumAlgorithmId>(ids, ids + count);
    }

    std::string text(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // CRC-32/BZIP2 in Python, table-driven, as the oracle of id 2001 (its bytes reversed).
    const char* const kBzip2Prelude = R"(
T = []
for i in range(256):
    c = i << 24
    for _ in range(8):
        c = ((c << 1) ^ 0x04C11DB7 if c & 0x80000000 else c << 1) & 0xFFFFFFFF
    T.append(c)
def bzip2(d):
    r = 0xFFFFFFFF
    for b in d:
        r = ((r << 8) & 0xFFFFFFFF) ^ T[(r >> 24) ^ b]
    return (r ^ 0xFFFFFFFF).to_bytes(4, 'little').hex()
)";

    // Every id over "", "abc", "123456789", a million "a" and a generated file of 1,000,003 bytes,
    // through HashString, HashFile and (in base 10) against Python's hashlib and zlib (MD5, SHA-1,
    // SHA-2, SHA-3, RIPEMD-160 where its OpenSSL offers it, the CRCs and Adler-32) and OpenSSL's legacy
    // provider and rhash (MD4, Whirlpool, GOST with the test parameter set, RIPEMD-160). MD2 and the
    // other RIPEMDs have their published vectors in their own tests; here they must agree between text
    // and file.
    TEST(ChecksumFunctions, EveryIdMatchesItsOracleForTextsAndFiles)
    {
        const std::vector<TBytes> inputs = { {}, testing::Bytes("abc"), testing::Bytes("123456789"),
            TBytes(1000000, 'a'), testing::PatternBytes(1000003, 42) };
        struct TOracle
        {
            TChecksumAlgorithmId id;
            std::string python;
        };
        std::vector<TOracle> oracles = {
            { kChecksumAdler32, "'%08x' % zlib.adler32(d)" },
            { kChecksumCRC32, "bzip2(d)" },
            { kChecksumCRC32B, "'%08x' % zlib.crc32(d)" },
            { kChecksumCRC32BReversed, "zlib.crc32(d).to_bytes(4, 'little').hex()" },
            { kChecksumMD5, "hashlib.md5(d).hexdigest()" },
            { kChecksumSHA1, "hashlib.sha1(d).hexdigest()" },
            { kChecksumSHA224, "hashlib.sha224(d).hexdigest()" },
            { kChecksumSHA256, "hashlib.sha256(d).hexdigest()" },
            { kChecksumSHA384, "hashlib.sha384(d).hexdigest()" },
            { kChecksumSHA512, "hashlib.sha512(d).hexdigest()" },
            { kChecksumSHA3_224, "hashlib.sha3_224(d).hexdigest()" },
            { kChecksumSHA3_256, "hashlib.sha3_256(d).hexdigest()" },
            { kChecksumSHA3_384, "hashlib.sha3_384(d).hexdigest()" },
            { kChecksumSHA3_512, "hashlib.sha3_512(d).hexdigest()" },
        };
        if (testing::PythonHasHash("ripemd160"))
            oracles.push_back({ kChecksumRIPEMD160, "hashlib.new('ripemd160', d).hexdigest()" });
        std::vector<std::string> expressions;
        for (const TOracle& o : oracles)
            expressions.push_back(o.python);
        const auto expected = testing::PythonDigests(inputs, expressions, kBzip2Prelude);

        testing::TTempFolder folder("rs-checksum-front");
        const std::vector<TChecksumAlgorithmId> ids = AllIds();
        ASSERT_EQ(ids.size(), 23u);
        for (size_t i = 0; i < inputs.size(); ++i) {
            const std::string path = folder / ("input" + std::to_string(i));
            testing::WriteBytes(path, text(inputs[i]));
            for (TChecksumAlgorithmId id : ids) {
                const std::string what = "id " + std::to_string(id) + ", input " + std::to_string(i);
                const std::string fromText = HashString(text(inputs[i]), id, 16);
                EXPECT_EQ(HashFile(path, id, 16), fromText) << what;
                EXPECT_EQ(HashFile(path, id, 10), ConvertBase(fromText, 16, 10)) << what;
                for (size_t k = 0; k < oracles.size() && !expected.empty(); ++k) {
                    if (oracles[k].id == id) {
                        EXPECT_EQ(fromText, expected[i][k]) << what;
                    }
                }
                if (id == kChecksumMD4 || id == kChecksumWhirlpool) {
                    const std::string openssl
                        = testing::OpenSSLDigest(inputs[i], id == kChecksumMD4 ? "md4" : "whirlpool");
                    if (!openssl.empty()) {
                        EXPECT_EQ(fromText, openssl) << what << " (openssl)";
                    }
                }
                const char* rhashOption = id == kChecksumGost ? "--gost94"
                    : id == kChecksumMD4                      ? "--md4"
                    : id == kChecksumWhirlpool                ? "--whirlpool"
                    : id == kChecksumRIPEMD160                ? "--ripemd160"
                                                              : nullptr;
                if (rhashOption != nullptr) {
                    const std::string rhash = testing::RhashDigest(inputs[i], rhashOption);
                    if (!rhash.empty()) {
                        EXPECT_EQ(fromText, rhash) << what << " (rhash)";
                    }
                }
            }
        }
        if (expected.empty())
            GTEST_SKIP() << "python3 is not available for the oracle comparisons";
    }

    TEST(ChecksumFunctions, CheckTextsInBasesSixteenAndTen)
    {
        EXPECT_EQ(HashString("123456789", kChecksumCRC32B, 16), "CBF43926");
        EXPECT_EQ(HashString("123456789", kChecksumCRC32BReversed, 16), "2639F4CB");
        EXPECT_EQ(HashString("123456789", kChecksumCRC32B, 10), "3421780262");
        EXPECT_EQ(HashString("123456789", kChecksumCRC32, 16), "181989FC");
        EXPECT_EQ(HashString("123456789", kChecksumAdler32, 16), "091E01DE");
        EXPECT_EQ(HashString("abc", kChecksumMD5, 16), "900150983CD24FB0D6963F7D28E17F72");
        EXPECT_EQ(HashString("abc", kChecksumRIPEMD, 16), "3F14BAD4C2F9B0EA805E5485D3D6882D");
        EXPECT_EQ(HashString("", kChecksumRIPEMD, 16), "9F73AA9B372A9DACFB86A6108852E2D9");
        EXPECT_EQ(HashString("", kChecksumMD2, 16), "8350E5A3E24C153DF2275C9F80692773");
        EXPECT_EQ(HashString("abc", kChecksumSHA1, 2).size(), 160u);
        EXPECT_EQ(HashString("abc", kChecksumSHA512, 62), ConvertBase(HashString("abc", kChecksumSHA512, 16), 16, 62));
    }

    // A digest that begins with zero bytes keeps its zero digits in base 16 (always two per byte), not
    // in another base.
    TEST(ChecksumFunctions, LeadingZeroBytesStayOnlyInHex)
    {
        std::string input;
        for (int i = 0; i < 100000; ++i) {
            input = "x" + std::to_string(i);
            if (HashString(input, kChecksumCRC32B, 16).starts_with("00"))
                break;
        }
        const std::string hex = HashString(input, kChecksumCRC32B, 16);
        ASSERT_TRUE(hex.starts_with("00")) << input;
        EXPECT_EQ(hex.size(), 8u);
        const std::string decimal = HashString(input, kChecksumCRC32B, 10);
        EXPECT_EQ(decimal, std::to_string(std::stoul(hex, nullptr, 16)));
        EXPECT_EQ(HashString(input, kChecksumCRC32B, 2).size(),
            32u - 8u - size_t(__builtin_clz(std::stoul(hex, nullptr, 16)) - 8));
        EXPECT_NE(HashString(input, kChecksumCRC32B, 2)[0], '0');
    }

    TEST(ChecksumFunctions, UnknownIdsAndBasesGiveTheEmptyText)
    {
        testing::TTempFolder folder("rs-checksum-ids");
        const std::string path = folder / "file";
        testing::WriteBytes(path, "abc");
        for (TChecksumAlgorithmId id : { 0, 9999, 2000, 3000, 5000, 7000 }) {
            for (int32_t base : { 16, 10 }) {
                EXPECT_EQ(HashString("abc", id, base), "") << id;
                EXPECT_EQ(HashFile(path, id, base), "") << id;
                TMemoryByteStream stream(testing::Bytes("abc"));
                EXPECT_EQ(HashStream(stream, id, base), "") << id;
                EXPECT_EQ(stream.Position(), 0u) << "an unknown id does not read the stream";
            }
        }
        // The digits go up to base 62; a base of 272 must not pass as 16 once narrowed to a byte.
        for (int32_t base : { -16, 0, 1, 63, 272 }) {
            EXPECT_EQ(HashString("abc", kChecksumMD5, base), "") << base;
            EXPECT_EQ(HashFile(path, kChecksumMD5, base), "") << base;
        }
    }

    TEST(ChecksumFunctions, StreamsAreHashedFromTheirPositionToTheEnd)
    {
        const TBytes bytes = testing::PatternBytes(100000, 8);
        TMemoryByteStream stream(bytes);
        stream.Seek(40000);
        EXPECT_EQ(HashStream(stream, kChecksumSHA256, 16), HashString(text(bytes).substr(40000), kChecksumSHA256, 16));
        EXPECT_EQ(stream.Position(), bytes.size());
        // At its end: the digest of empty input.
        EXPECT_EQ(HashStream(stream, kChecksumMD5, 16), "D41D8CD98F00B204E9800998ECF8427E");
    }

    // Paths that name no regular file give the empty text at once for every id and base: nothing is
    // opened, so a pipe without a writer cannot block and a device cannot feed the hash for ever.
    TEST(ChecksumFunctions, PathsThatAreNoRegularFileGiveTheEmptyTextAtOnce)
    {
        testing::TTempFolder folder("rs-checksum-paths");
        const std::string fifo = folder / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string link = folder / "link-to-pipe";
        std::filesystem::create_symlink(fifo, link);
        std::vector<std::string> paths
            = { folder / "missing", folder.path().string(), fifo, link, "", "/dev/zero", "/dev/null" };
        for (const std::string& path : paths)
            for (TChecksumAlgorithmId id : AllIds())
                for (int32_t base : { 16, 10 })
                    EXPECT_EQ(HashFile(path, id, base), "") << path << ", id " << id;
        const std::string empty = folder / "empty";
        testing::WriteBytes(empty, "");
        EXPECT_EQ(HashFile(empty, kChecksumMD5, 16), "D41D8CD98F00B204E9800998ECF8427E");
    }

    // Restores the default opener when a test ends, also when it fails.
    struct TOpenerScope
    {
        explicit TOpenerScope(THashFileOpener opener) { SetHashFileOpener(std::move(opener)); }
        ~TOpenerScope() { SetHashFileOpener({}); }
    };

    TEST(ChecksumFunctions, APathReplacedByAPipeBeforeOpeningGivesTheEmptyText)
    {
        testing::TTempFolder folder("rs-checksum-swap");
        const std::string path = folder / "file";
        testing::WriteBytes(path, "abc");
        TOpenerScope scope([](const std::string& name) -> std::unique_ptr<TByteStream> {
            std::filesystem::remove(name);
            if (::mkfifo(name.c_str(), 0600) != 0)
                return nullptr;
            return TFileByteStream::Open(name);
        });
        EXPECT_EQ(HashFile(path, kChecksumMD5, 16), "");
        EXPECT_EQ(HashFile(folder / "gone", kChecksumMD5, 16), "");
    }

    TEST(ChecksumFunctions, AFileThatCannotBeOpenedThrowsTheFileError)
    {
        testing::TTempFolder folder("rs-checksum-locked");
        const std::string path = folder / "locked";
        testing::WriteBytes(path, "abc");
        // Tests run as root, who may open any file; the seam stands in for a refused open.
        TOpenerScope scope([](const std::string& name) -> std::unique_ptr<TByteStream> {
            throw EFileError("Cannot open file \"" + name + "\": Permission denied");
        });
        try {
            (void)HashFile(path, kChecksumMD5, 16);
            FAIL() << "no error";
        } catch (const EFileError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
    }

    // A stream over the real file that cuts the file short after its first read, as another program
    // truncating it meanwhile would.
    class TTruncatingStream : public TByteStream
    {
    public:
        TTruncatingStream(std::unique_ptr<TFileByteStream> inner, std::string path)
            : m_inner(std::move(inner))
            , m_path(std::move(path))
        { }
        size_t Read(void* buffer, size_t size) override
        {
            const size_t got = m_inner->Read(buffer, size);
            if (!m_cut) {
                m_cut = true;
                std::filesystem::resize_file(m_path, 70000);
            }
            return got;
        }
        void Seek(uint64_t position) override { m_inner->Seek(position); }
        uint64_t Position() const override { return m_inner->Position(); }
        uint64_t Size() const override { return m_inner->Size(); }

    private:
        std::unique_ptr<TFileByteStream> m_inner;
        std::string m_path;
        bool m_cut = false;
    };

    TEST(ChecksumFunctions, AFileCutShortWhileReadThrowsInsteadOfGivingADigest)
    {
        testing::TTempFolder folder("rs-checksum-cut");
        const std::string path = folder / "big";
        TOpenerScope scope([](const std::string& name) -> std::unique_ptr<TByteStream> {
            auto inner = TFileByteStream::Open(name);
            return inner ? std::make_unique<TTruncatingStream>(std::move(inner), name) : nullptr;
        });
        for (TChecksumAlgorithmId id : { kChecksumMD5, kChecksumCRC32B }) {
            testing::WriteBytes(path, text(testing::PatternBytes(300000, 4)));
            EXPECT_THROW((void)HashFile(path, id, 16), EFileError) << id;
        }
    }

    // A memory stream that reports a size other than the bytes it holds, as files of the system's
    // information folders do.
    class TMisreportedSizeStream : public TMemoryByteStream
    {
    public:
        TMisreportedSizeStream(TBytes bytes, uint64_t reported)
            : TMemoryByteStream(std::move(bytes))
            , m_reported(reported)
        { }
        uint64_t Size() const override { return m_reported; }

    private:
        uint64_t m_reported;
    };

    // The reported size does not decide what is hashed: the bytes reading returns are.
    TEST(ChecksumFunctions, FilesThatReportNoOrTooSmallASizeAreHashedAsRead)
    {
        const TBytes bytes = testing::PatternBytes(150000, 3);
        for (const uint64_t reported : { uint64_t { 0 }, uint64_t { 1 }, uint64_t { 65536 } }) {
            TMisreportedSizeStream stream(bytes, reported);
            EXPECT_EQ(HashStream(stream, kChecksumMD5, 16), HashString(text(bytes), kChecksumMD5, 16)) << reported;
        }
        // The process's own command line is a file of size 0 with stable content.
        const std::string path = "/proc/self/cmdline";
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is not available";
        ASSERT_EQ(std::filesystem::file_size(path), 0u);
        const std::string content = testing::ReadBytes(path);
        ASSERT_FALSE(content.empty());
        EXPECT_EQ(HashFile(path, kChecksumMD5, 16), HashString(content, kChecksumMD5, 16));
    }

} // namespace
} // namespace rs
