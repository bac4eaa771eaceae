#include "tween/TweenManager.h"

#include "platform/core/TypeRegistry.h"

namespace Kestrove {

platform::Ref<TweenManager> TweenManager::instance;

void TweenManager::Awake() { instance = this; }

void TweenManager::Update() {
    // Backwards, over the count at the start: a tween may leave the list during its own update,
    // and tweens made during the pass wait for the next frame.
    for (size_t i = tweens.size(); i-- > 0;) {
        if (i >= tweens.size()) continue;
        std::shared_ptr<Tween> t = tweens[i];
        t->Update(debug);
    }
}

void TweenManager::OnSceneUnload(platform::Scene&) {
    for (size_t i = tweens.size(); i-- > 0;) {
        if (i >= tweens.size()) continue;
        std::shared_ptr<Tween> t = tweens[i];
        if (t->destroyOnLoad) t->Stop();
    }
}

void RegisterTweenTypes() { platform::TypeRegistry::Get().Register<TweenManager>("TweenManager"); }

}  // namespace Kestrove
