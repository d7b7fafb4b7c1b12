// Fuzz target for the file-name creator, whose patterns come from users, settings files and batch
// keywords: any source path and patterns must give a target path or no target, never a crash or a
// hang, a target never holds a NUL nor ends in an empty, "." or ".." file name, and no target is
// refused without a reason. And whatever name the source has (any bytes a file system takes as a
// name: no "/", no NUL, not "." or ".."), keeping all three parts gives the source's own path back
// byte for byte, a trailing dot and all, alone and in a folder.
// Input layout: six texts separated by the byte 0x01 (source, folder, name and extension pattern,
// then the file number and count as decimal texts); missing texts are empty.
#include "controls/core/KVLFileNameCreator.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (fields.size() < 6) {
        const size_t end = input.find('\x01', start);
        if (end == std::string_view::npos) {
            fields.push_back(input.substr(start));
            break;
        }
        fields.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    fields.resize(6);
    const auto number = [](std::string_view text) {
        int64_t value = 0;
        for (char c : text.substr(0, 12))
            if (c >= '0' && c <= '9')
                value = value * 10 + (c - '0');
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    };

    rs::TFileNameCreatorObj creator;
    creator.SetFolderNew(fields[1]);
    creator.SetNameNew(fields[2]);
    creator.SetExtensionNew(fields[3]);
    creator.FileNumber = number(fields[4]);
    creator.FileCount = number(fields[5]);
    std::string whyNot;
    const std::optional<std::string> target = creator.GetTargetFileName(fields[0], 45356.5868, &whyNot);
    if (!target && whyNot.empty())
        std::abort();
    if (target) {
        const size_t slash = target->rfind('/');
        const std::string_view fileName
            = slash == std::string::npos ? std::string_view(*target) : std::string_view(*target).substr(slash + 1);
        if (target->find('\0') != std::string::npos || fileName.empty() || fileName == "." || fileName == "..")
            std::abort();
    }

    const size_t slash = fields[0].rfind('/');
    const std::string_view name = slash == std::string_view::npos ? fields[0] : fields[0].substr(slash + 1);
    if (!name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos) {
        // Each language's keep marker keeps alike; the lower-case flag stays off, as the storage
        // panel sets it, so that the extension too comes back as it is.
        static constexpr std::string_view kMarkers[] { "<keep>", "<beibehalten>", "<preservar>", "<conserver>" };
        const std::string_view marker = kMarkers[size % 4];
        rs::TFileNameCreatorObj keeping;
        keeping.ExtensionAlwaysLowerCase = false;
        keeping.SetFolderNew(marker);
        keeping.SetNameNew(marker);
        keeping.SetExtensionNew(marker);
        for (const std::string& source : { std::string(name), "/d/" + std::string(name), "/" + std::string(name) })
            if (keeping.GetTargetFileName(source, 45356.5868) != source)
                std::abort();
    }
    (void)rs::TranslateKeepMarker(input, rs::LanguageId(size % 14));
    return 0;
}
