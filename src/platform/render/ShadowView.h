#pragma once
// Where the directional light's shadow map looks: a square box along the light around what the
// camera sees of the level up to the light's shadow distance.
#include "platform/render/RenderQueue.h"

namespace platform {

class Camera;
class Light;

struct ShadowView {
    bool enabled = false;
    /// From the light: world to shadow-map clip space, and the view that culls the casters.
    ViewInfo view;
    /// World size of one shadow-map texel (the receivers push their look-up out by about that much).
    float texelWorld = 0;
    float strength = 0;
    /// Distances from the eye over which the shadows fade out.
    float fadeStart = 0;
    float fadeEnd = 0;
};

/// Side of the shadow map in texels.
inline constexpr int kShadowMapSize = 768;

/// The light's box for this camera: a sphere round the camera's view up to the shadow distance,
/// so that its size does not change as the camera turns, moved in whole texels so that shadow
/// edges do not crawl as the camera moves. Disabled when the light casts no shadows.
ShadowView FitShadowView(const Camera& camera, const Light& light, int mapSize = kShadowMapSize);

}  // namespace platform
