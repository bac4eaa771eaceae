/*
 * Photographs the game's screens in each gallery language and gathers them, with the level maps,
 * on an HTML page. A recipe holds a picture's name and caption, a step that sets up the saved game
 * and one that brings the screen into its state. RenderGallery takes each recipe through
 * RenderShot, which starts a fresh harness, prepares, loads a level with the screens laid over it,
 * shows, draws a single frame and saves it. The saved game and the overrides belong to the whole
 * process, so each shot sets them before the scene loads and resets the state on its way out.
 */
#include "devtools/ScreenGallery.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "devtools/LevelMap.h"
#include "devtools/ScreensScene.h"
#include "economy/EpochSeconds.h"
#include "economy/UpgradeTab.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "menus/CheatController.h"
#include "platform/content/Content.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Prefs.h"
#include "platform/core/ProcessState.h"
#include "platform/render/RenderModule.h"
#include "platform/sdk/PublisherAds.h"
#include "platform/sdk/PublisherCore.h"
#include "platform/testing/Harness.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Strings.h"
#include "platform/ui/Text.h"
#include "screens/FirstHint.h"
#include "screens/IngameController.h"
#include "screens/LoseController.h"
#include "screens/WinBonusController.h"

namespace fs = std::filesystem;
using platform::GameObject;
using platform::testing::Harness;

