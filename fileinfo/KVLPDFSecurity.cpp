// The PDF standard security handler; see KVLPDFSecurity.h.
#include "fileinfo/KVLPDFSecurity.h"

#include "checksums/KVLHash64Funcs.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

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

    using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

    // One pass of AES without padding over whole blocks: CBC with an initialisation vector, or ECB
    // without one.
    std::optional<std::string> AESRun(
        bool encrypt, std::string_view key, std::optional<std::string_view> iv, std::string_view data)
    {
        if ((key.size() != 16 && key.size() != 32) || (iv && iv->size() != 16) || data.size() % 16 != 0
            || data.size() > size_t(INT32_MAX))
            return std::nullopt;
        const EVP_CIPHER* cipher = key.size() == 16 ? (iv ? EVP_aes_128_cbc() : EVP_aes_128_ecb())
                                                    : (iv ? EVP_aes_256_cbc() : EVP_aes_256_ecb());
        TCipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
        if (!context
            || EVP_CipherInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                   iv ? reinterpret_cast<const unsigned char*>(iv->data()) : nullptr, encrypt ? 1 : 0)
                != 1
            || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
            return std::nullopt;
        std::string out(data.size() + 16, '\0');
        int written = 0, last = 0;
        if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                reinterpret_cast<const unsigned char*>(data.data()), int(data.size()))
                != 1
            || EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
            return std::nullopt;
        out.resize(size_t(written) + size_t(last));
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
