#pragma once
#include <string>

/// Which of the game's screens a screens scene holds.
struct ScreensSceneParts {
    /// The HUD, the win bonus and the lose screen as well as the menus.
    bool levelScreens = true;
    /// A camera over a plain background; leave it out when a level with its own camera goes under.
    bool backdropCamera = true;
};

/// A scene file's text: the game controller, the publisher bridge, the ad manager, the sound
/// player, the tween manager and the music with every menu screen of the real templates at the top
/// of the scene (so "/MainMenu", "/Shop", ... name them). The gallery
/// puts a level under it; menu tests load it as it is.
std::string ScreensScene(const ScreensSceneParts& parts = {});
