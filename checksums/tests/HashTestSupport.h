// What the checksum tests share: digests as hex text, messages of given lengths, Python's hashlib and
// zlib as an independent oracle (skipped when Python is absent), and the walk over every processor
// path of the machine and the portable paths.
#pragma once

#include "checksums/KVLHash64Funcs.h"
#include "testsupport/TestSupport.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rs::testing {

inline TBytes Bytes(std::string_view text) { return TBytes(text.begin(), text.end()); }

// A message of the length whose bytes follow a fixed pattern, so that a row is reproducible.
inline TBytes PatternBytes(size_t length, uint32_t seed = 1)
{
    TBytes bytes(length);
    std::mt19937 generator(seed);
    for (auto& b : bytes)
        b = uint8_t(generator());
    return bytes;
}

inline std::string DigestHex(THashBase& hash, const TBytes& data) { return hash.DigestBytes(data)->ToHex(); }

// Runs Python once over all messages with one expression per algorithm (the message is d) and gives
// the upper-case hex texts, messages in order, algorithms in order within each. Empty when Python or
// one of its modules is absent.
inline std::vector<std::vector<std::string>> PythonDigests(
    const std::vector<TBytes>& messages, const std::vector<std::string>& expressions, const std::string& prelude = "")
{
    if (!ToolAvailable("python3"))
        return {};
    TTempFolder folder("rs-hash-oracle");
    std::string script
        = "import hashlib, zlib, sys\n" + prelude + "\nfor p in sys.argv[1:]:\n    d = open(p, 'rb').read()\n";
    for (const std::string& expression : expressions)
        script += "    print((" + expression + ").upper())\n";
    WriteBytes(folder / "oracle.py", script);
    std::string command = "python3 " + (folder / "oracle.py");
    for (size_t i = 0; i < messages.size(); ++i) {
        const std::string path = folder / ("m" + std::to_string(i));
        WriteBytes(path, std::string_view(reinterpret_cast<const char*>(messages[i].data()), messages[i].size()));
        command += " " + path;
    }
    command += " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::vector<std::string> lines;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text);
    }
    if (lines.size() != messages.size() * expressions.size())
        return {};
    std::vector<std::vector<std::string>> result(messages.size());
    for (size_t i = 0; i < messages.size(); ++i)
        result[i].assign(
            lines.begin() + long(i * expressions.size()), lines.begin() + long((i + 1) * expressions.size()));
    return result;
}

// The digest by OpenSSL's command-line tool with its legacy provider (MD4, RIPEMD-160, Whirlpool):
// upper-case hex, or empty when the tool or the algorithm is absent.
inline std::string OpenSSLDigest(const TBytes& message, const std::string& algorithm)
{
    if (!ToolAvailable("openssl"))
        return {};
    TTempFolder folder("rs-hash-openssl");
    const std::string path = folder / "m";
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
    const std::string command
        = "openssl dgst -provider legacy -provider default -" + algorithm + " -r " + path + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    char line[512] = {};
    if (!std::fgets(line, sizeof line, pipe.get()))
        return {};
    std::string hex;
    for (const char* c = line; *c && *c != ' '; ++c)
        hex += char(std::toupper(static_cast<unsigned char>(*c)));
    return hex.size() >= 32 ? hex : std::string();
}

// The digest by rhash with the option (such as "--gost94"): upper-case hex, or empty when rhash is absent.
inline std::string RhashDigest(const TBytes& message, const std::string& option)
{
    if (!ToolAvailable("rhash"))
        return {};
    TTempFolder folder("rs-hash-rhash");
    const std::string path = folder / "m";
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
    const std::string command = "rhash " + option + " --simple " + path + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    char line[512] = {};
    if (!std::fgets(line, sizeof line, pipe.get()))
        return {};
    std::string hex;
    for (const char* c = line; *c && *c != ' '; ++c)
        hex += char(std::toupper(static_cast<unsigned char>(*c)));
    return hex.size() >= 32 ? hex : std::string();
}

// True when Python's hashlib offers the algorithm (OpenSSL decides for some).
inline bool PythonHasHash(const std::string& name)
{
    return ToolAvailable("python3")
        && std::system(("python3 -c \"import hashlib; hashlib.new('" + name + "')\" >/dev/null 2>&1").c_str()) == 0;
}

// The processor paths this machine offers, each alone, with a name for the messages.
inline std::vector<std::pair<uint32_t, std::string>> SingleHardwarePaths()
{
    const std::pair<uint32_t, const char*> paths[] = { { kHashPathSHA, "SHA extensions path" },
        { kHashPathAVX2, "AVX2 path" }, { kHashPathSSSE3, "SSSE3 path" }, { kHashPathBMI, "BMI path" },
        { kHashPathBMI2, "BMI2 path" }, { kHashPathCLMUL, "carry-less multiplication path" },
        { kHashPathAVX512, "AVX-512 path" } };
    std::vector<std::pair<uint32_t, std::string>> available;
    for (const auto& [path, name] : paths)
        if ((HashHardwarePathsAvailable() & path) != 0)
            available.emplace_back(path, name);
    return available;
}

// Allows only the given processor paths while it lives, and every path again after.
class THardwarePathScope
{
public:
    explicit THardwarePathScope(uint32_t paths) { SetHashHardwarePaths(paths); }
    ~THardwarePathScope() { SetHashHardwareEnabled(true); }
    THardwarePathScope(const THardwarePathScope&) = delete;
    THardwarePathScope& operator=(const THardwarePathScope&) = delete;
};

// Runs a check with every processor path allowed (each class takes its first), then with each path
// this machine offers alone (so that a path another one hides runs too), then forced onto the
// portable paths.
inline void ForEveryPath(const std::function<void(const char* path)>& check)
{
    check("hardware");
    for (const auto& [path, name] : SingleHardwarePaths()) {
        THardwarePathScope only(path);
        check(name.c_str());
    }
    THardwarePathScope portable(0);
    check("portable");
}

// Feeds the message in random pieces (empty, one byte, a block minus one, several blocks) and gives
// the digest.
inline std::string DigestInPieces(THashBase& hash, const TBytes& data, uint32_t seed)
{
    std::mt19937 generator(seed);
    const size_t block = size_t(std::max(hash.BlockSize, 1));
    const size_t sizes[] = { 0, 1, block - 1, block, 3 * block + 5, 7, 65536 + 3 };
    hash.Reset();
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t take = std::min(sizes[generator() % std::size(sizes)], data.size() - pos);
        hash.Update(data, pos, take);
        pos += take;
    }
    return hash.Complete()->ToHex();
}

} // namespace rs::testing
