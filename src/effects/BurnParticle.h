#pragma once
#include "effects/EffectStage.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
}

/// A glowing burn mark that turns from red to black and fades out, then removes itself after
/// `lifetime` seconds; its colours and timing are its template's. A copy (any mark but the one named
/// by `originalId`) lives only when it sits on its parent's mesh collider.
class BurnParticle : public platform::Behaviour {
public:
    /// Instance identifier (see `InstanceId`) of the mark copies are made from; a mark whose own object
    /// has another identifier is a copy. Content normally leaves it 0, which no object has.
    int originalId = 0;
    /// Working colour, starts as `startColour`.
    platform::Color col{1, 0, 0, 1};
    platform::Color startColour{1, 0, 0, 1};
    /// The glow dying: the red channel over the mark's age.
    ValueChange glow;
    /// The fade: the alpha over the mark's age.
    ValueChange fade;
    /// Seconds a mark lives.
    float lifetime = 2;
    /// Carries the colours to the renderer, so that every mark shares one material.
    platform::MaterialPropertyBlock pBlock;
    /// The mark's own renderer, looked up when it wakes; may be empty.
    platform::Ref<platform::Renderer> burnRenderer;
    /// Age of the mark, seconds.
    float totalTime = 0;

    /// How far (world units) a copy may sit from its parent's mesh surface and still live.
    static constexpr float kSurfaceTolerance = 0.04f;

    /// The identifier `originalId` compares with: unique among live objects, never 0.
    static int InstanceId(const platform::Object& object);
    /// The "inout" ease from `startValue` to `endValue`, starting at `delay`, lasting `endTime` seconds.
    static float Tween(float startValue, float endValue, float time, float delay, float endTime);

    void Awake() override;
    void Update() override;

    static void RegisterFields(platform::Fields<BurnParticle>& f);

private:
    void ApplyColour();
};
