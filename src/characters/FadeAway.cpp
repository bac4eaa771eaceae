/*
 * Fades and shrinks objects with two independent tweens, both started at the call. The grey-out is
 * over after 0.8 s and the shrink begins at 1.3 s, so an object given to both at once has finished
 * greying before it gets smaller.
 */
#include "characters/FadeAway.h"

#include "platform/render/Renderer.h"
#include "tween/Tween.h"

using Kestrove::Ease;
using Kestrove::Tween;

namespace FadeAway {

void SetGreyout(platform::GameObject& target, float value) {
    // Our models are several primitives under one object, so every part greys together.
    for (platform::Renderer* r : target.GetComponentsInChildren<platform::Renderer>(true)) {
        platform::MaterialPropertyBlock block;
        // Read first, because setting a block replaces the renderer's whole set of overrides.
        r->GetPropertyBlock(block);
        block.SetFloat("greyout", value);
        r->SetPropertyBlock(block);
    }
}

void GreyOut(const platform::Ref<platform::GameObject>& target) {
    Tween::New()
        ->SetStart(1)
        .SetEnd(kGreyEnd)
        .SetDelay(kGreyDelay)
        .SetTime(kGreyTime)
        .SetEase(Ease::OutCubic)
        .SetOnUpdate([target](float v, float) {
            if (platform::GameObject* g = target.get()) SetGreyout(*g, v);
        })
        .SetOnComplete([target] {
            if (platform::GameObject* g = target.get()) SetGreyout(*g, kGreyFinal);
        });
}

void ScaleDown(const platform::Ref<platform::GameObject>& object) {
    platform::GameObject* g = object.get();
    if (!g) return;
    // Taken once at the call, so each update scales the original size: at 0.5 the object is half
    // as large, with no compounding.
    const glm::vec3 start = g->transform().localScale();
    Tween::New()
        ->SetStart(1)
        .SetEnd(0.01f)
        .SetDelay(kShrinkDelay)
        .SetTime(kShrinkTime)
        .SetEase(Ease::OutCubic)
        .SetOnUpdate([object, start](float v, float) {
            if (platform::GameObject* o = object.get()) o->transform().SetLocalScale(start * v);
        })
        .SetOnComplete([object] {
            if (platform::GameObject* o = object.get()) platform::Destroy(o);
        });
}

}  // namespace FadeAway
