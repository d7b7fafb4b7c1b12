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

    // A hash object is ready from its construction: Update before any Reset gives the digest that a
    // computation after Reset gives, for a message shorter than a block and one of several blocks.
    TEST(EveryHash, AFreshObjectNeedsNoReset)
    {
        for (const size_t length : { size_t(3), size_t(1000) }) {
            const TBytes message = testing::PatternBytes(length, 17);
            auto reference = EveryClass();
            auto fresh = EveryClass();
            for (size_t i = 0; i < fresh.size(); ++i) {
                fresh[i]->UpdateAll(message);
                EXPECT_EQ(fresh[i]->Complete()->ToHex(), testing::DigestHex(*reference[i], message))
                    << fresh[i]->GetName() << " of " << length << " bytes";
            }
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

    // Every processor path of the machine alone, and all of them together as a run takes them, against
    // the portable path: a path that another one hides (SHA-512's BMI2 steps beside its AVX2 kernel,
    // SHA-256's vector schedule beside the SHA extensions) is only run when it is the one allowed.
    TEST(EveryHash, EveryProcessorPathEqualsThePortablePath)
    {
        auto paths = testing::SingleHardwarePaths();
        if (paths.empty())
            GTEST_SKIP() << "this processor offers no hardware path";
        paths.emplace_back(HashHardwarePathsAvailable(), "every path allowed");
        const TBytes all = testing::PatternBytes(40 * 144 + 1, 4242);
        auto hashes = EveryClass();
        for (size_t length : LengthsAcrossBlockEdges()) {
            const TBytes message(all.begin(), all.begin() + long(length));
            std::vector<std::string> portable;
            {
                testing::THardwarePathScope none(0);
                for (auto& hash : hashes)
                    portable.push_back(testing::DigestHex(*hash, message));
            }
            for (const auto& [path, name] : paths) {
                testing::THardwarePathScope only(path);
                for (size_t i = 0; i < hashes.size(); ++i)
                    EXPECT_EQ(testing::DigestHex(*hashes[i], message), portable[i])
                        << hashes[i]->GetName() << " of " << length << " bytes, " << name;
            }
        }
    }

} // namespace
} // namespace rs
