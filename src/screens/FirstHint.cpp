/*
 * Shows two one-time hints on level 0: a bobbing finger until the first tap, and a line after the
 * first kill that is not a headshot. Events from OnEnable's subscriptions set the saved flags, and
 * Update shows or hides the finger by them and runs down the line's time.
 */
#include "screens/FirstHint.h"

#include <cmath>

#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace {

// Acts only on a change, because Update calls this every frame.
void Show(platform::RectTransform* rt, bool shown) {
    if (rt && rt->gameObject().activeSelf() != shown) rt->gameObject().SetActive(shown);
}

bool Seen(const char* key) { return platform::Prefs::GetInt(key, 0) != 0; }

}  // namespace

void FirstHint::RegisterFields(platform::Fields<FirstHint>& f) {
    f.Add("finger", &FirstHint::finger);
    f.Add("bob", &FirstHint::bob);
    f.Add("bobSeconds", &FirstHint::bobSeconds);
    f.Add("headshotLine", &FirstHint::headshotLine);
    f.Add("lineSeconds", &FirstHint::lineSeconds);
}

void FirstHint::OnEnable() {
    platform::Ref<FirstHint> self(this);
    shotListener_ = events::Subscribe<events::ShotFired>([self](const events::ShotFired&) {
        if (FirstHint* h = self.get()) h->OnShot();
    });
    killListener_ = events::Subscribe<events::EnemyKilled>([self](const events::EnemyKilled& e) {
        if (FirstHint* h = self.get()) h->OnKill(e.headshot);
    });
    // The home position is read only once: on a later enable the finger may still stand where its
    // last bob left it.
    if (platform::RectTransform* f = finger.get(); f && !homeKnown_) {
        fingerHome_ = f->anchoredPosition();
        homeKnown_ = true;
    }
    lineLeft_ = 0;
    Show(finger.get(), false);
    Show(headshotLine.get(), false);
}

void FirstHint::OnDisable() {
    events::Unsubscribe(shotListener_);
    events::Unsubscribe(killListener_);
    shotListener_ = killListener_ = 0;
}

bool FirstHint::TapHintWanted() const {
    const GameController* gc = GameController::instance.get();
    return gc && gc->gameStarted && !gc->gameOver && GameData::level == 0 && !Seen(kTapSeenKey);
}

void FirstHint::OnShot() {
    if (!TapHintWanted()) return;
    platform::Prefs::SetInt(kTapSeenKey, 1);
    Show(finger.get(), false);
}

void FirstHint::OnKill(bool headshot) {
    // A headshot leaves the flag unset, so the line can still appear after a later ordinary kill.
    if (headshot || GameData::level != 0 || Seen(kHeadshotSeenKey)) return;
    platform::Prefs::SetInt(kHeadshotSeenKey, 1);
    lineLeft_ = lineSeconds;
    Show(headshotLine.get(), true);
}

void FirstHint::Update() {
    const float dt = platform::Time::deltaTime();
    if (lineLeft_ > 0) {
        lineLeft_ -= dt;
        if (lineLeft_ <= 0) Show(headshotLine.get(), false);
    }
    const bool wanted = TapHintWanted();
    Show(finger.get(), wanted);
    platform::RectTransform* f = finger.get();
    if (!wanted || !f || bobSeconds <= 0) return;
    // Wraps the phase: with bobSeconds 2, a time of 1.9 plus 0.2 becomes 0.1, and the curve is
    // read at 0.05.
    bobTime_ = std::fmod(bobTime_ + dt, bobSeconds);
    f->SetAnchoredPosition(fingerHome_ + glm::vec2(0, bob.Evaluate(bobTime_ / bobSeconds)));
}

void RegisterFirstHint() { platform::TypeRegistry::Get().Register<FirstHint>("FirstHint"); }
