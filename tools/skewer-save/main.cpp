// skewer-save: looks inside save files and makes them.
//   skewer-save dump FILE            prints the record as JSON
//   skewer-save write JSON_FILE OUT  writes a save file from such JSON
// Exit status 0 on success, 2 on any error (with the reason on standard error).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "SaveJson.h"
#include "game/SaveFile.h"
#include "platform/core/BuildPaths.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace {

constexpr int kFailed = 2;

int Fail(const std::string& message) {
    std::cerr << "skewer-save: " << message << "\n";
    return kFailed;
}

// The library name from --library, else from the build settings file.
bool ResolveLibrary(std::string& library, const std::string& buildSettings, std::string& error) {
    if (!library.empty()) return true;
    platform::BuildSettings settings;
    auto errors = platform::BuildSettings::Load(buildSettings, settings);
    if (!errors.empty()) {
        error = "cannot read the build settings (" + errors.front() + "); give the library with --library NAME";
        return false;
    }
    library = settings.Setting("saveLibraryName");
    if (library.empty()) {
        error = buildSettings + ": /settings/saveLibraryName: expected a text; give the library with --library NAME";
        return false;
    }
    return true;
}

int Dump(const std::string& file, const std::string& library) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return Fail(file + ": no such file");
    SaveFile::Loaded loaded = SaveFile::Read(file, library);
    if (!loaded.record) return Fail(loaded.error);
    std::cout << ToJson(*loaded.record);
    // Output into a full disk or a closed pipe is a failure, not a dump.
    if (!std::cout.flush()) return Fail("cannot write the dump of " + file + " to standard output");
    return 0;
}

int Write(const std::string& jsonFile, const std::string& outFile, const std::string& library) {
    std::string error;
    auto text = platform::ReadFile(jsonFile, &error, platform::kMaxContentJsonBytes);
    if (!text) return Fail(error);
    auto record = FromJson(*text, error);
    if (!record) return Fail(jsonFile + ": " + error);
    // Never make a file that dump (and the game) would refuse to read back.
    const std::string bytes = record->Serialize(library);
    if (bytes.size() > SaveFile::kMaxBytes)
        return Fail(jsonFile + ": the save would be " + platform::SizeText(bytes.size()) + ", more than the " +
                    platform::SizeText(SaveFile::kMaxBytes) + " a save file may hold; nothing was written");
    if (!DataKS::Deserialize(bytes, library, &error))
        return Fail(jsonFile + ": the save made from it could not be read back (" + error + "); nothing was written");
    error = platform::WriteFileAtomic(outFile, bytes);
    if (!error.empty()) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Looks inside Skewer save files and makes them."};
    app.require_subcommand(1);
    app.fallthrough();
    std::string library;
    std::string buildSettings = std::string(platform::CheckoutContentDir()) + "/build.json";
    app.add_option("--library", library, "simple name of the library that defines DataKS (default: from build.json)");
    app.add_option("--build-settings", buildSettings, "the build.json to take the library name from");

    std::string dumpFile, jsonFile, outFile;
    CLI::App* dump = app.add_subcommand("dump", "print a save file's record as JSON");
    dump->add_option("FILE", dumpFile, "the save file")->required();
    CLI::App* write = app.add_subcommand("write", "write a save file from a JSON record");
    write->add_option("JSON_FILE", jsonFile, "the record as JSON, as dump prints it")->required();
    write->add_option("OUT_FILE", outFile, "the save file to write (replaced atomically)")->required();

    if (argc > 1 && argv[1][0] != '-' && std::string(argv[1]) != "dump" && std::string(argv[1]) != "write")
        return Fail("unknown command \"" + std::string(argv[1]) + "\" (expected dump or write; see --help)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : kFailed;
    }
    std::string error;
    if (!ResolveLibrary(library, buildSettings, error)) return Fail(error);
    if (dump->parsed()) return Dump(dumpFile, library);
    return Write(jsonFile, outFile, library);
}
