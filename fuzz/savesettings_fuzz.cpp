// Fuzz target: the storage panel's model reading its section of an arbitrary settings document.
// Whatever the section holds, loading must end without a crash, saving and loading again must give
// the same values, and the target it then forms for a source (a preview: nothing is made on disk) is
// none or an absolute path.
#include "config/KVLDocINI.h"
#include "controls/SaveSettingsContainerModel.h"
#include "fuzz/FuzzRequire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using rs::fuzz::Require;

namespace {

// Every option offered, so that every key of the section is read; a fixed moment for the date
// placeholders, so that a run never reads the clock.
std::unique_ptr<rs::TSaveSettingsContainerModel> NewModel()
{
    auto model = std::make_unique<rs::TSaveSettingsContainerModel>();
    model->SetShowOverwriteFile(true);
    model->SetShowDeleteOriginalFile(true);
    model->SetShowOpenFileAfterCreating(true);
    model->CreateFolderIfNotExists = false;
    model->RunDateTime = 45000.5;
    model->FileInfoFileNumber = 3;
    model->FileInfoFileCount = 12;
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TDocINI ini;
    ini.ParseIniText(std::string(reinterpret_cast<const char*>(data), size));
    auto model = NewModel();
    model->LoadFromINI(ini, "storage");

    rs::TDocINI saved;
    model->SaveToINI(saved, "storage");
    auto again = NewModel();
    again->LoadFromINI(saved, "storage");
    Require(again->ValFolder() == model->ValFolder());
    Require(again->ValName() == model->ValName());
    Require(again->ValFormat() == model->ValFormat());
    Require(again->OptOverwriteFile() == model->OptOverwriteFile());
    Require(again->OptDeleteOriginalFile() == model->OptDeleteOriginalFile());
    Require(again->OptOpenFileAfterCreating() == model->OptOpenFileAfterCreating());

    // A source in a folder that does not exist, so that a preview of an overwrite looks at nothing.
    std::string target;
    if (model->GetOutputFileName("/nonexistent-rs-fuzz/sub/Source File.Txt", target, false))
        Require(target.starts_with('/'));
    return 0;
}
