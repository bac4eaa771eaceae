/*
 * Feeds logged errors into analytics through state shared by all managers. Awake adds a manager to
 * the shared list and installs the log listener if there is none; Deliver hands each message to
 * the first manager still alive, which filters it by type. OnDestroy takes the manager out again
 * and ends the listening with the last one.
 */
#include "services/GAManager.h"

#include <algorithm>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/Analytics.h"

namespace {

// One log subscription for all managers: a line is reported once however many managers are
// awake, and nothing is left listening once the last of them is gone.
struct Subscription {
    // 0 means no listener is installed.
    int listener = 0;
    std::vector<platform::Ref<GAManager>> managers;
};

Subscription& Shared() {
    static Subscription s;
    return s;
}

void Deliver(const platform::LogMessage& m) {
    for (const auto& manager : Shared().managers) {
        if (GAManager* live = manager.get()) {
            live->TrackExceptionEvent(m.text, m.stack, m.type);
            return;
        }
    }
}

}  // namespace

void GAManager::Awake() {
    platform::Analytics::Initialize();
    Subscription& s = Shared();
    s.managers.push_back(platform::Ref<GAManager>(this));
    subscribed_ = true;
    if (s.listener == 0) s.listener = platform::Log::AddListener(&Deliver);
}

void GAManager::OnDestroy() {
    // A manager that never woke has nothing to undo.
    if (!subscribed_) return;
    subscribed_ = false;
    Subscription& s = Shared();
    // Dead references go too, otherwise they would keep the list from emptying and the listener
    // installed.
    s.managers.erase(std::remove_if(s.managers.begin(), s.managers.end(),
                                    [&](const platform::Ref<GAManager>& m) { return !m || m.get() == this; }),
                     s.managers.end());
    if (s.managers.empty() && s.listener != 0) {
        platform::Log::RemoveListener(s.listener);
        s.listener = 0;
    }
}

void GAManager::TrackExceptionEvent(const std::string&, const std::string&, platform::LogType type) {
    if (type != platform::LogType::Error && type != platform::LogType::Exception) return;
    platform::Analytics::Design("Exception");
}

void RegisterAnalyticsTypes() { platform::TypeRegistry::Get().Register<GAManager>("GAManager"); }

void ResetAnalyticsSubscription() {
    Subscription& s = Shared();
    // Must come before the assignment below, which clears the id needed here.
    if (s.listener != 0) platform::Log::RemoveListener(s.listener);
    s = {};
}
