#pragma once
// The light around the level that no single component owns: the sky/ground fill and the distance
// fog. Content sets them on the Light (sky, ground) and the Camera (fog); a theme can set them for
// the whole level here, and what it sets wins over the components.
#include <optional>

#include "platform/core/Math.h"

namespace platform {

struct RenderEnvironment {
    /// Fill from above and from below: a surface gets the blend of the two by how far it faces up.
    std::optional<Color> skyColor;
    std::optional<Color> groundColor;
    /// Distance fog: nothing up to `fogStart` from the eye, all fog colour from `fogEnd` on.
    std::optional<Color> fogColor;
    std::optional<float> fogStart;
    std::optional<float> fogEnd;
};

/// Replaces the whole environment override; fields left empty fall back to the Light and Camera.
void SetRenderEnvironment(const RenderEnvironment& environment);
const RenderEnvironment& GetRenderEnvironment();
/// Back to the Light's and Camera's own values.
void ClearRenderEnvironment();

/// Parts of the look that can be switched off as a whole, to measure what they cost or to fall back
/// on a slow device. Both are on unless switched off.
struct LookSwitches {
    bool shadows = true;
    bool fog = true;
};
void SetLookSwitches(const LookSwitches& switches);
const LookSwitches& GetLookSwitches();

/// The fill and fog one frame uses, after the override, the components and their defaults.
struct ResolvedEnvironment {
    glm::vec3 sky{0.45f};
    glm::vec3 ground{0.45f};
    glm::vec3 fogColor{0};
    float fogStart = 0;
    float fogEnd = 0;
    bool fog = false;
};
class Camera;
class Light;
/// `camera` and `light` may be null (no fog without a camera; the default fill without a light).
ResolvedEnvironment ResolveEnvironment(const Camera* camera, const Light* light);

/// How far fog covers a point `distance` from the eye: 0 none, 1 all fog colour.
float FogAmount(const ResolvedEnvironment& environment, float distance);

}  // namespace platform
