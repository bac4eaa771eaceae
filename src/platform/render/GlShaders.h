#pragma once
// The renderer's GLSL ES programs: their sources and how they are compiled and linked.

#include <string>

namespace platform::gl {

/// Texels in a row of the bone palette texture (RGBA32F, four texels a matrix), as the programs read it.
inline constexpr int kBoneTextureWidth = 1024;

/// The lit scene program: instanced and skinned meshes and world vertices, flat light, fresnel,
/// grey-out. Both scene and shadow programs read the bone palette from texture unit 2 (`uBones`).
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
