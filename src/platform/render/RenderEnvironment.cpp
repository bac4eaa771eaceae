#include "platform/render/RenderEnvironment.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ProcessState.h"
#include "platform/render/Camera.h"

namespace platform {
namespace {

struct State {
    RenderEnvironment environment;
    LookSwitches switches;
};

State& Current() {
    static State state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        OnProcessReset([] { state = {}; });
    }
    return state;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// A colour left at zero alpha in content means "work it out from the ambient colour".
bool Given(const Color& c) { return c.a > 0; }

/// The fill from the sky takes some of the sky's hue (the background), not its brightness: a dusk
/// level gets a cool fill and a casino a warm one from the same Light.
glm::vec3 SkyTinted(glm::vec3 fill, glm::vec3 background) {
    const float lum = glm::dot(background, glm::vec3(0.299f, 0.587f, 0.114f));
    if (lum < 1e-3f) return fill;
    const glm::vec3 hue = glm::min(background / lum, glm::vec3(2));
    return fill * glm::mix(glm::vec3(1), hue, 0.3f);
}

}  // namespace

void SetRenderEnvironment(const RenderEnvironment& environment) { Current().environment = environment; }
const RenderEnvironment& GetRenderEnvironment() { return Current().environment; }
void ClearRenderEnvironment() { Current().environment = {}; }

void SetLookSwitches(const LookSwitches& switches) { Current().switches = switches; }
const LookSwitches& GetLookSwitches() { return Current().switches; }

ResolvedEnvironment ResolveEnvironment(const Camera* camera, const Light* light) {
    const RenderEnvironment& o = Current().environment;
    ResolvedEnvironment r;
    if (light) {
        // Without colours of their own, the sky gives a little more than the ambient colour and the
        // ground a good deal less, so that tops and undersides of every shape part.
        const glm::vec3 ambient = Rgb(light->ambientColor);
        r.sky = Given(light->skyColor) ? Rgb(light->skyColor)
                : camera               ? SkyTinted(ambient * 1.15f, Rgb(camera->backgroundColor))
                                       : ambient * 1.15f;
        r.ground = Given(light->groundColor) ? Rgb(light->groundColor) : ambient * 0.6f;
    }
    if (o.skyColor) r.sky = Rgb(*o.skyColor);
    if (o.groundColor) r.ground = Rgb(*o.groundColor);
    if (!camera) return r;
    r.fogColor = Given(camera->fogColor) ? Rgb(camera->fogColor) : Rgb(camera->backgroundColor);
    r.fogStart = camera->fogStart;
    r.fogEnd = camera->fogEnd;
    r.fog = camera->fog;
    if (o.fogColor) r.fogColor = Rgb(*o.fogColor);
    if (o.fogStart) r.fogStart = *o.fogStart;
    if (o.fogEnd) r.fogEnd = *o.fogEnd;
    if (o.fogStart || o.fogEnd) r.fog = true;
    // A distance that is not a number cannot place the fog: there is none.
    if (!std::isfinite(r.fogStart) || !std::isfinite(r.fogEnd)) r.fog = false;
    r.fogStart = std::isfinite(r.fogStart) ? std::max(r.fogStart, 0.0f) : 0.0f;
    r.fogEnd = std::isfinite(r.fogEnd) ? r.fogEnd : r.fogStart;
    // An end at or before the start would divide by zero: fog then starts as a wall at the start.
    r.fogEnd = std::max(r.fogEnd, r.fogStart + 1e-3f);
    r.fog = r.fog && Current().switches.fog;
    return r;
}

float FogAmount(const ResolvedEnvironment& e, float distance) {
    if (!e.fog) return 0;
    return std::clamp((distance - e.fogStart) / (e.fogEnd - e.fogStart), 0.0f, 1.0f);
}

}  // namespace platform
