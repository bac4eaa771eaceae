#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <typeindex>

/// What happened in play, reported by gameplay to whoever listens (the game flow, the HUD), so that
/// gameplay never includes its listeners. Delivery is immediate and in subscription order, so a
/// report lands at exactly the point of the frame where the old direct call was.
namespace events {

/// An enemy went down; published before its death effect appears.
struct EnemyKilled {
    bool headshot = false;
    /// Where it went down (world): where its death effect appears.
    glm::vec3 at{0};
};
/// The enemy that just went down was killed by a nail in the head; published after its effect.
struct Headshot {};
/// A nail struck a live enemy's head (counted for the level's statistics).
struct NailHeadshot {};
/// A character (enemy or hostage) was hit and goes limp: the short hit effect starts.
struct CharacterDown {};
/// A live hostage was hit. The level fails `failDelay` seconds later unless it is already over.
struct HostageKilled {
    float failDelay = 0;
};
/// An enemy reached the player: the level fails and the player dies, in that order.
struct PlayerCaught {};
/// The player arrived at the exit node: the level is won.
struct ExitReached {};
/// A tap reached the gun.
struct ShotFired {};
/// A screen that covers the level (the win bonus, the lose panel) was shown, or went away: what
/// stands in front of the camera, such as the gun in the hand, steps out of sight under it.
struct LevelCovered {
    bool covered = true;
};

namespace detail {
int Add(std::type_index type, std::function<void(const void*)> handler);
void Deliver(std::type_index type, const void* event);
}  // namespace detail

/// Calls `handler` with every `E` published from now on, until `Unsubscribe` with the returned id
/// (never 0). Handlers that own a component capture a `platform::Ref` to it, not `this`.
template <class E>
int Subscribe(std::function<void(const E&)> handler) {
    return detail::Add(typeid(E), [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); });
}

/// Stops the handler `id`; an unknown id or 0 does nothing. Safe from inside a handler.
void Unsubscribe(int id);

/// Delivers `event` to every handler of `E` subscribed before this call, at once.
template <class E>
void Publish(const E& event) {
    detail::Deliver(typeid(E), &event);
}

/// Drops every handler (a fresh process has none).
void Clear();

}  // namespace events