namespace {

// A fixed moment keeps the offline amounts the same in every run.
constexpr int32_t kNow = 1'780'000'000;

/// What a shot does: `prepare` before the scene loads (the saved game, the advertisements),
/// `show` once it has loaded (taps and calls that bring the screen into its state).
struct Recipe {
    // The name is also the picture's file name and what `only` selects by, so it must be unique.
    GalleryShot shot;
    std::function<void()> prepare;
    // May throw; RenderShot turns the message into the shot's error.
    std::function<void(Harness&)> show;
};

// Starts from new game data, so a recipe's own changes must follow this call. With earningsTime at
// kNow no time has passed since the last earnings, because RenderShot sets the clock to kNow too.
void Player(int32_t coins, int32_t level = 3) {
    GameData::NewGameData();
    GameData::level = level;
    GameData::coins = coins;
    GameData::weapon = "default";
    GameData::weaponsUnlocked = {0};
    GameData::earningsTime = kNow;
}

// The values lie one below what the screen counts: the recipe captioned "levels 4, 2 and 1" passes
// 3, 1 and 0.
void Upgrades(int32_t power, int32_t fireRate, int32_t offline) {
    GameData::upgradePower = power;
    GameData::upgradeFireRate = fireRate;
    GameData::upgradeOffline = offline;
}

// Presses the middle of the object at `path` and runs one frame before the next call. Throws when
// the object is missing or has no RectTransform, which makes the shot fail instead of picturing
// the wrong screen.
void Tap(Harness& h, const std::string& path) {
    GameObject* go = GameObject::FindByPath(path);
    auto* rt = go ? dynamic_cast<platform::RectTransform*>(&go->transform()) : nullptr;
    if (!rt) throw std::runtime_error("nothing to tap at " + path);
    h.Tap(rt->ScreenRect().center());
    h.Step();
}

// Unlike with Tap and On, a missing object is no error here.
void Hide(const std::string& path) {
    if (GameObject* go = GameObject::FindByPath(path)) go->SetActive(false);
}

// Finds the component of that type on the object at `path`. Throws instead of returning null, so
// callers can use the result at once.
template <class T>
T& On(const std::string& path) {
    GameObject* go = GameObject::FindByPath(path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) throw std::runtime_error("no " + path + " to show");
    return *c;
}

void StartLevel(Harness& h) {
    Hide("MainMenu");
    h.Step();
}

void Combo(Harness& h) {
    StartLevel(h);
    auto& hud = On<IngameController>("Hud");
    hud.AddCombo();
    hud.AddCombo();
    hud.AddCombo();
    h.StepSeconds(0.7f);
}

void Headshot(Harness& h) {
    StartLevel(h);
    // The banner shows the level's count, which the nail raises before it calls.
    GameController::instance->headShoot = 2;
    On<IngameController>("Hud").DoHeadShot();
    h.StepSeconds(0.4f);
}

// Returns a function rather than acting at once, because the scene does not exist yet when the
// recipes are built. The view is captured by value, as the argument is gone by then.
std::function<void(Harness&)> WinBonus(WinBonusView view) {
    return [view](Harness& h) {
        StartLevel(h);
        WinBonusController& screen = *platform::RefCast<WinBonusController>(GameController::instance->winMenu);
        // Reset before it is activated, then given a frame, and only then told which view to show,
        // so that Preview works on a screen that is already running.
        screen.ResetIU();
        screen.gameObject().SetActive(true);
        h.Step();
        screen.Preview(view);
        h.StepSeconds(0.6f);
    };
}

std::function<void(Harness&)> Lose(LoseReason reason) {
    return [reason](Harness& h) {
        StartLevel(h);
        // Set before the screen is activated, so that the reason is in place when it appears.
        GameController::instance->loseReason = reason;
        GameController::instance->loseMenu->gameObject().SetActive(true);
        h.StepSeconds(2.4f);
    };
}

// Left, right, left, each a full Tap with its own frame. Both cheat shots begin with it.
void Knock(Harness& h) {
    for (const char* b : {"KnockLeft", "KnockRight", "KnockLeft"}) Tap(h, std::string("MainMenu/Cheat/") + b);
}

// Built anew for each call; nothing in the recipes runs until RenderShot calls their functions.
// The order here is the order on the index page within each language.
std::vector<Recipe> Recipes() {
    auto settle = [](Harness& h) { h.StepSeconds(0.5f); };
    return {
        {{"mainmenu", "Main menu: every upgrade affordable"}, [] { Player(450); }, settle},
        {{"upgrades-short", "Upgrades: too few coins, only the free ones"}, [] { Player(60); }, settle},
        {{"upgrades-mixed", "Upgrades: levels 4, 2 and 1, some affordable"},
         [] {
             Player(300);
             Upgrades(3, 1, 0);
         },
         settle},
        {{"upgrades-maxed", "Upgrades: every tab at the top price"},
         [] {
             Player(12000);
             Upgrades(9, 14, 6);
         },
         settle},
        {{"upgrades-no-ads", "Upgrades: no advertisement ready"},
         [] {
             Player(450);
             // Replaces the "ready" that RenderShot forces before it calls prepare.
             platform::SetAdsOverride("none");
         },
         settle},
        {{"shop-locked", "Shop: one weapon owned, the rest locked, the next one half won"},
         [] {
             Player(100);
             GameData::weaponProgression = 0.5f;
         },
         [](Harness& h) {
             Tap(h, "MainMenu/ShopButton");
             h.StepSeconds(0.5f);
         }},
        {{"shop-unlocked", "Shop: most weapons owned, one chosen"},
         [] {
             Player(100);
             GameData::weaponsUnlocked = {0, 1, 2, 3, 4, 5};
             GameData::weapon = "framer";
         },
         [](Harness& h) {
             Tap(h, "MainMenu/ShopButton");
             h.StepSeconds(0.5f);
         }},
        {{"settings-sound-on", "Settings: sound on"},
         [] { Player(100); },
         [](Harness& h) {
             Tap(h, "MainMenu/SettingsButton");
             h.StepSeconds(0.3f);
         }},
        {{"settings-sound-off", "Settings: sound off"},
         [] {
             Player(100);
             platform::Prefs::SetInt("Toggle", 0);
         },
         [](Harness& h) {
             Tap(h, "MainMenu/SettingsButton");
             h.StepSeconds(0.3f);
         }},
        {{"exit", "Exit panel (the game paused)"},
         [] {
             Player(100);
             platform::SetAdsOverride("none");
         },
         [](Harness& h) {
             Tap(h, "MainMenu/ExitButton");
             h.Step(2);
         }},
        {{"try-weapon", "Try-weapon offer, its decline shown after 2 s"},
         [] { Player(100, 1); },
         [](Harness& h) {
             Tap(h, "MainMenu/StartButton");
             h.StepSeconds(2.2f);
         }},
        {{"earnings", "Offline earnings after an hour away"},
         [] {
             Player(100);
             // Moves the last earnings back by 3600 s, so that the forced clock reads one hour
             // away.
             GameData::earningsTime = kNow - 3600;
         },
         [](Harness& h) { h.StepSeconds(1.2f); }},
        {{"earnings-no-ad", "Offline earnings, no advertisement ready"},
         [] {
             Player(100);
             GameData::earningsTime = kNow - 7 * 24 * 3600;
             platform::SetAdsOverride("none");
         },
         [](Harness& h) { h.StepSeconds(1.2f); }},
        {{"hud", "HUD at the start of a level"}, [] { Player(100); }, [](Harness& h) { StartLevel(h); }},
        {{"hint-tap", "First level: the finger until the first shot"},
         [] { Player(100, 0); },
         [](Harness& h) {
             GameController::instance->StartGame();
             h.StepSeconds(1.0f);
         }},
        {{"hint-headshot", "First level: the headshot hint after the first body-shot kill"},
         [] {
             Player(100, 0);
             // Marks the tap hint as seen, so that it does not take the place of the headshot
             // hint.
             platform::Prefs::SetInt(FirstHint::kTapSeenKey, 1);
         },
         [](Harness& h) {
             GameController::instance->StartGame();
             h.StepSeconds(0.5f);
             // The event alone is published; no enemy has to be hit. The false makes it the body
             // shot of the caption.
             events::Publish(events::EnemyKilled{false});
             h.StepSeconds(0.5f);
         }},
        {{"hud-combo", "HUD with a 3X combo"}, [] { Player(100); }, Combo},
        {{"hud-headshot", "HUD with the headshot banner"}, [] { Player(100); }, Headshot},
        {{"winbonus-progress", "Win bonus: weapon progress"}, [] { Player(100); }, WinBonus(WinBonusView::Progress)},
        {{"winbonus-unlock", "Win bonus: weapon unlock"}, [] { Player(100); }, WinBonus(WinBonusView::Unlock)},
        {{"winbonus-coins", "Win bonus: coin reward and multiplier"},
         [] { Player(100); },
         WinBonus(WinBonusView::Coins)},
        {{"lose-enemy", "Lose screen: an enemy reached the player"},
         [] { Player(100); },
         Lose(LoseReason::EnemyReached)},
        {{"lose-hostage", "Lose screen: a hostage was hit"}, [] { Player(100); }, Lose(LoseReason::HostageHit)},
        {{"cheat-pass", "Cheat: pass-code field after the knocks"},
         [] { Player(100); },
         [](Harness& h) {
             Knock(h);
             h.Step();
         }},
        {{"cheat-panel", "Cheat panel"},
         [] { Player(100); },
         [](Harness& h) {
             Knock(h);
             auto& cheat = On<CheatController>("MainMenu/Cheat");
             // Sets the state directly instead of typing a code into the field.
             cheat.cheatState = 4;
             cheat.openCheats();
             h.Step(2);
         }},
    };
}

// Decides whether the screens need a backdrop camera of their own. An object made from the
// 'player' prefab counts as a camera, as does one with the camera's tag.
bool HasCamera(const nlohmann::json& objects) {
    for (const auto& o : objects)
        if (o.value("tag", "") == "MainCamera" || o.value("prefab", "") == "player") return true;
    return false;
}

}  // namespace

