// SHA-0, SHA-1 and SHA-2 against the example values of FIPS 180 (1993) and FIPS 180-4, the padding
// borders against Python's hashlib, on the processor path and on the portable path.
#include "checksums/HashHardware.h"
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    const std::string kTwoBlock = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string kTwoBlock512
        = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
          "lmnopqrsmnopqrstnopqrstu";

    struct TVector
    {
        const char* name;
        std::function<std::unique_ptr<THashBase>()> create;
        std::string message;
        const char* digest;
    };

    std::vector<TVector> FipsVectors()
    {
        auto sha0 = [] { return std::make_unique<THashSHA0>(); };
        auto sha1 = [] { return std::make_unique<THashSHA1>(); };
        auto sha224 = [] { return std::make_unique<THashSHA2_224>(); };
        auto sha256 = [] { return std::make_unique<THashSHA2_256>(); };
        auto sha384 = [] { return std::make_unique<THashSHA2_384>(); };
        auto sha512 = [] { return std::make_unique<THashSHA2_512>(); };
        const std::string million(1000000, 'a');
        return {
            // FIPS 180 (1993), the first Secure Hash Standard: SHA-0.
            { "SHA-0", sha0, "abc", "0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880" },
            { "SHA-0", sha0, "", "F96CEA198AD1DD5617AC084A3D92C6107708C0EF" },
            // FIPS 180-4 examples (one block, two blocks, one million "a").
            { "SHA-1", sha1, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D" },
            { "SHA-1", sha1, "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709" },
            { "SHA-1", sha1, kTwoBlock, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1" },
            { "SHA-1", sha1, million, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F" },
            { "SHA-224", sha224, "abc", "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7" },
            { "SHA-224", sha224, kTwoBlock, "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525" },
            { "SHA-256", sha256, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD" },
            { "SHA-256", sha256, kTwoBlock, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1" },
            { "SHA-256", sha256, million, "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0" },
            { "SHA-384", sha384, "abc",
                "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7" },
            { "SHA-384", sha384, kTwoBlock512,
                "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712FCC7C71A557E2DB966C3E9FA91746039" },
            { "SHA-512", sha512, "abc",
                "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D44"
                "23"
                "643CE80E2A9AC94FA54CA49F" },
            { "SHA-512", sha512, kTwoBlock512,
                "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433AC7D329"
                "EE"
                "B6DD26545E96E55B874BE909" },
        };
    }

    TEST(SecureHashes, ReproduceTheExamplesOfTheirStandards)
    {
        const auto vectors = FipsVectors();
        testing::ForEveryPath([&](const char* path) {
            for (const TVector& row : vectors) {
                auto hash = row.create();
                EXPECT_EQ(hash->DigestText(row.message)->ToHex(), row.digest)
                    << row.name << " of " << row.message.size() << " bytes, " << path;
            }
        });
    }

    // Lengths at the padding borders: 55 and 56 for the 64-byte family (one or two padding blocks),
    // 111 and 112 for the 128-byte family, whole blocks and longer runs that take the processor path.
    TEST(SecureHashes, MatchPythonsHashlibAtThePaddingBorders)
    {
        std::vector<TBytes> messages;
        for (size_t length : { 0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000, 4096, 65536, 200003 })
            messages.push_back(testing::PatternBytes(length, uint32_t(length) + 7));
        const char* const names[] = { "sha1", "sha224", "sha256", "sha384", "sha512" };
        std::vector<std::string> expressions;
        for (const char* name : names)
            expressions.push_back(std::string("hashlib.") + name + "(d).hexdigest()");
        const auto expected = testing::PythonDigests(messages, expressions);
        if (expected.empty())
            GTEST_SKIP() << "python3 is not available";
        testing::ForEveryPath([&](const char* path) {
            std::unique_ptr<THashBase> hashes[]
                = { std::make_unique<THashSHA1>(), std::make_unique<THashSHA2_224>(), std::make_unique<THashSHA2_256>(),
                      std::make_unique<THashSHA2_384>(), std::make_unique<THashSHA2_512>() };
            for (size_t i = 0; i < messages.size(); ++i)
                for (size_t k = 0; k < std::size(hashes); ++k)
                    EXPECT_EQ(hashes[k]->DigestBytes(messages[i])->ToHex(), expected[i][k])
                        << names[k] << " of " << messages[i].size() << " bytes, " << path;
        });
    }

    TEST(SecureHashes, TruncatedVariantsAreNoPrefixesAndSHA0DiffersFromSHA1)
    {
        THashSHA2_224 sha224;
        THashSHA2_256 sha256;
        THashSHA2_384 sha384;
        THashSHA2_512 sha512;
        THashSHA0 sha0;
        THashSHA1 sha1;
        for (const char* text : { "", "abc" }) {
            const std::string h224 = sha224.DigestText(text)->ToHex();
            const std::string h384 = sha384.DigestText(text)->ToHex();
            EXPECT_EQ(h224.size(), 56u);
            EXPECT_EQ(h384.size(), 96u);
            EXPECT_NE(sha256.DigestText(text)->ToHex().substr(0, 56), h224);
            EXPECT_NE(sha512.DigestText(text)->ToHex().substr(0, 96), h384);
            EXPECT_NE(sha0.DigestText(text)->ToHex(), sha1.DigestText(text)->ToHex());
        }
    }

    // Both vector paths of SHA-384 and SHA-512 that this processor has, called directly, against the
    // portable steps over one to nine whole blocks (odd and even counts: the paths take blocks in
    // pairs): a class takes only the best path the processor has, which leaves the other one untried.
    TEST(SecureHashes, EachSHA512ProcessorPathEqualsThePortableSteps)
    {
        if (!HashHardwareAvailableAVX2())
            GTEST_SKIP() << "this processor has no AVX2";
        struct TPath
        {
            const char* name;
            void (*blocks)(uint64_t*, const uint8_t*, size_t);
            bool available;
        };
        const TPath paths[]
            = { { "AVX2", SHA512BlocksAVX2, true }, { "AVX-512", SHA512BlocksAVX512, HashHardwareAvailableAVX512() } };
        const TBytes message = testing::PatternBytes(9 * 128, 512);
        for (size_t count = 1; count <= 9; ++count) {
            THashSHA2_512 portable;
            portable.Reset();
            const THashLibUInt64Array start = portable.State;
            SetHashHardwareEnabled(false);
            portable.Update(message.data(), 0, count * 128);
            SetHashHardwareEnabled(true);
            for (const TPath& path : paths) {
                if (!path.available)
                    continue;
                THashLibUInt64Array state = start;
                path.blocks(state.data(), message.data(), count);
                EXPECT_EQ(state, portable.State) << path.name << ", " << count << " blocks";
            }
        }
    }

    // Every processor path, the AVX-512 ones among them, is allowed at the start and again once the
    // switch is back on: a path left out of the default set would never run outside the tests.
    TEST(HashProcessorPaths, EveryPathIsAllowedByDefault)
    {
        const uint32_t paths[] = { kHashPathSHA, kHashPathAVX2, kHashPathSSSE3, kHashPathBMI, kHashPathBMI2,
            kHashPathCLMUL, kHashPathAVX512 };
        for (const uint32_t path : paths)
            EXPECT_TRUE(HashHardwarePathAllowed(path)) << "path " << path << " at the start";
        SetHashHardwareEnabled(false);
        for (const uint32_t path : paths)
            EXPECT_FALSE(HashHardwarePathAllowed(path)) << "path " << path << " with the switch off";
        SetHashHardwareEnabled(true);
        for (const uint32_t path : paths)
            EXPECT_TRUE(HashHardwarePathAllowed(path)) << "path " << path << " with the switch on again";
    }

    // Each switch runs its own kernel: allowed alone, a path is the one taken by every hash that has
    // it, and allowed together the best one wins. Every path gives the same digest, so only the choice
    // itself shows a switch sent to another path's bit or a kernel that is never chosen. Rows with a
    // path this processor lacks are passed over.
    TEST(HashProcessorPaths, EachSwitchRunsItsOwnKernel)
    {
        constexpr uint32_t kAll = kHashPathSHA | kHashPathAVX2 | kHashPathSSSE3 | kHashPathBMI | kHashPathBMI2
            | kHashPathCLMUL | kHashPathAVX512;
        struct TRow
        {
            uint32_t allowed;
            uint32_t sha1;
            uint32_t sha256;
            uint32_t sha512;
        };
        const TRow rows[] = {
            { 0, 0, 0, 0 },
            { kHashPathSHA, kHashPathSHA, kHashPathSHA, 0 },
            { kHashPathAVX2, kHashPathAVX2, kHashPathAVX2, kHashPathAVX2 },
            { kHashPathSSSE3, kHashPathSSSE3, kHashPathSSSE3, 0 },
            { kHashPathBMI2, 0, 0, kHashPathBMI2 },
            { kHashPathAVX512, 0, 0, 0 },
            { kHashPathAVX2 | kHashPathAVX512, kHashPathAVX2, kHashPathAVX2, kHashPathAVX512 },
            { kHashPathAVX2 | kHashPathSSSE3, kHashPathAVX2, kHashPathAVX2, kHashPathAVX2 },
            { kAll, kHashPathSHA, kHashPathSHA, kHashPathAVX512 },
        };
        const uint32_t available = HashHardwarePathsAvailable();
        const TBytes message = testing::PatternBytes(4 * 128, 7);
        // The kernel that a run of whole blocks of the hash took.
        const auto kernelOf = [&](THashBase&& hash) {
            hash.UpdateAll(message);
            return LastHashKernel();
        };
        size_t tried = 0;
        for (const TRow& row : rows) {
            if ((row.allowed & available) != row.allowed)
                continue;
            ++tried;
            SetHashHardwarePaths(row.allowed);
            EXPECT_EQ(kernelOf(THashSHA1()), row.sha1) << "SHA-1 with paths " << row.allowed;
            EXPECT_EQ(kernelOf(THashSHA2_224()), row.sha256) << "SHA-224 with paths " << row.allowed;
            EXPECT_EQ(kernelOf(THashSHA2_256()), row.sha256) << "SHA-256 with paths " << row.allowed;
            EXPECT_EQ(kernelOf(THashSHA2_384()), row.sha512) << "SHA-384 with paths " << row.allowed;
            EXPECT_EQ(kernelOf(THashSHA2_512()), row.sha512) << "SHA-512 with paths " << row.allowed;
        }
        // The paths of one kernel each answer to their own switch alone.
        const std::pair<uint32_t, bool (*)()> single[] = { { kHashPathSHA, UseHardwareSHA },
            { kHashPathAVX2, UseHardwareAVX2 }, { kHashPathSSSE3, UseHardwareSSSE3 }, { kHashPathBMI, UseHardwareBMI },
            { kHashPathBMI2, UseHardwareBMI2 }, { kHashPathCLMUL, UseHardwareCLMUL },
            { kHashPathAVX512, UseHardwareAVX512 } };
        for (const auto& [path, use] : single) {
            if ((path & available) == 0)
                continue;
            for (const auto& [other, unused] : single) {
                SetHashHardwarePaths(other);
                EXPECT_EQ(use(), other == path) << "path " << path << " with only " << other << " allowed";
            }
        }
        SetHashHardwareEnabled(true);
        if (tried == 1)
            GTEST_SKIP() << "this processor has none of the hashes' paths";
    }

} // namespace
} // namespace rs
