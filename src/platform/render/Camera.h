#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Ray.h"

namespace platform {

/// Looks along its object's forward axis (+z) with a perspective projection and clears to its
/// background colour. Only the main camera draws.
class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Distance fog: lit and unlit surfaces fade toward `fogColor` from `fogStart` to `fogEnd`
    /// (distances from the eye), so that far walls sit back behind what is near.
    bool fog = true;
    float fogStart = 30;
    float fogEnd = 140;
    /// Zero alpha (the default): the background colour, so that the far level melts into the sky.
    Color fogColor{0, 0, 0, 0};

    static void RegisterFields(Fields<Camera>& f);

    /// The enabled camera on an active object tagged "MainCamera", else the first enabled one;
    /// null when there is none.
    static Camera* main();

    /// Width / height of the screen it draws to.
    float aspect() const;
    glm::mat4 projectionMatrix() const;
    /// World to camera space (no scale).
    glm::mat4 worldToCameraMatrix() const;
    /// A ray from the near plane through `screen` (pixels, origin bottom-left).
    Ray ScreenPointToRay(glm::vec2 screen) const;
    /// Pixels (origin bottom-left) and, in z, the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The point at `screen.z` in front of the camera under pixel (screen.x, screen.y).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

/// The one directional light: shines along its object's forward axis.
class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1;
    /// The light every lit surface gets from all around (the sky's fill).
    Color ambientColor{0.45f, 0.45f, 0.5f, 1};
    /// The fill from above and from below; zero alpha (the default) derives them from ambientColor.
    Color skyColor{0, 0, 0, 0};
    Color groundColor{0, 0, 0, 0};
    /// Renderers that cast shadows darken what lies behind them from this light.
    bool shadows = true;
    /// How much of the light a shadow takes away: 0 none, 1 all (the fill still shows).
    float shadowStrength = 0.7f;
    /// Shadows are drawn up to this far from the camera and fade out before it.
    float shadowDistance = 45;

    static void RegisterFields(Fields<Light>& f);
    /// The enabled light on an active object that was enabled first, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
