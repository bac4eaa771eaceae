/*
 * Polls the modification times of the level and prefab files and reloads the active scene when
 * they differ from the last look. Poll drives it all: it compares stamps, checks the scene's file,
 * and then either shows the first error or notes the player's target node and requests the load.
 * The reload itself happens later, so a small countdown carries the noted node over to
 * ResumePlace, which runs from a later Poll. That countdown counts calls, so Poll is meant to be
 * called once per frame.
 */
#include "app/ContentWatcher.h"

#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"

namespace app {
namespace fs = std::filesystem;

// Takes the present state as the baseline, so the first Poll does not mistake every file for a
// changed one.
ContentWatcher::ContentWatcher() : stamps_(Read()) {}

// Looks at .json files directly inside the two folders, not in subfolders. A folder that cannot be
// opened simply adds nothing.
ContentWatcher::Stamps ContentWatcher::Read() {
    Stamps out;
    std::error_code ec;
    for (const char* folder : {"levels", "prefabs"}) {
        for (fs::directory_iterator it(platform::Content::contentRoot() / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            auto when = fs::last_write_time(it->path(), ec);
            // A file that vanishes between listing and stamping is left out; the next increment
            // resets the error code, so the scan goes on.
            if (!ec) out[it->path()] = when;
        }
        ec.clear();
    }
    return out;
}

void ContentWatcher::Poll(platform::Engine& engine) {
    if (resumeWait_ > 0) ResumePlace();
    const double now = platform::Time::realtimeSinceStartup();
    // The resume step stands above this check because it has to count frames, not quarter seconds.
    if (now < next_) return;
    next_ = now + kInterval;
    Stamps stamps = Read();
    // Comparing whole maps notices added and removed files as well as rewritten ones.
    if (stamps == stamps_) return;
    bool templates = false;
    for (const auto& [file, when] : stamps)
        if (file.parent_path().filename() == "prefabs" && (!stamps_.count(file) || stamps_[file] != when))
            templates = true;
    // Stored before the check below, so a broken file is reported once per change and not again at
    // every interval.
    stamps_ = std::move(stamps);
    // A changed template is read afresh; what the level holds already keeps the old one.
    if (templates) platform::Content::ForgetTemplates();
    const std::string scene = engine.activeScene().path.empty() ? engine.activeScene().name : engine.activeScene().path;
    // Checked while the old level is still running, so a mistake in the files costs the player
    // nothing.
    std::vector<std::string> errors = platform::Content::CheckScene(platform::Content::SceneFile(scene));
    if (!errors.empty()) {
        for (const auto& e : errors) platform::Log::Error(e);
        // With three errors the panel shows the first and "(and 2 more)"; the log gets all of
        // them.
        ShowError(errors.front() + (errors.size() > 1 ? "\n(and " + std::to_string(errors.size() - 1) + " more)" : ""));
        return;
    }
    HideError();
    // The node is kept by name because the object itself goes away with the old level.
    resumeNode_.clear();
    PlayerController* player = PlayerController::instance.get();
    if (player && GameFlow::LevelRunning())
        if (NavigationNode* node = player->currentNode.get()) resumeNode_ = node->gameObject().name;
    // The old level goes at the end of this frame; its successor has its player a frame later.
    resumeWait_ = resumeNode_.empty() ? 0 : 2;
    platform::Log::Debug("Content changed: reloading " + scene);
    engine.RequestSceneLoad(scene);
}

// Set to 2, the countdown lets one call pass and acts on the second. It is not tried again if the
// flow or the player is missing then.
void ContentWatcher::ResumePlace() {
    if (--resumeWait_ > 0) return;
    GameController* flow = GameController::instance.get();
    if (!flow || !PlayerController::instance) return;
    flow->StartLevel();
    PlayerController& player = *PlayerController::instance;
    // Along the new path to the node of the old one's name; the player rides in from the node before it.
    NavigationNode* before = nullptr;
    // On a path A, B, C with C noted, the player is put at B and heads for C. If the first node
    // matches, or none does, the player stays where StartLevel left them.
    for (NavigationNode* node = player.currentNode.get(); node; node = node->Next.get()) {
        if (node->gameObject().name == resumeNode_) {
            if (before) {
                player.transform().SetPosition(before->transform().position());
                player.currentNode = platform::Ref<NavigationNode>(node);
            }
            return;
        }
        before = node;
        // A node that is its own successor marks the end of the path; without this the walk would
        // never finish.
        if (node->Next.get() == node) break;
    }
}

// The panel is created at the first error and reused afterwards. It is exempt from scene loads so
// that a reload does not take it away. Without its template the error is still in the log.
void ContentWatcher::ShowError(const std::string& error) {
    if (!panel_) {
        platform::GameObject* tmpl = platform::Content::Template("ui-reload-error");
        if (!tmpl) return;
        platform::GameObject* panel = platform::Instantiate(*tmpl);
        platform::DontDestroyOnLoad(panel);
        panel_ = platform::Ref<platform::GameObject>(panel);
    }
    platform::GameObject* panel = panel_.get();
    panel->SetActive(true);
    if (auto* text = panel->GetComponentInChildren<platform::Text>()) text->text = error;
}

void ContentWatcher::HideError() {
    if (platform::GameObject* panel = panel_.get()) panel->SetActive(false);
}

}  // namespace app
