#include "services/DNZQManager.h"

#include "platform/core/TypeRegistry.h"
#include "platform/sdk/PublisherCore.h"

platform::Ref<DNZQManager> DNZQManager::instance;

void DNZQManager::Awake() {
    instance = this;
}

bool DNZQManager::GetChannel() const {
    std::string name = platform::PublisherCore::ChannelName();
    return name == "sucai" || name == "common";
}

bool DNZQManager::GetChannel(const std::string& channel) const {
    return platform::PublisherCore::ChannelName() == channel;
}

void RegisterBridgeTypes() {
    platform::TypeRegistry::Get().Register<DNZQManager>("DNZQManager");
}
