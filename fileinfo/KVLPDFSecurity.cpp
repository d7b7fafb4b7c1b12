// The PDF standard security handler; see KVLPDFSecurity.h.
#include "fileinfo/KVLPDFSecurity.h"

#include "checksums/KVLHash64Funcs.h"

#include <algorithm>
#include <array>

namespace rs::pdf {

namespace {

    // The bytes that fill a password up to 32 bytes; the empty password is these bytes alone.
    constexpr unsigned char kPasswordPadding[32]
        = { 0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E,
              0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A };

    std::string_view Padding() { return { reinterpret_cast<const char*>(kPasswordPadding), sizeof kPasswordPadding }; }

    std::string Digest(THashBase& hash, std::string_view data)
    {
        const TBytes digest = hash.DigestText(data)->AsBytes();
        return std::string(digest.begin(), digest.end());
    }

    std::string MD5(std::string_view data)
    {
        THashMD5 hash;
        return Digest(hash, data);
    }

    std::string SHA256(std::string_view data)
    {
        THashSHA2_256 hash;
        return Digest(hash, data);
    }

    std::string LittleEndian(uint64_t value, int bytes)
    {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char(uint8_t(value >> (8 * i)));
        return out;
    }

    // AES (FIPS 197) with keys of 128 and 256 bits. The substitution box is built from its
    // definition: the inverse in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, then the affine map. Blocks
    // are encrypted through four tables of 32-bit columns (the substitution and the column mix in
    // one look-up), which the hash of the revision 6 needs over about a megabyte for each password
    // checked; they are decrypted byte by byte, which the strings and streams of a file need only once.
    constexpr uint8_t Times2(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) != 0 ? 0x1B : 0)); }

    constexpr uint8_t Multiply(uint8_t a, uint8_t b)
    {
        uint8_t product = 0;
        for (; b != 0; b >>= 1) {
            if ((b & 1) != 0)
                product ^= a;
            a = Times2(a);
        }
        return product;
    }

    struct TAESTables
    {
        std::array<uint8_t, 256> sbox {}, inverse {};
        std::array<uint32_t, 256> te0 {}, te1 {}, te2 {}, te3 {};
        std::array<uint8_t, 256> mul9 {}, mul11 {}, mul13 {}, mul14 {};

        constexpr TAESTables()
        {
            for (int x = 0; x < 256; ++x) {
                // x^254 is the inverse of x (and 0 of 0).
                uint8_t inverseOfX = 1;
                for (int i = 0; i < 254; ++i)
                    inverseOfX = Multiply(inverseOfX, uint8_t(x));
                if (x == 0)
                    inverseOfX = 0;
                const auto rotate = [](uint8_t v, int n) { return uint8_t((v << n) | (v >> (8 - n))); };
                const uint8_t value = uint8_t(inverseOfX ^ rotate(inverseOfX, 1) ^ rotate(inverseOfX, 2)
                    ^ rotate(inverseOfX, 3) ^ rotate(inverseOfX, 4) ^ 0x63);
                sbox[size_t(x)] = value;
                inverse[value] = uint8_t(x);
            }
            for (int x = 0; x < 256; ++x) {
                const uint8_t v = sbox[size_t(x)];
                const uint32_t column = uint32_t(Times2(v)) << 24 | uint32_t(v) << 16 | uint32_t(v) << 8
                    | uint32_t(uint8_t(Times2(v) ^ v));
                te0[size_t(x)] = column;
                te1[size_t(x)] = column >> 8 | column << 24;
                te2[size_t(x)] = column >> 16 | column << 16;
                te3[size_t(x)] = column >> 24 | column << 8;
                mul9[size_t(x)] = Multiply(uint8_t(x), 9);
                mul11[size_t(x)] = Multiply(uint8_t(x), 11);
                mul13[size_t(x)] = Multiply(uint8_t(x), 13);
                mul14[size_t(x)] = Multiply(uint8_t(x), 14);
            }
        }
    };

    const TAESTables& AESTables()
    {
        static const TAESTables tables;
        return tables;
    }

    uint32_t LoadBigEndian(const uint8_t* p)
    {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }

    void StoreBigEndian(uint8_t* p, uint32_t v)
    {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }

    class TAES
    {
    public:
        // The key is 16 or 32 bytes.
        explicit TAES(std::string_view key)
            : m_tables(AESTables())
        {
            const int words = int(key.size() / 4);
            m_rounds = words + 6;
            const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
            for (int i = 0; i < words; ++i)
                m_keys[size_t(i)] = LoadBigEndian(bytes + 4 * i);
            uint8_t constant = 1;
            for (int i = words; i < 4 * (m_rounds + 1); ++i) {
                uint32_t word = m_keys[size_t(i - 1)];
                if (i % words == 0) {
                    word = Substituted(word << 8 | word >> 24) ^ uint32_t(constant) << 24;
                    constant = Times2(constant);
                } else if (words > 6 && i % words == 4) {
                    word = Substituted(word);
                }
                m_keys[size_t(i)] = m_keys[size_t(i - words)] ^ word;
            }
        }

        void Encrypt(uint8_t* block) const
        {
            const TAESTables& t = m_tables;
            uint32_t s0 = LoadBigEndian(block) ^ m_keys[0], s1 = LoadBigEndian(block + 4) ^ m_keys[1];
            uint32_t s2 = LoadBigEndian(block + 8) ^ m_keys[2], s3 = LoadBigEndian(block + 12) ^ m_keys[3];
            for (int round = 1; round < m_rounds; ++round) {
                const uint32_t* k = &m_keys[size_t(4 * round)];
                const uint32_t t0
                    = t.te0[s0 >> 24] ^ t.te1[(s1 >> 16) & 0xFF] ^ t.te2[(s2 >> 8) & 0xFF] ^ t.te3[s3 & 0xFF] ^ k[0];
                const uint32_t t1
                    = t.te0[s1 >> 24] ^ t.te1[(s2 >> 16) & 0xFF] ^ t.te2[(s3 >> 8) & 0xFF] ^ t.te3[s0 & 0xFF] ^ k[1];
                const uint32_t t2
                    = t.te0[s2 >> 24] ^ t.te1[(s3 >> 16) & 0xFF] ^ t.te2[(s0 >> 8) & 0xFF] ^ t.te3[s1 & 0xFF] ^ k[2];
                const uint32_t t3
                    = t.te0[s3 >> 24] ^ t.te1[(s0 >> 16) & 0xFF] ^ t.te2[(s1 >> 8) & 0xFF] ^ t.te3[s2 & 0xFF] ^ k[3];
                s0 = t0;
                s1 = t1;
                s2 = t2;
                s3 = t3;
            }
            const uint32_t* k = &m_keys[size_t(4 * m_rounds)];
            const auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
                return uint32_t(t.sbox[a >> 24]) << 24 | uint32_t(t.sbox[(b >> 16) & 0xFF]) << 16
                    | uint32_t(t.sbox[(c >> 8) & 0xFF]) << 8 | uint32_t(t.sbox[d & 0xFF]);
            };
            StoreBigEndian(block, last(s0, s1, s2, s3) ^ k[0]);
            StoreBigEndian(block + 4, last(s1, s2, s3, s0) ^ k[1]);
            StoreBigEndian(block + 8, last(s2, s3, s0, s1) ^ k[2]);
            StoreBigEndian(block + 12, last(s3, s0, s1, s2) ^ k[3]);
        }

        void Decrypt(uint8_t* block) const
        {
            // The state holds column c in bytes 4c to 4c + 3, row r at 4c + r.
            const TAESTables& t = m_tables;
            AddRoundKey(block, m_rounds);
            for (int round = m_rounds - 1; round >= 0; --round) {
                uint8_t shifted[16];
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        shifted[4 * ((c + r) % 4) + r] = t.inverse[block[4 * c + r]];
                std::copy(shifted, shifted + 16, block);
                AddRoundKey(block, round);
                if (round == 0)
                    break;
                for (int c = 0; c < 4; ++c) {
                    uint8_t* a = block + 4 * c;
                    const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
                    a[0] = uint8_t(t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3]);
                    a[1] = uint8_t(t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3]);
                    a[2] = uint8_t(t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3]);
                    a[3] = uint8_t(t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3]);
                }
            }
        }

    private:
        uint32_t Substituted(uint32_t word) const
        {
            const auto& box = m_tables.sbox;
            return uint32_t(box[word >> 24]) << 24 | uint32_t(box[(word >> 16) & 0xFF]) << 16
                | uint32_t(box[(word >> 8) & 0xFF]) << 8 | uint32_t(box[word & 0xFF]);
        }

        void AddRoundKey(uint8_t* block, int round) const
        {
            for (int c = 0; c < 4; ++c) {
                const uint32_t word = m_keys[size_t(4 * round + c)];
                for (int r = 0; r < 4; ++r)
                    block[4 * c + r] ^= uint8_t(word >> (24 - 8 * r));
            }
        }

        const TAESTables& m_tables;
        int m_rounds = 0;
        std::array<uint32_t, 60> m_keys {};
    };

    // One pass of AES without padding over whole blocks: CBC with an initialisation vector, or ECB
    // without one.
    std::optional<std::string> AESRun(
        bool encrypt, std::string_view key, std::optional<std::string_view> iv, std::string_view data)
    {
        if ((key.size() != 16 && key.size() != 32) || (iv && iv->size() != 16) || data.size() % 16 != 0)
            return std::nullopt;
        const TAES aes(key);
        std::string out(data);
        auto* bytes = reinterpret_cast<uint8_t*>(out.data());
        uint8_t chain[16] = {};
        if (iv)
            std::copy(iv->begin(), iv->end(), chain);
        for (size_t at = 0; at < out.size(); at += 16) {
            uint8_t* block = bytes + at;
            if (encrypt) {
                if (iv)
                    for (int i = 0; i < 16; ++i)
                        block[i] ^= chain[i];
                aes.Encrypt(block);
                std::copy(block, block + 16, chain);
            } else {
                uint8_t cipher[16];
                std::copy(block, block + 16, cipher);
                aes.Decrypt(block);
                if (iv)
                    for (int i = 0; i < 16; ++i)
                        block[i] ^= chain[i];
                std::copy(cipher, cipher + 16, chain);
            }
        }
        return out;
    }

    // The hash of a password with a salt for the revision 6: SHA-256 first, then rounds of AES-128 over
    // 64 copies of the password and the hash so far, each followed by the SHA-2 hash that the sum of
    // its first 16 bytes modulo 3 picks (256, 384 or 512 bits); at least 64 rounds, and on until the
    // last byte of a round's text is at most the number of rounds less 32. The user password is
    // hashed without further data.
    std::optional<std::string> RevisionSixHash(std::string_view password, std::string_view salt)
    {
        std::string k = SHA256(std::string(password) + std::string(salt));
        for (int round = 1;; ++round) {
            std::string k1;
            const std::string piece = std::string(password) + k;
            k1.reserve(piece.size() * 64);
            for (int i = 0; i < 64; ++i)
                k1 += piece;
            const std::optional<std::string> e
                = AESRun(true, std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16), k1);
            if (!e || e->size() < 16)
                return std::nullopt;
            int sum = 0;
            for (int i = 0; i < 16; ++i)
                sum += uint8_t((*e)[size_t(i)]);
            if (sum % 3 == 0) {
                k = SHA256(*e);
            } else if (sum % 3 == 1) {
                THashSHA2_384 hash;
                k = Digest(hash, *e);
            } else {
                THashSHA2_512 hash;
                k = Digest(hash, *e);
            }
            if (round >= 64 && int(uint8_t(e->back())) <= round - 32)
                break;
        }
        return k.substr(0, 32);
    }

    // The key length in bytes that the dictionary gives: in bits from 40 to 128 in steps of 8 (some
    // writers give the bytes, 5 to 16), 5 bytes when it gives none.
    std::optional<size_t> KeyBytes(const TEncryption& e)
    {
        if (e.r == 2 || e.length == 0)
            return e.r >= 4 && e.length == 0 ? 16 : 5;
        if (e.length >= 5 && e.length <= 16)
            return size_t(e.length);
        if (e.length >= 40 && e.length <= 128 && e.length % 8 == 0)
            return size_t(e.length / 8);
        return std::nullopt;
    }

    // The revisions 2 to 4: the key from MD5 of the padded password, the owner entry, the permissions,
    // the identifier (and four 0xFF bytes where the metadata stays clear), hashed 50 times more from
    // the revision 3 on; it is right when the user entry is what the key makes of the padding.
    std::optional<std::string> KeyBeforeRevisionFive(const TEncryption& e)
    {
        const std::optional<size_t> n = KeyBytes(e);
        if (!n || e.o.size() < 32 || e.u.size() < 32)
            return std::nullopt;
        std::string input = std::string(Padding()) + e.o.substr(0, 32) + LittleEndian(uint64_t(e.p), 4) + e.id;
        if (e.r >= 4 && !e.encryptMetadata)
            input += "\xFF\xFF\xFF\xFF";
        std::string key = MD5(input).substr(0, *n);
        if (e.r >= 3)
            for (int i = 0; i < 50; ++i)
                key = MD5(key).substr(0, *n);
        if (e.r == 2)
            return RC4(key, Padding()) == e.u.substr(0, 32) ? std::optional<std::string>(key) : std::nullopt;
        std::string check = RC4(key, MD5(std::string(Padding()) + e.id));
        for (int i = 1; i <= 19; ++i) {
            std::string roundKey = key;
            for (char& c : roundKey)
                c = char(uint8_t(c) ^ uint8_t(i));
            check = RC4(roundKey, check);
        }
        return check == e.u.substr(0, 16) ? std::optional<std::string>(key) : std::nullopt;
    }

    // The revisions 5 and 6: the user entry holds the hash of the password with its validation salt
    // and then the key salt; the hash of the password with the key salt decrypts the user key entry
    // into the file key, which the permissions entry, when there is one, confirms.
    std::optional<std::string> KeyFromRevisionFive(const TEncryption& e)
    {
        if (e.u.size() < 48 || e.ue.size() < 32)
            return std::nullopt;
        const std::string_view u = e.u;
        const auto hash = [&](std::string_view salt) -> std::optional<std::string> {
            if (e.r == 5)
                return SHA256(salt);
            return RevisionSixHash({}, salt);
        };
        const std::optional<std::string> check = hash(u.substr(32, 8));
        if (!check || *check != u.substr(0, 32))
            return std::nullopt;
        const std::optional<std::string> intermediate = hash(u.substr(40, 8));
        if (!intermediate)
            return std::nullopt;
        std::optional<std::string> key
            = AESDecryptCBC(*intermediate, std::string(16, '\0'), std::string_view(e.ue).substr(0, 32));
        if (!key)
            return std::nullopt;
        if (!e.perms.empty()) {
            if (e.perms.size() < 16)
                return std::nullopt;
            const std::optional<std::string> perms = AESRun(false, *key, std::nullopt, e.perms.substr(0, 16));
            if (!perms || perms->substr(9, 3) != "adb")
                return std::nullopt;
        }
        return key;
    }

    // A text encrypted with AES: the initialisation vector, then whole blocks whose last is padded
    // with as many bytes as it pads, each of that value. A stream whose length is given by reference
    // is taken up to its "endstream", so the line end before that keyword is no part of the blocks.
    std::optional<std::string> AESDecryptPadded(std::string_view key, std::string_view data)
    {
        while (data.size() % 16 != 0 && (data.ends_with('\n') || data.ends_with('\r')))
            data.remove_suffix(1);
        if (data.size() < 32 || data.size() % 16 != 0)
            return std::nullopt;
        std::optional<std::string> plain = AESDecryptCBC(key, data.substr(0, 16), data.substr(16));
        if (!plain || plain->empty())
            return std::nullopt;
        const uint8_t pad = uint8_t(plain->back());
        if (pad < 1 || pad > 16)
            return std::nullopt;
        for (size_t i = plain->size() - pad; i < plain->size(); ++i)
            if (uint8_t((*plain)[i]) != pad)
                return std::nullopt;
        plain->resize(plain->size() - pad);
        return plain;
    }

} // namespace

