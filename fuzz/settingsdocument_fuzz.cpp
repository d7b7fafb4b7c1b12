// Fuzz target: a whole settings document read by the settings object of a batch run (the program
// object with its options, storage values and list registered, on the core application object alone:
// no widget and no display). Whatever the document holds, reading and applying it must end without a
// crash, and the settings it leaves must survive a save and a load unchanged: saving them, loading
// that file into a fresh program and saving again gives the same bytes. Every file the target reads
// or writes is in a temporary folder of its own, which also stands for the program's and the user's
// settings folders, so no settings of the machine are read.
#include "app/BatchProgram.h"
#include "fuzz/FuzzRequire.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using rs::fuzz::Require;

namespace {

// The temporary folder, made with the application object at the first input and removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/rs-settingsdocument-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr);
        ::setenv("HOME", pattern.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        // The removal runs after the folder's name has been destroyed (it was made later), so it
        // keeps its own copy in storage that is never destroyed.
        static char removed[4096] = {};
        Require(pattern.size() < sizeof removed);
        pattern.copy(removed, pattern.size());
        std::atexit([] { std::filesystem::remove_all(removed); });
        static int argc = 1;
        static char name[] = "settingsdocument_fuzz";
        static char* argv[] = { name, nullptr };
        static QCoreApplication application(argc, argv);
        return pattern + "/";
    }();
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Loads the document at from into a fresh program and saves what it then holds at to; false when
// the document was not read.
bool LoadAndSave(const std::string& from, const std::string& to)
{
    rs::TBatchProgram program;
    program.Program().SetProgramDir(Folder());
    rs::TSettingsObj& settings = program.Program().Settings();
    if (!settings.LoadSettings(from, false))
        return false;
    Require(settings.SaveSettings(rs::smFullPath, to, false));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Folder() + "input.rsx";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        Require(bool(out));
    }
    if (!LoadAndSave(input, Folder() + "first.rsx"))
        return 0;
    Require(LoadAndSave(Folder() + "first.rsx", Folder() + "second.rsx"));
    Require(ReadFile(Folder() + "first.rsx") == ReadFile(Folder() + "second.rsx"));
    return 0;
}
