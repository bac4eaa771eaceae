#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

/// Reads a template file; null after adding errors.
using TemplateReader = std::function<std::optional<Json>(const std::string& name, std::vector<std::string>& errors)>;

/// A template written as {"base": NAME, "override": {PATH: VALUE, ...}} becomes its base's root
/// object with the values set. A PATH walks child names from the root ("Body"; an unnamed
/// template instance by its template's name), then names a component type and its field
/// ("Body/SkinnedMeshRenderer/mesh"), optionally an element of it ("…/materials/3"); "transform/…",
/// "active", "name", "tag" and "layer" set the object's own. {"add": {PATH: {"components": [...],
/// "children": [...]}}} appends parts to the object at PATH ("" for the root). `readBase` gives the base's document
/// (itself already expanded). Returns the expanded root object, or null after adding errors that
/// name `file` and the override's path.
std::optional<Json> ExpandTemplateBase(const Json& doc, const std::filesystem::path& file,
                                       const TemplateReader& readBase, std::vector<std::string>& errors);

}  // namespace platform