// The screens over the first level, as the player sees them; over a plain backdrop when the
// content has no level yet.
std::string MenuSceneOverLevel(size_t buildIndex) {
    const auto& scenes = platform::BuildSettings::Current().scenes;
    nlohmann::json level;
    // A level may be a plan: read it as the game builds it.
    std::vector<std::string> errors;
    // Index 0 and indices past the list skip the read and leave `level` null. After a failed read
    // it is put back to null, so that half-read content is not used; either way the screens come
    // out over the plain backdrop.
    if (buildIndex > 0 && buildIndex < scenes.size() &&
        !platform::Content::ReadScene(scenes[buildIndex], level, errors))
        level = nlohmann::json();
    nlohmann::json objects = nlohmann::json::array();
    if (level.is_object() && level.contains("objects") && level["objects"].is_array()) objects = level["objects"];
    nlohmann::json scene =
        nlohmann::json::parse(ScreensScene({.levelScreens = true, .backdropCamera = !HasCamera(objects)}));
    for (auto& o : scene["objects"]) objects.push_back(o);
    scene["name"] = "Gallery";
    scene["objects"] = objects;
    return scene.dump();
}

namespace {

// Rounding of glyph sizes at small canvas scales is no overflow.
constexpr float kFitSlack = 6.0f;

// Text that the player cannot see may be of any size, so CheckFit passes over it. A canvas group
// on any parent can hide it, hence the walk up to the root.
bool Visible(const platform::Text& t) {
    if (!t.isActiveAndEnabled() || t.text.empty() || t.color.a <= 0.01f) return false;
    for (const platform::Transform* p = &t.transform(); p; p = p->parent())
        if (auto* g = p->gameObject().GetComponent<platform::CanvasGroup>(); g && g->alpha <= 0.01f) return false;
    return true;
}

void CheckFit(const std::string& shot, const GalleryOptions& o) {
    if (!o.overflows) return;
    for (platform::Text* t : GameObject::FindObjectsOfType<platform::Text>()) {
        platform::RectTransform* rt = t->rectTransform();
        if (!rt || !Visible(*t)) continue;
        glm::vec2 box = rt->rect().size();
        glm::vec2 drawn = t->renderedSize();
        // Either direction counts. In a box 100 wide, a text 105 wide passes and one 107 wide is
        // reported.
        if (drawn.x <= box.x + kFitSlack && drawn.y <= box.y + kFitSlack) continue;
        o.overflows->push_back(fmt::format("{}: '{}' ({} x {}) is larger than its box ({} x {})", shot, t->text,
                                           drawn.x, drawn.y, box.x, box.y));
    }
}

// The first language gives the bare name: "exit" for en, "exit-zh" for zh. Putting another
// language first would rename the files.
std::string ShotName(const std::string& name, const std::string& language) {
    return language == GalleryLanguages().front() ? name : name + "-" + language;
}

// A shot that rendered but whose picture could not be written: the disk, not the screen, is at fault.
constexpr const char* kNotWritten = "not written: ";

bool RenderShot(const Recipe& r, const std::string& language, const GalleryOptions& o, std::string& error) {
    platform::ResetProcessState();
    platform::testing::HarnessOptions ho;
    ho.gl = true;
    ho.width = o.width;
    ho.height = o.height;
    ho.contentDir = o.contentDir;
    Harness h(ho);
    if (!platform::RenderingWithGl()) {
        // RenderGallery compares this text word for word to stop the run, so the two must change
        // together.
        error = "no offscreen GL";
        return false;
    }
    if (!h.contentErrors().empty()) {
        error = "content: " + h.contentErrors().front();
        return false;
    }
    // Forced before prepare runs, so that a recipe can still choose otherwise.
    platform::PublisherCore::SetChannelOverride("desktop");
    platform::SetAdsOverride("ready");
    SetEpochSecondsOverride(kNow);
    // Undoes the overrides on every return from here on, failed ones included. Declared after the
    // harness, it is destroyed before it.
    struct Restore {
        ~Restore() {
            platform::ClearAdsOverride();
            platform::PublisherCore::ClearChannelOverride();
            SetEpochSecondsOverride(std::nullopt);
            platform::ResetProcessState();
        }
    } restore;
    r.prepare();
    platform::Strings::SetLanguage(language);
    // Saves made during the shot land in the harness's own data folder.
    GameData::saveFilePath = (h.dataDir() / "savedata.dat").string();
    fs::path scene = h.dataDir() / "gallery.json";
    if (std::string e = platform::WriteFileAtomic(scene, MenuSceneOverLevel()); !e.empty()) {
        error = kNotWritten + e;
        return false;
    }
    if (!h.LoadScene(scene.string())) {
        error = "the gallery scene did not load";
        for (const auto& m : h.Logs())
            if (m.type == platform::LogType::Error) error += "\n  " + m.text;
        return false;
    }
    // Only the last frame is looked at; software GL drawing every settling frame made the gallery slow.
    platform::SetGlDrawing(false);
    h.StepSeconds(0.8f);
    try {
        r.show(h);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Drawing must be back on before this step, as it makes the frame that the picture shows.
    platform::SetGlDrawing(true);
    h.Step();
    const std::string name = ShotName(r.shot.name, language);
    CheckFit(name, o);
    if (o.inspect) o.inspect(name);
    if (platform::SaveScreenshot(o.dir / (name + ".png"), error)) return true;
    // The prefix tells RenderGallery that the disk failed, and it then stops.
    error = kNotWritten + error;
    return false;
}

// Links are relative, so the folder can be moved as a whole. Screens are shown at half size, a
// width of 1080 becoming 540, and link to the full picture.
std::string WriteIndex(const fs::path& dir, const std::vector<GalleryShot>& shots, const std::vector<std::string>& maps,
                       int width, int height) {
    std::ostringstream html;
    html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Skewer screens</title>\n"
            "<style>body{background:#10172B;color:#C8D0E8;font-family:sans-serif;margin:24px}"
            "main{display:flex;flex-wrap:wrap;gap:24px}figure{margin:0}"
            "img{width:"
         << width / 2 << "px;height:" << height / 2
         << "px;border-radius:12px;display:block}img.map{width:auto;height:auto;max-width:270px;max-height:480px}"
            "figcaption{max-width:"
         << width / 2 << "px;margin-top:8px;font-size:14px}</style></head>\n<body><h1>Skewer screens</h1><main>\n";
    for (const GalleryShot& s : shots)
        html << "<figure><a href=\"" << s.name << ".png\"><img src=\"" << s.name << ".png\" alt=\"" << s.caption
             << "\"></a><figcaption><b>" << s.name << "</b><br>" << s.caption << "</figcaption></figure>\n";
    html << "</main>\n";
    if (!maps.empty()) {
        // The colours repeat the map's own palette: #F2C230 is kPath's 242, 194, 48. A colour
        // changed in LevelMap.cpp must be changed here too.
        html << "<h1>Level maps</h1><p>From above, forward up: <span style=\"color:#F2C230\">path</span>, "
                "<span style=\"color:#fff\">stops</span>, <span style=\"color:#3DD68C\">exit</span>, "
                "<span style=\"color:#78A0FF\">start</span>, <span style=\"color:#E5484D\">enemies</span>, "
                "<span style=\"color:#5AEBDC\">hostages</span>, <span style=\"color:#F76B15\">barrels</span>, "
                "<span style=\"color:#AA64E6\">hazards</span>, <span style=\"color:#5A6784\">props</span>.</p><main>\n";
        for (const std::string& m : maps)
            html << "<figure><a href=\"maps/" << m << ".png\"><img class=\"map\" src=\"maps/" << m << ".png\" alt=\""
                 << m << "\"></a><figcaption><b>" << m << "</b></figcaption></figure>\n";
        html << "</main>\n";
    }
    html << "</body></html>\n";
    return platform::WriteFileAtomic(dir / "index.html", html.str());
}

// Written and removed before the first shot: a folder that takes no file fails at once, not after
// every screen has been rendered.
std::string CheckWritable(const fs::path& dir) {
    const fs::path probe = dir / ".skewer-gallery-probe";
    std::string error = platform::WriteFileAtomic(probe, "probe");
    std::error_code ec;
    fs::remove(probe, ec);
    return error;
}

}  // namespace

// The first entry is the one whose pictures carry no suffix. Each further entry adds one picture
// per recipe to a run.
std::vector<std::string> GalleryLanguages() { return {"en", "zh"}; }

std::vector<GalleryShot> GalleryShots() {
    std::vector<GalleryShot> out;
    for (const std::string& language : GalleryLanguages())
        for (const Recipe& r : Recipes())
            out.push_back({ShotName(r.shot.name, language), r.shot.caption + " (" + language + ")"});
    return out;
}

// Returns 0 when everything was made, 1 when a picture, a map or the index failed, and 2 when the
// folder cannot be created or there is no GL. A screen that fails by itself is reported and the
// run goes on.
int RenderGallery(const GalleryOptions& o) {
    std::error_code ec;
    fs::create_directories(o.dir, ec);
    if (ec || !fs::is_directory(o.dir)) {
        std::fprintf(stderr, "skewer: --gallery %s: cannot create the folder (%s)\n", o.dir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    if (std::string error = CheckWritable(o.dir); !error.empty()) {
        std::fprintf(stderr,
                     "skewer: --gallery %s: the folder takes no file (%s); no picture and no index was written\n",
                     o.dir.c_str(), error.c_str());
        return 1;
    }
    std::vector<GalleryShot> written;
    int failed = 0;
    for (const std::string& language : GalleryLanguages()) {
        for (const Recipe& r : Recipes()) {
            // Matched against the bare name, so one entry selects the shot in all languages;
            // "exit-zh" would match nothing.
            if (!o.only.empty() && std::find(o.only.begin(), o.only.end(), r.shot.name) == o.only.end()) continue;
            GalleryShot shot{ShotName(r.shot.name, language), r.shot.caption + " (" + language + ")"};
            std::string error;
            if (!RenderShot(r, language, o, error)) {
                std::fprintf(stderr, "skewer: --gallery: %s: %s\n", shot.name.c_str(), error.c_str());
                ++failed;
                if (error == "no offscreen GL") return 2;
                // A full disk fails every picture after this one as well.
                if (error.rfind(kNotWritten, 0) == 0) {
                    std::fprintf(stderr,
                                 "skewer: --gallery %s: stopped after %zu of the pictures; no index was written\n",
                                 o.dir.c_str(), written.size());
                    return 1;
                }
                continue;
            }
            written.push_back(shot);
        }
    }
    std::vector<std::string> mapErrors;
    // Maps belong to full runs only. DrawAll starts a harness of its own, after the last shot's
    // has gone.
    std::vector<std::string> maps =
        o.only.empty() ? LevelMap::DrawAll(o.dir, o.contentDir, mapErrors) : std::vector<std::string>{};
    for (const std::string& e : mapErrors) std::fprintf(stderr, "skewer: --gallery: map of %s\n", e.c_str());
    failed += static_cast<int>(mapErrors.size());
    // Written even when some shots failed, and then lists only those that were saved.
    if (std::string error = WriteIndex(o.dir, written, maps, o.width, o.height); !error.empty()) {
        std::fprintf(stderr, "skewer: --gallery: %s; no index was written\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "skewer: gallery of %zu screens and %zu level maps in %s/index.html\n", written.size(),
                 maps.size(), o.dir.c_str());
    return failed == 0 ? 0 : 1;
}
