#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// The game's bridge to the publisher SDK. This part answers the channel questions that switch
/// features on and off.
class DNZQManager : public platform::Behaviour {
public:
    /// The bridge in use: set when a bridge first wakes (a later one takes over); null once it is
    /// destroyed. "The bridge exists" means this resolves.
    static platform::Ref<DNZQManager> instance;

    void Awake() override;

    /// True on the channels "sucai" and "common" (exact, case-sensitive): the build for testers,
    /// where rewarded videos pay at once and new games start rich.
    bool GetChannel() const;
    /// True when the SDK's channel name equals `channel` exactly.
    bool GetChannel(const std::string& channel) const;
};

/// Registers the bridge's component types with the type registry (for scenes). Idempotent.
void RegisterBridgeTypes();
