#pragma once
#include <string>

/// Where the save file lives on each platform, and the folders it needs there.
///   editors (Windows, macOS, Linux) and the macOS player: data folder/User/Data/savedata.dat
///   Android, iOS and the desktop Linux player: persistent data folder/Data/savedata.dat
///   anything else: no save file
class SaveLocation {
public:
    /// The save file's full path on the running platform, joined with the platform's directory
    /// separator; the empty text, after logging the error "Platform not found", where there is none.
    static std::string SaveFilePath();

    /// Creates the running platform's save folders where they are missing. Folders are listed for
    /// the editors and the devices only: elsewhere (the macOS player too) it logs the error
    /// "Platform not found" and creates nothing. A folder that cannot be made is logged.
    static void CheckDirectories();
};
