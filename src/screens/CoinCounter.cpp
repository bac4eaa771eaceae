#include "screens/CoinCounter.h"

#include <algorithm>
#include <string>

#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/TypeRegistry.h"

using platform::Ref;

namespace {

std::vector<Ref<CoinCounter>>& Registered() {
    static std::vector<Ref<CoinCounter>> list;
    return list;
}

// Counters of an engine that is gone leave dead handles behind; they are dropped, never visited.
void ForgetDead() {
    std::erase_if(Registered(), [](const Ref<CoinCounter>& r) { return !r; });
}

template <class Fn>
void VisitAll(Fn fn) {
    ForgetDead();
    // A copy: refreshing a label must not be able to change the list being walked.
    std::vector<Ref<CoinCounter>> list = Registered();
    for (const Ref<CoinCounter>& r : list)
        if (CoinCounter* c = r.get()) fn(*c);
}

}  // namespace

void CoinCounter::RegisterFields(platform::Fields<CoinCounter>& f) { f.Add("coinText", &CoinCounter::coinText); }

void CoinCounter::RegisterMethods(platform::Methods<CoinCounter>& m) {
    m.Add("UpdateText", &CoinCounter::UpdateText);
    m.Add("DirtyUpdateText", &CoinCounter::DirtyUpdateText);
}

void CoinCounter::UpdateCoins() {
    VisitAll([](CoinCounter& c) { c.UpdateText(); });
}

void CoinCounter::UpdateCoinsDirty(int32_t value) {
    VisitAll([value](CoinCounter& c) { c.DirtyUpdateText(value); });
}

std::vector<Ref<CoinCounter>> CoinCounter::current() {
    ForgetDead();
    return Registered();
}

void CoinCounter::UpdateText() { DirtyUpdateText(GameData::coins); }

void CoinCounter::DirtyUpdateText(int32_t value) {
    platform::Text* label = coinText.get();
    if (!label) {
        // One counter without its label must not stop the others from being refreshed.
        platform::Log::Error("CoinCounter on '" + gameObject().name + "' has no coinText");
        return;
    }
    label->text = std::to_string(value);
}

void CoinCounter::Awake() {
    Registered().emplace_back(this);
    UpdateText();
}

void CoinCounter::OnDestroy() {
    std::erase_if(Registered(), [this](const Ref<CoinCounter>& r) { return !r || r.get() == this; });
}

void RegisterCoinCounter() { platform::TypeRegistry::Get().Register<CoinCounter>("CoinCounter"); }
