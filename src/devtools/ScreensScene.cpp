/*
 * Builds the JSON text of a scene from fixed fragments, with optional parts chosen by the caller.
 * The fragments are joined into one flat array of top-level objects, and the components find each
 * other through paths such as "/Shop", so an object's name and the paths that point to it must
 * change together. The array's order matters too, because later screens cover earlier ones.
 */
#include "devtools/ScreensScene.h"

#include <nlohmann/json.hpp>

namespace {

const char* kBackdropCamera = R"({"name": "Main Camera", "tag": "MainCamera",
  "transform": {"position": [0, 2.2, -6], "rotation": [12, 0, 0]},
  "components": [{"type": "Camera", "backgroundColor": "#1B2440"}]})";

const char* kServices = R"([
  {"name": "TweenManager", "components": [{"type": "TweenManager"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "bgm", "loop": true}]},
  {"name": "DNZQManager", "components": [{"type": "DNZQManager", "BGM": "/Music", "ExitPanel": "/ExitPanel"}]},
  {"name": "AdManager", "components": [{"type": "AdManager"}]},
  {"name": "SoundPlayer", "components": [{"type": "AudioSource"},
    {"type": "SoundPlayer", "sounds": ".", "audioClips": "sfx"}]}
])";

// GameController must stay the first component, since ScreensScene adds the level screen paths to
// components[0]. Paths below "/MainMenu" and "/TryPanel" reach into those prefabs, so they depend
// on the child names there.
const char* kController = R"({"name": "GameController", "tag": "GameController", "components": [
  {"type": "GameController", "menuMain": "/MainMenu", "shopMenu": "/Shop", "setting": "/Settings",
   "earningsMenu": "/Earnings", "shopButton": "/MainMenu/ShopButton", "upgradeTabs": "/MainMenu/UpgradeTabs",
   "cheatMenu": "/MainMenu/Cheat", "data": "weapons"},
  {"type": "TryWeaponOffer", "tryPanel": "/TryPanel", "tryImage": "/TryPanel/Panel/Showcase/Weapon",
   "tryGet": "/TryPanel/Panel/Get", "tryCancel": "/TryPanel/Cancel"}]})";

const char* kMainMenu = R"({"name": "MainMenu", "prefab": "ui-mainmenu"})";

const char* kPanels = R"([
  {"name": "Shop", "prefab": "ui-shop"},
  {"name": "Settings", "prefab": "ui-settings"},
  {"name": "Earnings", "prefab": "ui-earnings"},
  {"name": "TryPanel", "prefab": "ui-try"},
  {"name": "ExitPanel", "prefab": "ui-exit"}
])";

// The main menu covers the HUD until the level starts; the end screens and the panels cover both.
const char* kHud = R"({"name": "Hud", "prefab": "ui-hud"})";
const char* kEndScreens = R"([
  {"name": "WinBonus", "prefab": "ui-winbonus", "active": false},
  {"name": "Lose", "prefab": "ui-lose", "active": false}
])";

// Takes the text of a JSON array and adds its elements one by one, which keeps them at the top
// level instead of nesting a list inside the list.
void Append(nlohmann::json& objects, const char* list) {
    for (auto& o : nlohmann::json::parse(list)) objects.push_back(o);
}

}  // namespace

std::string ScreensScene(const ScreensSceneParts& parts) {
    nlohmann::json objects = nlohmann::json::array();
    if (parts.backdropCamera) objects.push_back(nlohmann::json::parse(kBackdropCamera));
    Append(objects, kServices);
    nlohmann::json controller = nlohmann::json::parse(kController);
    // These three paths are set only when the objects they name are added below; without the level
    // screens the controller gets no such fields.
    if (parts.levelScreens) {
        nlohmann::json& fields = controller["components"][0];
        fields["ingameMenu"] = "/Hud";
        fields["winMenu"] = "/WinBonus";
        fields["loseMenu"] = "/Lose";
    }
    objects.push_back(controller);
    if (parts.levelScreens) objects.push_back(nlohmann::json::parse(kHud));
    objects.push_back(nlohmann::json::parse(kMainMenu));
    if (parts.levelScreens) Append(objects, kEndScreens);
    Append(objects, kPanels);
    return nlohmann::json{{"name", "Screens"}, {"objects", objects}}.dump();
}
