// The standard security handler of PDF as the information reader needs it: the file key of a file
// that opens without a password (an empty user password), found with MD5 for the revisions 2 to 4 and
// with SHA-2 for 5 and 6, and the strings and streams of its objects decrypted with RC4 or AES (both
// our own, checked against OpenSSL's libcrypto by the tests, so the program loads no library for them). Every
// length that the encryption dictionary gives is checked before use; a file whose key cannot be found
// this way gives no key, so that no ciphertext is ever read as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs::pdf {

// How the strings or the streams of a file are encrypted.
enum TCryptMethod { cmIdentity, cmRC4, cmAESV2, cmAESV3, cmUnknown };

// The entries of an encryption dictionary, its strings as their bytes, with the first part of the
// file's identifier from the trailer.
struct TEncryption
{
    std::string filter; // the handler's name without its '/': "Standard"
    int64_t v = 0;
    int64_t r = 0;
    int64_t length = 0; // the key's length as the dictionary gives it (bits; 0: not given)
    int64_t p = 0;
    std::string o, u, oe, ue, perms;
    std::string id;
    bool encryptMetadata = true;
    TCryptMethod stringMethod = cmRC4;
    TCryptMethod streamMethod = cmRC4;
};

// The file key for the empty user password; nothing when the handler is no standard one, a
// revision or value is outside what the format defines, or the user password is not empty.
[[nodiscard]] std::optional<std::string> FileKeyForEmptyPassword(const TEncryption& encryption);

// The bytes of a string or stream of the object numbered number and generation decrypted with the
// file key; nothing when the data cannot be what the method writes (an AES text that is no whole
// number of blocks after its initialisation vector, or whose padding is wrong).
[[nodiscard]] std::optional<std::string> DecryptObjectData(
    TCryptMethod method, std::string_view fileKey, int64_t number, int64_t generation, std::string_view data);

// RC4 over the data with the key (of 1 to 256 bytes); the same call encrypts and decrypts.
[[nodiscard]] std::string RC4(std::string_view key, std::string_view data);
// AES in CBC mode, decrypting and encrypting (the key of 16 or 32 bytes, the initialisation vector of
// 16, the data a whole number of blocks), and in ECB mode decrypting; no padding is added or removed.
// Nothing for any other length.
[[nodiscard]] std::optional<std::string> AESDecryptCBC(
    std::string_view key, std::string_view iv, std::string_view data);
[[nodiscard]] std::optional<std::string> AESEncryptCBC(
    std::string_view key, std::string_view iv, std::string_view data);
[[nodiscard]] std::optional<std::string> AESDecryptECB(std::string_view key, std::string_view data);

} // namespace rs::pdf
