#pragma once
#include "platform/core/Component.h"

/// What a stop node wakes and waits on, as the node sees it. The characters and dangers above the
/// level implement these, so that the path knows no character type.

/// An enemy of a shoot stop: woken with the player to walk at; the stop waits until it is down.
class StopEnemy : public platform::Behaviour {
public:
    /// Wakes the enemy: it walks its chain, then at `player` (any behaviour of the player's object;
    /// may be null, then it stands).
    virtual void InitEnemy(platform::Ref<platform::Behaviour> player) = 0;
    /// From waking until death.
    virtual bool IsCharacterAlive() const = 0;
};

/// A hostage of a stop: woken when the player arrives; every one must be alive for the stop to be
/// done, and then each celebrates.
class StopHostage : public platform::Behaviour {
public:
    virtual void InitHostage() = 0;
    virtual bool IsCharacterAlive() const = 0;
    /// Told on every check that finds the stop done.
    virtual void Celebrate() = 0;
};

/// A danger of a rescue stop: released when the player arrives; the stop waits until it is over.
class StopDanger : public platform::Behaviour {
public:
    virtual void InitDanger() = 0;
    /// Whether the danger is over. May latch.
    virtual bool Status() = 0;
};
