#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Loads the assets under `root`: the files that a registered file loader reads and, when
/// `jsonToo`, the JSON asset files, whose references resolve once every file is in.
void LoadAssetFolder(const std::filesystem::path& root, std::vector<std::string>& errors, bool jsonToo);

}  // namespace platform
