// Fuzz target for the file-name creator, whose patterns come from users, settings files and batch
// keywords: any source path and patterns must give a target path or no target, never a crash or a
// hang, a target never holds a NUL nor ends in an empty, "." or ".." file name, and no target is
// refused without a reason.
// Input layout: five texts separated by the byte 0x01 (source, folder, name and extension pattern,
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
    while (fields.size() < 5) {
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
    (void)rs::TranslateKeepMarker(input, rs::LanguageId(size % 14));
    return 0;
}
