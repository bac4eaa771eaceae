#pragma once
// The renderer's GLSL ES programs: their sources and how they are compiled and linked.

#include <string>

namespace platform::gl {

/// The lit scene program: instanced meshes and world vertices, flat light, fresnel, grey-out.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
/// The shadow pass: depth from the light, nothing else.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// The UI program: textured, vertex-coloured triangles in window pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

/// Compiles both stages and links them; 0 with `error` set (the driver's log) when either fails.
unsigned LinkProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace platform::gl
