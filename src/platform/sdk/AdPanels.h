#pragma once
#include <functional>
#include <string>

#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace platform::sdkui {

/// The parts of a built panel that the SDK changes while it is open.
struct PanelParts {
    GameObject* root = nullptr;
    /// Rewarded videos: the seconds left, shown until the close control appears.
    Text* countdown = nullptr;
    /// Rewarded videos: what the player gets, and when.
    Text* status = nullptr;
    /// The close control (inactive during a video's countdown).
    GameObject* close = nullptr;
};

/// A full-screen video advertisement: countdown first, then a close control that calls `onClose`.
PanelParts RewardedPanel(Transform* parent, const std::string& position, std::function<void()> onClose);
/// A centred advertisement over a dimmed screen, with a close control.
PanelParts PlaquePanel(Transform* parent, const std::string& position, std::function<void()> onClose);
/// A strip along the bottom of the screen.
PanelParts BannerStrip(Transform* parent);
/// An advertisement filling `area` (a screen rectangle of the game's).
PanelParts NativeCard(Transform* area, const std::string& position);
/// The channel's exit dialog: `onQuit` or `onCancel`.
PanelParts ExitDialog(Transform* parent, std::function<void()> onQuit, std::function<void()> onCancel);
/// A page of text that scrolls by paragraphs (drag it, or use the arrows), with a close control.
PanelParts PagePanel(Transform* parent, const std::string& page, std::function<void()> onClose);

}  // namespace platform::sdkui
