/*
 * Turns certain kills into a short moment of changed clock speed, camera shake and a camera move
 * toward the kill. The event listener only queues kills; LateUpdate picks one per frame and starts
 * a moment if it was a headshot or left the stop without living enemies. While the moment runs,
 * its age drives both the clock scales and the punch, computed afresh each frame from the scales
 * saved at its start. Ending it, by age or by disabling the component, writes those scales back.
 */
#include "player/KillMoment.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "game/GameEvents.h"
#include "game/GameFlow.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/time/Clocks.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"

void KillMoment::RegisterFields(platform::Fields<KillMoment>& f) {
    f.Add("clocks", &KillMoment::clocks);
    f.Add("timeScale", &KillMoment::timeScale);
    f.Add("punch", &KillMoment::punch);
    f.Add("headshotShake", &KillMoment::headshotShake);
    f.Add("lastEnemyShake", &KillMoment::lastEnemyShake);
}

void KillMoment::OnEnable() {
    const platform::Ref<KillMoment> self(this);
    killListener_ = events::Subscribe<events::EnemyKilled>([self](const events::EnemyKilled& e) {
        if (KillMoment* moment = self.get()) moment->OnKill({e.headshot, e.at});
    });
}

void KillMoment::OnDisable() {
    events::Unsubscribe(killListener_);
    killListener_ = 0;
    kills_.clear();
    // A scene left in the middle of a moment must not leave the next one running slow.
    if (running_) End();
}

float KillMoment::Length() const {
    float length = timeScale.delay + timeScale.duration;
    for (const ValueChange& change : punch) length = std::max(length, change.delay + change.duration);
    return length;
}

// The change that started latest wins, and on equal delays the later in the list. With delays 0
// and 0.1, an age of 0.05 reads the first and 0.1 the second; before any has started the punch is
// 0.
float KillMoment::PunchAt(float at) const {
    const ValueChange* current = nullptr;
    for (const ValueChange& change : punch)
        if (change.delay <= at && (!current || change.delay >= current->delay)) current = &change;
    return current ? current->At(at) : 0;
}

void KillMoment::OnKill(const Kill& kill) { kills_.push_back(kill); }

PlayerController* KillMoment::Player() const {
    PlayerController* own = gameObject().GetComponent<PlayerController>();
    return own ? own : PlayerController::instance.get();
}

bool KillMoment::Wanted() const {
    const PlayerController* player = Player();
    if (player && player->dead) return false;
    // Only in play: not before the start (a scene set up to watch a volley), not after a loss or a win.
    return GameFlow::LevelRunning();
}

// Empty entries count as dead, so an activated shooting stop with no enemies listed also gives
// true.
bool KillMoment::LastOfStop() const {
    const PlayerController* player = Player();
    const NavigationNode* stop = player ? player->currentNode.get() : nullptr;
    if (!stop || stop->NodeType != Activities::Shoot || !stop->activated) return false;
    for (const auto& ref : stop->Enemies)
        if (const StopEnemy* enemy = ref.get(); enemy && enemy->IsCharacterAlive()) return false;
    return true;
}

void KillMoment::LateUpdate() {
    // Frame time without the clocks' scales, so the moment does not stretch its own length by
    // slowing them.
    if (running_) age_ += platform::Time::deltaTime();
    if (!kills_.empty()) {
        const bool last = LastOfStop();
        // One moment for the kills of one frame (a nail through a row): the headshot among them, else the last.
        const auto headshot = std::find_if(kills_.begin(), kills_.end(), [](const Kill& k) { return k.headshot; });
        const Kill kill = headshot != kills_.end() ? *headshot : kills_.back();
        kills_.clear();
        if ((kill.headshot || last) && Wanted()) Begin(kill, last);
    }
    if (!running_) return;
    if (age_ >= Length()) End();
    else Apply();
}

void KillMoment::Begin(const Kill& kill, bool lastOfStop) {
    // A kill during a running moment restarts the age but keeps the saved scales. Reading them
    // again at a scale of 0.2 would save 0.2 instead of 1, and End would leave the clock slow.
    if (!running_) {
        base_.clear();
        for (const std::string& key : clocks) base_.push_back(platform::Clocks::Get().Add(key).localTimeScale);
    }
    running_ = true;
    age_ = 0;
    at_ = kill.at;
    if (CameraController* cam = CameraController::instance.get()) {
        float shake = kill.headshot ? headshotShake : 0;
        if (lastOfStop) shake = std::max(shake, lastEnemyShake);
        cam->UpdateScreenShake(shake);
    }
    Apply();
}

void KillMoment::Apply() {
    const float scale = std::max(0.0f, timeScale.At(age_));
    for (size_t i = 0; i < clocks.size() && i < base_.size(); ++i)
        platform::Clocks::Get().Add(clocks[i]).localTimeScale = base_[i] * scale;
    CameraController* cam = CameraController::instance.get();
    if (!cam) return;
    const glm::vec3 toward = at_ - cam->transform().position();
    const float distance = glm::length(toward);
    // Never through the kill: the punch stops short of half the way there.
    const float step = std::min(PunchAt(age_), 0.5f * distance);
    cam->SetPunch(distance > 1e-4f ? toward * (step / distance) : glm::vec3(0));
}

void KillMoment::End() {
    for (size_t i = 0; i < clocks.size() && i < base_.size(); ++i)
        platform::Clocks::Get().Add(clocks[i]).localTimeScale = base_[i];
    running_ = false;
    age_ = 0;
    // This only sets the wanted offset; the controller takes the applied one back in its own
    // LateUpdate.
    if (CameraController* cam = CameraController::instance.get()) cam->SetPunch(glm::vec3(0));
}

void RegisterKillMoment() { platform::TypeRegistry::Get().Register<KillMoment>("KillMoment"); }
