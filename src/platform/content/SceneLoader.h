#pragma once
#include <filesystem>

#include "platform/content/ContentState.h"

namespace platform {

/// Builds the objects of a scene or template document into `scene`; on any error nothing built
/// is kept and the errors are in `ctx`.
bool BuildFile(const Json& doc, const std::filesystem::path& file, Scene& scene, BuildContext& ctx);

}  // namespace platform