std::string RC4(std::string_view key, std::string_view data)
{
    if (key.empty() || key.size() > 256)
        return {};
    std::array<uint8_t, 256> s {};
    for (size_t i = 0; i < 256; ++i)
        s[i] = uint8_t(i);
    uint8_t j = 0;
    for (size_t i = 0; i < 256; ++i) {
        j = uint8_t(j + s[i] + uint8_t(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    std::string out(data);
    uint8_t a = 0, b = 0;
    for (char& c : out) {
        a = uint8_t(a + 1);
        b = uint8_t(b + s[a]);
        std::swap(s[a], s[b]);
        c = char(uint8_t(c) ^ s[uint8_t(s[a] + s[b])]);
    }
    return out;
}

std::optional<std::string> AESDecryptCBC(std::string_view key, std::string_view iv, std::string_view data)
{
    return AESRun(false, key, iv, data);
}

std::optional<std::string> AESEncryptCBC(std::string_view key, std::string_view iv, std::string_view data)
{
    return AESRun(true, key, iv, data);
}

std::optional<std::string> AESDecryptECB(std::string_view key, std::string_view data)
{
    return AESRun(false, key, std::nullopt, data);
}

std::optional<std::string> FileKeyForEmptyPassword(const TEncryption& encryption)
{
    const TEncryption& e = encryption;
    if (e.filter != "Standard")
        return std::nullopt;
    // The versions and revisions that go together: 1 with 2; 2 with 3; 4 with 4; 5 with 5 and 6.
    if ((e.v == 1 && e.r == 2) || (e.v == 2 && e.r == 3) || (e.v == 4 && e.r == 4))
        return KeyBeforeRevisionFive(e);
    if (e.v == 5 && (e.r == 5 || e.r == 6))
        return KeyFromRevisionFive(e);
    return std::nullopt;
}

std::optional<std::string> DecryptObjectData(
    TCryptMethod method, std::string_view fileKey, int64_t number, int64_t generation, std::string_view data)
{
    switch (method) {
    case cmIdentity:
        return std::string(data);
    case cmAESV3:
        return AESDecryptPadded(fileKey, data);
    case cmRC4:
    case cmAESV2: {
        // Each object has its own key: MD5 of the file key, the low three bytes of its number and
        // the low two of its generation (and "sAlT" for AES), cut to the file key's length plus 5, at
        // most 16 bytes.
        std::string input = std::string(fileKey) + LittleEndian(uint64_t(number), 3)
            + LittleEndian(uint64_t(generation), 2) + (method == cmAESV2 ? "sAlT" : "");
        const std::string key = MD5(input).substr(0, std::min<size_t>(fileKey.size() + 5, 16));
        if (method == cmRC4)
            return RC4(key, data);
        // AES-128 always takes 16 bytes of key.
        return key.size() == 16 ? AESDecryptPadded(key, data) : std::nullopt;
    }
    case cmUnknown:
        break;
    }
    return std::nullopt;
}

} // namespace rs::pdf
