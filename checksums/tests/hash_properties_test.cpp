// One property for every hash class: a message fed in random pieces (empty, one byte, a block minus
// one, several blocks) gives the one-shot digest, a stream of three 65,536-byte chunks gives the digest
// of its bytes, and the processor paths give exactly the portable digests at every length.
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

    TEST(EveryHash, ProcessorPathsEqualThePortablePaths)
    {
        if (!HashHardwareAvailableSHA() && !HashHardwareAvailableCLMUL())
            GTEST_SKIP() << "this processor offers no hardware path";
        for (size_t length : { 0, 1, 63, 64, 65, 79, 80, 127, 128, 129, 143, 144, 191, 192, 255, 256, 1000, 4097 }) {
            const TBytes message = testing::PatternBytes(length, uint32_t(length) + 1);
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
