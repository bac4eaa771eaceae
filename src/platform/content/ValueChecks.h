#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

/// Longer UI texts are cut to this many characters before they are drawn.
inline constexpr size_t kMaxTextCharacters = 4000;
/// Positions farther out than this lose all precision in a float; no level is that large.
inline constexpr double kMaxWorldCoordinate = 1e6;

/// Adds a warning ("FILE: /objects/0/transform/position: ...") for every value of an engine type's
/// field in this scene or template document that loads but makes no sense: non-finite or far-out
/// positions, zero or far-out scales, negative sizes, masses and radii, fields of view outside
/// 0..180, font sizes below 1, texts longer than kMaxTextCharacters.
void CheckValues(const Json& doc, const std::string& file, std::vector<std::string>& warnings);

/// The same for a file; a file that cannot be read adds nothing (reading it reports the error).
void CheckFileValues(const std::filesystem::path& file, std::vector<std::string>& warnings);

}  // namespace platform
