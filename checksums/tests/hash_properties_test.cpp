// One property for every hash class: a message fed in random pieces (empty, one byte, a block minus
// one, several blocks) gives the one-shot digest, a stream of three 65,536-byte chunks gives the digest
// of its bytes, and the processor paths give exactly the portable digests at every length up to 1,000
// bytes and around the block edges beyond.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    std::vector<std::unique_ptr<THashBase>> EveryClass()
    {
        std::vector<std::unique_ptr<THashBase>> all;
        all.push_back(std::make_unique<THashAdler32>());
        all.push_back(std::make_unique<THashCRC32_BZIP2_REVERSED>());
        all.push_back(std::make_unique<THashCRC32_PKZIP>());
        all.push_back(std::make_unique<THashCRC32_PKZIP_REVERSED>());
        all.push_back(std::make_unique<THashMD2>());
        all.push_back(std::make_unique<THashMD4>());
        all.push_back(std::make_unique<THashMD5>());
        all.push_back(std::make_unique<THashSHA0>());
        all.push_back(std::make_unique<THashSHA1>());
        all.push_back(std::make_unique<THashSHA2_224>());
        all.push_back(std::make_unique<THashSHA2_256>());
        all.push_back(std::make_unique<THashSHA2_384>());
        all.push_back(std::make_unique<THashSHA2_512>());
        all.push_back(std::make_unique<THashRIPEMD>());
        all.push_back(std::make_unique<THashRIPEMD128>());
        all.push_back(std::make_unique<THashRIPEMD160>());
        all.push_back(std::make_unique<THashRIPEMD256>());
        all.push_back(std::make_unique<THashRIPEMD320>());
        all.push_back(std::make_unique<THashGost>());
        all.push_back(std::make_unique<THashWhirlPool>());
        all.push_back(std::make_unique<THashSHA3_224>());
        all.push_back(std::make_unique<THashSHA3_256>());
        all.push_back(std::make_unique<THashSHA3_384>());
        all.push_back(std::make_unique<THashSHA3_512>());
        return all;
    }

    TEST(EveryHash, PiecesGiveTheOneShotDigest)
    {
        const TBytes message = testing::PatternBytes(150001, 99);
        for (auto& hash : EveryClass()) {
            const std::string once = testing::DigestHex(*hash, message);
            for (uint32_t seed = 1; seed <= 3; ++seed)
                EXPECT_EQ(testing::DigestInPieces(*hash, message, seed), once) << hash->GetName() << " seed " << seed;
        }
    }

    TEST(EveryHash, AStreamOfWholeChunksGivesTheDigestOfItsBytes)
    {
        const TBytes message = testing::PatternBytes(3 * 65536, 5);
        for (auto& hash : EveryClass()) {
            TMemoryByteStream stream(message);
            EXPECT_EQ(hash->DigestStream(&stream)->ToHex(), testing::DigestHex(*hash, message)) << hash->GetName();
        }
    }

    // Every length up to 1,000 bytes and the lengths around whole numbers of blocks beyond it, so that
    // each path meets every padding position and every count of whole blocks it takes in one run.
    std::vector<size_t> LengthsAcrossBlockEdges()
    {
        std::vector<size_t> lengths;
        for (size_t length = 0; length <= 1000; ++length)
            lengths.push_back(length);
        for (size_t block : { 32, 64, 72, 104, 128, 136, 144 })
            for (size_t blocks = 1000 / block + 1; blocks <= 40; ++blocks)
                for (size_t length : { blocks * block - 1, blocks * block, blocks * block + 1 })
                    if (length > 1000)
                        lengths.push_back(length);
        return lengths;
    }

    TEST(EveryHash, ProcessorPathsEqualThePortablePaths)
    {
        if (!HashHardwareAvailableSHA() && !HashHardwareAvailableCLMUL() && !HashHardwareAvailableAVX2()
            && !HashHardwareAvailableAVX512())
            GTEST_SKIP() << "this processor offers no hardware path";
        const TBytes all = testing::PatternBytes(40 * 144 + 1, 4242);
        for (size_t length : LengthsAcrossBlockEdges()) {
            const TBytes message(all.begin(), all.begin() + long(length));
            for (auto& hash : EveryClass()) {
                const std::string hardware = testing::DigestHex(*hash, message);
                SetHashHardwareEnabled(false);
                const std::string portable = testing::DigestHex(*hash, message);
                SetHashHardwareEnabled(true);
                EXPECT_EQ(hardware, portable) << hash->GetName() << " of " << length << " bytes";
            }
        }
    }

} // namespace
} // namespace rs
