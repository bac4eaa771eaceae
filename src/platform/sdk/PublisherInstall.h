#pragma once

namespace platform {
class Engine;
/// The local publisher SDK. For now its core service (PublisherCore: the channel name); reads
/// the SDK configuration file of the current data folder afresh.
void InstallPublisher(Engine& engine);
}  // namespace platform
