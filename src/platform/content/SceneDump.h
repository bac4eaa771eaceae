#pragma once
#include "platform/core/Json.h"

namespace platform {

class GameObject;

/// The object tree as content would write it with every field spelt out: name, tag, layer, active,
/// the transform, each component with all its registered fields, the children.
Json DumpObject(const GameObject& go);

}  // namespace platform
